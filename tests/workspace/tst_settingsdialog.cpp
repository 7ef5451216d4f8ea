// The 基础资料设置 dialog: what is typed reaches the file and the caller, a
// cancel or a failed save changes nothing.
#include "workspace/settingsdialog.h"
#include "store/serveraddress.h"
#include "support/datafolder.h"
#include "support/scriptedprompt.h"
#include "support/testapp.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using common::SiteSettings;
using workspace::SettingsDialog;

namespace {

// Runs `act` on the dialog once its modal loop is running.
void whenOpen(const std::function<void(QWidget *)> &act)
{
    QTimer::singleShot(0, [act] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        act(dialog);
    });
}

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    T *w = dialog->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void editedStaffListIsSavedAndReturned();
    void opensOnTheRequestedPageAndCancelChangesNothing();
    void presetListPageRestoresItsDefaults();
    void newShopParticularsAreHints();
    void failedSaveKeepsTheDialogOpen();
    void stationeryOffsetsPerReport();
    void linesBecomeItems();
    void serverPasswordIsNotShown();
    void keyboardFromTheFirstField();
};

void TestSettingsDialog::editedStaffListIsSavedAndReturned()
{
    DataFolder folder;
    const QString ini = folder.file(common::settingsFileName());
    SiteSettings settings = SiteSettings::defaults();
    settings.backupCount = 9;
    const SiteSettings before = settings;

    whenOpen([](QWidget *dialog) {
        child<QPlainTextEdit>(dialog, "txtRepairers")->setPlainText(QStringLiteral("老孙\n\n  小李  \n"));
        child<QLineEdit>(dialog, "txtName")->setText(QStringLiteral("城东家电维修部"));
        QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
    });
    QVERIFY(SettingsDialog::edit(nullptr, SettingsDialog::StaffPage, settings, ini));

    QCOMPARE(settings.repairers, QStringList({"老孙", "小李"}));
    QCOMPARE(settings.servicePoint.name, QStringLiteral("城东家电维修部"));
    QCOMPARE(settings.broughtIn, before.broughtIn);
    QCOMPARE(settings.backupCount, 9); // values the dialog does not show are kept
    const auto loaded = SiteSettings::load(ini);
    QVERIFY(loaded.ok() && loaded->settings == settings && loaded->notes.isEmpty());
}

void TestSettingsDialog::opensOnTheRequestedPageAndCancelChangesNothing()
{
    DataFolder folder;
    const QString ini = folder.file(common::settingsFileName());
    SiteSettings settings = SiteSettings::defaults();
    int page = -1;
    QString caption;
    whenOpen([&](QWidget *dialog) {
        auto *tabs = child<QTabWidget>(dialog, "tabPages");
        page = tabs->currentIndex();
        caption = tabs->tabText(page);
        child<QPlainTextEdit>(dialog, "txtParts")->setPlainText(QStringLiteral("只有这一个"));
        QTest::mouseClick(child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    });
    QVERIFY(!SettingsDialog::edit(nullptr, SettingsDialog::PartsPage, settings, ini));
    QCOMPARE(page, int(SettingsDialog::PartsPage));
    QCOMPARE(caption, QStringLiteral("申请配件设置"));
    QVERIFY(settings == SiteSettings::defaults());
    QVERIFY(!QFile::exists(ini));
}

void TestSettingsDialog::presetListPageRestoresItsDefaults()
{
    DataFolder folder;
    SiteSettings settings = SiteSettings::defaults();
    settings.models = {QStringLiteral("海尔")};
    SettingsDialog dialog(settings, folder.file(common::settingsFileName()));
    dialog.showPage(SettingsDialog::ModelsPage);
    QCOMPARE(dialog.settings().models, QStringList({"海尔"}));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("txtModelsDefaults")), Qt::LeftButton);
    QCOMPARE(dialog.settings().models, SiteSettings::defaults().models);
    QCOMPARE(dialog.settings().parts, SiteSettings::defaults().parts);
}

// A clerk clicks into 电话 and types the number: the new shop's "（电话）" is
// not kept in front of it; particulars left alone keep their placeholders,
// so printing still asks for them; one the clerk empties is empty.
void TestSettingsDialog::newShopParticularsAreHints()
{
    DataFolder folder;
    SiteSettings settings = SiteSettings::defaults();
    settings.servicePoint.contact = QStringLiteral("陈明");
    SettingsDialog dialog(settings, folder.file(common::settingsFileName()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *phone = dialog.findChild<QLineEdit *>(QStringLiteral("txtPhone"));
    QTest::mouseClick(phone, Qt::LeftButton, {}, phone->rect().center());
    QTest::keyClicks(phone, QStringLiteral("87654321"));
    auto *contact = dialog.findChild<QLineEdit *>(QStringLiteral("txtContact"));
    contact->setFocus();
    contact->selectAll();
    QTest::keyClick(contact, Qt::Key_Delete);

    const common::ServicePoint saved = dialog.settings().servicePoint;
    QCOMPARE(saved.phone, QStringLiteral("87654321"));
    QCOMPARE(saved.fax, SiteSettings::defaults().servicePoint.fax);
    QCOMPARE(saved.contact, QString());
    QCOMPARE(common::placeholdersIn(saved, {QStringLiteral("phoneFax")}), QStringList{QStringLiteral("传真")});
}

void TestSettingsDialog::failedSaveKeepsTheDialogOpen()
{
    DataFolder folder;
    ScriptedPrompt prompt;
    SettingsDialog dialog(SiteSettings::defaults(), folder.file(QStringLiteral("missing/corvale.ini")));
    dialog.show();
    dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtTakenBack"))->setPlainText(QStringLiteral("甲"));
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompt.messages.size(), 1);
    QCOMPARE(prompt.messages.first().title, QStringLiteral("警告"));
    QVERIFY(prompt.messages.first().text.contains(QStringLiteral("设置没有保存")));

    // A file that is no text is replaced only when the clerk says so, and kept.
    const QString binaryIni = folder.file(common::settingsFileName());
    const QByteArray binary("\x00\x01\x02\xff corvale\x00", 14);
    {
        QFile f(binaryIni);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(binary);
    }
    SettingsDialog replacing(SiteSettings::defaults(), binaryIni);
    replacing.show();
    prompt.clear();
    prompt.answers = {common::Answer::No};
    replacing.accept();
    QVERIFY(replacing.isVisible());
    QCOMPARE(prompt.messages.size(), 1);
    QCOMPARE(prompt.messages.first().buttons, common::Buttons::YesNo);
    QVERIFY(prompt.messages.first().text.contains(QStringLiteral("corvale.ini.bak")));
    prompt.answers = {common::Answer::Yes};
    replacing.accept();
    QCOMPARE(replacing.result(), int(QDialog::Accepted));
    QFile kept(common::settingsBackupPath(binaryIni));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), binary);
    QVERIFY(SiteSettings::load(binaryIni).ok());
}

void TestSettingsDialog::stationeryOffsetsPerReport()
{
    DataFolder folder;
    SiteSettings settings = SiteSettings::defaults();
    settings.stationery.insert(QStringLiteral("修理凭单"), common::Stationery{1, 2, QPageSize::B5, {}});
    SettingsDialog dialog(settings, folder.file(common::settingsFileName()));
    dialog.showPage(SettingsDialog::StationeryPage);
    QCOMPARE(dialog.currentPage(), int(common::settingsPage::Stationery));
    auto *reports = dialog.findChild<QListWidget *>(QStringLiteral("lstReports"));
    auto *x = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("spnOffsetX"));
    auto *y = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("spnOffsetY"));
    QVERIFY(reports && x && y && dialog.findChild<QWidget *>(QStringLiteral("stationeryPreview")));

    reports->setCurrentRow(reports->row(reports->findItems(QStringLiteral("修理凭单"), Qt::MatchExactly).first()));
    QCOMPARE(x->value(), 1.0);
    QCOMPARE(y->value(), 2.0);
    y->setValue(-3.5);
    reports->setCurrentRow(reports->row(reports->findItems(QStringLiteral("小信封"), Qt::MatchExactly).first()));
    QCOMPARE(x->value(), 0.0);
    x->setValue(4);

    const SiteSettings edited = dialog.settings();
    QCOMPARE(edited.stationery.value(QStringLiteral("修理凭单")), (common::Stationery{1, -3.5, QPageSize::B5, {}}));
    QCOMPARE(edited.stationery.value(QStringLiteral("小信封")).offsetXmm, 4.0);
    QCOMPARE(edited.stationery.size(), 2); // reports left alone get no entry
}

void TestSettingsDialog::linesBecomeItems()
{
    QCOMPARE(workspace::itemsFromLines(QStringLiteral(" 甲 \r\n\n乙\n   \n丙")), QStringList({"甲", "乙", "丙"}));
    QCOMPARE(workspace::itemsFromLines(QString()), QStringList());
}

// The server line's password shows as dots until 显示; what is saved is the
// line as typed, password included, its special characters written %XX so
// that it reads back as typed. A line the next start would refuse is said
// at once and not saved.
void TestSettingsDialog::serverPasswordIsNotShown()
{
    DataFolder folder;
    const QString ini = folder.file(common::settingsFileName());
    SiteSettings settings = SiteSettings::defaults();
    settings.databaseServer = QStringLiteral("postgresql://clerk:s3cret@10.0.0.5:5432/corvale");
    QLineEdit::EchoMode closed = QLineEdit::Normal, revealed = QLineEdit::Password;
    QString shown;
    whenOpen([&](QWidget *dialog) {
        auto *server = child<QLineEdit>(dialog, "txtServer");
        closed = server->echoMode();
        shown = server->displayText();
        QTest::mouseClick(child<QPushButton>(dialog, "cmdShowServer"), Qt::LeftButton);
        revealed = server->echoMode();
        QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
    });
    QVERIFY(SettingsDialog::edit(nullptr, SettingsDialog::DatabasePage, settings, ini));
    QCOMPARE(closed, QLineEdit::PasswordEchoOnEdit);
    QVERIFY2(!shown.contains(QStringLiteral("s3cret")), qPrintable(shown));
    QCOMPARE(revealed, QLineEdit::Normal);
    const auto loaded = SiteSettings::load(ini);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded->settings.databaseServer, settings.databaseServer);

    ScriptedPrompt prompt;
    SettingsDialog typed(settings, ini);
    typed.showPage(SettingsDialog::DatabasePage);
    typed.show();
    auto *server = child<QLineEdit>(&typed, "txtServer");
    server->setText(QStringLiteral("127.0.0.1:5432"));
    typed.accept();
    QVERIFY(typed.isVisible());
    QCOMPARE(prompt.messages.size(), 1);
    QVERIFY2(prompt.messages.first().text.contains(QStringLiteral("不是数据库服务器地址")),
             qPrintable(prompt.messages.first().text));
    QCOMPARE(SiteSettings::load(ini)->settings.databaseServer, settings.databaseServer);

    server->setText(QStringLiteral("postgresql://店员:p@ss word/密#1%41@10.0.0.5/corvale"));
    typed.accept();
    QCOMPARE(typed.result(), int(QDialog::Accepted));
    const QString saved = SiteSettings::load(ini)->settings.databaseServer;
    const auto address = store::parseServerAddress(saved);
    QVERIFY2(address.ok(), qPrintable(saved));
    QCOMPARE(address->user, QStringLiteral("店员"));
    QCOMPARE(address->password, QStringLiteral("p@ss word/密#1A"));
    QCOMPARE(address->host, QStringLiteral("10.0.0.5"));
    QCOMPARE(address->database, QStringLiteral("corvale"));
}

CORVALE_TEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"

// The dialog opens with the caret in its page's first field; Tab leaves a
// staff list for the next field, the list keeps no tab.
void TestSettingsDialog::keyboardFromTheFirstField()
{
    DataFolder folder;
    SettingsDialog dialog(SiteSettings::defaults(), folder.file(common::settingsFileName()));
    dialog.showPage(SettingsDialog::ModelsPage);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *models = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtModels"));
    QTRY_COMPARE(QApplication::focusWidget(), models);
    const QString before = models->toPlainText();
    QTest::keyClick(models, Qt::Key_Tab);
    QVERIFY(!models->hasFocus());
    QCOMPARE(models->toPlainText(), before);
}
