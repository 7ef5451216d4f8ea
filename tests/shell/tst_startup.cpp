// Start-up: what happens to the database file found in the working folder,
// the one-copy rule, the splash window and the hand-over to the workspace.
#include "support/checked.h"
#include "support/datafolder.h"
#include "support/scriptedprompt.h"
#include "support/testapp.h"

#include "shell/frmface.h"
#include "shell/instanceguard.h"
#include "shell/legacystartup.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "store/backup.h"
#include "store/fields.h"
#include "workspace/frmcorvale.h"
#include "workspace/settingsdialog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTimer>

using shell::DatabaseAction;
using namespace shell;
using store::FileKind;
using store::databaseFileName;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray jetHeader(char version)
{
    QByteArray head(4096, '\0');
    head[1] = 1;
    head.replace(4, 15, "Standard Jet DB");
    head[0x14] = version;
    return head;
}

int workspaceWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<workspace::frmCorvale *>(w))
            ++n;
    return n;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void actionForEachFileKind()
    {
        using K = store::FileKind;
        QCOMPARE(shell::databaseActionFor(K::Missing), DatabaseAction::CreateNew);
        QCOMPARE(shell::databaseActionFor(K::SQLite), DatabaseAction::Open);
        QCOMPARE(shell::databaseActionFor(K::Unknown), DatabaseAction::Open);
        for (K k : {K::Jet3, K::Jet4, K::Ace})
            QCOMPARE(shell::databaseActionFor(k), DatabaseAction::LegacyData);
    }

    void missingFileIsCreatedAndToldOnce()
    {
        DataFolder folder;
        ScriptedPrompt prompt;
        const QString path = folder.file(store::databaseFileName());
        QVERIFY(shell::openWorkingDatabase(path));
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY(prompt.messages.first().text.contains(path));
        QCOMPARE(store::detectFileKind(path), store::FileKind::SQLite);
        QVERIFY(prompt.texts().first().contains(QStringLiteral("其他电脑看不到")));
        // The next start opens it without a word.
        prompt.clear();
        QVERIFY(shell::openWorkingDatabase(path));
        QVERIFY(prompt.messages.isEmpty());
    }

    // A desk whose folder holds snapshots of earlier jobs (taken from a
    // server it no longer uses, or of a file since lost) and starts on a
    // new empty file is told where the jobs went and how to get them back.
    void newFileBesideEarlierBackupsSaysWhereTheJobsWent()
    {
        DataFolder folder;
        ScriptedPrompt prompt;
        const QString path = folder.file(store::databaseFileName());
        QVERIFY(shell::openWorkingDatabase(path));
        QVERIFY(store::backupOnStart(path, 30).ok());
        QCOMPARE(store::snapshots(path).size(), 1);
        QVERIFY(QFile::remove(path));
        prompt.clear();
        QVERIFY(shell::openWorkingDatabase(path));
        QCOMPARE(prompt.messages.size(), 1);
        QCOMPARE(prompt.messages.first().icon, common::Icon::Warning);
        const QString said = prompt.texts().first();
        QVERIFY2(said.contains(QStringLiteral("以前的记录不在这个新文件中"))
                     && said.contains(QStringLiteral("基础资料设置 → 数据库服务器")),
                 qPrintable(said));
    }

    void filesThatCannotBeOpenedAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // An Access header over nothing readable: the import refuses it.
        QTest::newRow("jet3") << jetHeader(0) << QStringLiteral("无法读取");
        QTest::newRow("jet4") << jetHeader(1) << QStringLiteral("无法读取");
        QTest::newRow("garbage") << QByteArray("this is not a database at all, just text\n").repeated(50)
                                 << shell::openFailedText(QString(), QString()).left(7);
        QTest::newRow("empty") << QByteArray() << shell::openFailedText(QString(), QString()).left(7);
    }

    void filesThatCannotBeOpenedAreLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        DataFolder folder;
        ScriptedPrompt prompt;
        const QString path = folder.file(store::databaseFileName());
        CHECKED(writeFile(path, bytes));
        const QByteArray before = fileHash(path);
        QVERIFY(!shell::openWorkingDatabase(path));
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY2(prompt.messages.first().text.startsWith(expected), qPrintable(prompt.messages.first().text));
        QCOMPARE(fileHash(path), before);
        QCOMPARE(QFileInfo(path).size(), qint64(bytes.size()));
    }

    void accessFileWithoutJobsIsRefusedAndKept()
    {
        DataFolder folder;
        ScriptedPrompt prompt;
        const QString path = folder.file(store::databaseFileName());
        QVERIFY(QFile::copy(QStringLiteral(CORVALE_TESTDATA_DIR "/legacy-mdb/nwind.mdb"), path));
        const QByteArray before = fileHash(path);
        QVERIFY(!shell::openWorkingDatabase(path));
        // Refused before anything is asked.
        QCOMPARE(prompt.messages.size(), 1);
        QCOMPARE(prompt.messages.first().buttons, common::Buttons::Ok);
        QVERIFY(prompt.messages.first().text.contains(QStringLiteral("客户信息")));
        QVERIFY(prompt.messages.first().text.contains(QStringLiteral("未作任何改动")));
        QCOMPARE(fileHash(path), before);
        QCOMPARE(store::detectFileKind(path), store::FileKind::Jet3);
    }

    void legacyStepsAndRefusals()
    {
        QCOMPARE(legacyStep(FileKind::Jet3, QString()), LegacyStep::AskToImport);
        QCOMPARE(legacyStep(FileKind::Jet4, QString()), LegacyStep::AskToImport);
        QCOMPARE(legacyStep(FileKind::Jet4, QStringLiteral("坏了")), LegacyStep::RefuseDamaged);
        QCOMPARE(legacyStep(FileKind::Ace, QString()), LegacyStep::RefuseNewer);
        QCOMPARE(legacyStep(FileKind::SQLite, QString()), LegacyStep::NotLegacy);
        QCOMPARE(legacyStep(FileKind::Missing, QString()), LegacyStep::NotLegacy);
        QVERIFY(startUpGoesOn(LegacyOutcome::Imported));
        QVERIFY(!startUpGoesOn(LegacyOutcome::Declined));
        QVERIFY(!startUpGoesOn(LegacyOutcome::Failed));

        DataFolder folder;
        ScriptedPrompt prompt;
        const QString path = folder.file(databaseFileName());
        QCOMPARE(offerLegacyImport(path), LegacyOutcome::NotLegacy);
        QVERIFY(prompt.messages.isEmpty());

        const QByteArray ace = QByteArray("\0\x01\0\0Standard ACE DB\0", 20) + QByteArray(2000, '\0');
        CHECKED(writeFile(path, ace));
        QCOMPARE(offerLegacyImport(path), LegacyOutcome::Refused);
        QCOMPARE(prompt.messages.size(), 1);
        QCOMPARE(prompt.messages.first().text, legacyNewerFormatNotice(databaseFileName()));
        QCOMPARE(prompt.messages.first().icon, common::Icon::Critical);
        QCOMPARE(fileHash(path), QCryptographicHash::hash(ace, QCryptographicHash::Sha256));

        // Jet header over garbage: damaged, not offered.
        prompt.clear();
        const QByteArray broken = QByteArray("\0\x01\0\0Standard Jet DB\0\0", 21) + QByteArray(300, '\x11');
        CHECKED(writeFile(path, broken));
        QCOMPARE(offerLegacyImport(path), LegacyOutcome::Refused);
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY2(prompt.messages.first().text.startsWith(QStringLiteral("无法读取“新客户信息.mdb”")), qPrintable(prompt.messages.first().text));
        QCOMPARE(fileHash(path), QCryptographicHash::hash(broken, QCryptographicHash::Sha256));
    }

    void sqliteFileWithoutTheTableIsLeftAlone()
    {
        DataFolder folder;
        ScriptedPrompt prompt;
        const QString path = folder.file(store::databaseFileName());
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            c.setDatabaseName(path);
            QVERIFY(c.open());
            QSqlQuery(c).exec(QStringLiteral("create table something (x int)"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        const QByteArray before = fileHash(path);
        QVERIFY(!shell::openWorkingDatabase(path));
        QCOMPARE(prompt.messages.size(), 1);
        QCOMPARE(prompt.messages.first().icon, common::Icon::Critical);
        QCOMPARE(fileHash(path), before);
    }

    void secondCopyIsToldAndEnds_data()
    {
        QTest::addColumn<QByteArray>("leftOver");
        QTest::newRow("no lock file") << QByteArray();
        QTest::newRow("empty, after a power cut") << QByteArray("");
        QTest::newRow("garbage") << QByteArray("\x01\xff\xfe not a lock\n\n");
        QTest::newRow("another computer's") << QByteArray("4242\nold-shop-pc\ncorvale\n");
    }

    void secondCopyIsToldAndEnds()
    {
        QFETCH(QByteArray, leftOver);
        DataFolder folder;
        ScriptedPrompt prompt;
        // Whatever a lock file left behind holds, the first copy starts.
        if (!leftOver.isNull()) {
            QFile lock(folder.file(shell::instanceLockName()));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(leftOver);
        }
        shell::InstanceGuard running(folder.file(shell::instanceLockName()));
        QCOMPARE(running.state(), shell::InstanceGuard::State::OnlyCopy);

        shell::Shell second(folder.path());
        QSignalSpy finished(&second, &shell::Shell::finished);
        second.onSplashTimer();
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("本程序已经运行，立即退出！")});
        QCOMPARE(prompt.messages.first().title, QStringLiteral("Corvale V3.0"));
        QCOMPARE(prompt.messages.first().icon, common::Icon::None);
        QCOMPARE(prompt.messages.first().buttons, common::Buttons::Ok);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!second.workspace());
        QCOMPARE(workspaceWindows(), 0);
        // Nothing was created for the second copy, and the steps run once.
        QVERIFY(!QFileInfo::exists(folder.file(store::databaseFileName())));
        second.onSplashTimer();
        QCOMPARE(prompt.messages.size(), 1);
        QCOMPARE(finished.count(), 1);
        // The first copy still holds its lock.
        QCOMPARE(running.state(), shell::InstanceGuard::State::OnlyCopy);
        QCOMPARE(shell::InstanceGuard(folder.file(shell::instanceLockName())).state(),
                 shell::InstanceGuard::State::AnotherCopy);
    }

    void folderThatCannotTakeTheLockIsNamed()
    {
        // A folder that is not there stands for one that cannot be written,
        // which a test run as root could not make.
        DataFolder parent;
        const QString folder = parent.file(QStringLiteral("不存在"));
        ScriptedPrompt prompt;
        shell::Shell shell(folder);
        QSignalSpy finished(&shell, &shell::Shell::finished);
        shell.onSplashTimer();
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY(!prompt.texts().first().contains(QStringLiteral("已经运行")));
        QVERIFY2(prompt.texts().first().contains(QStringLiteral("不存在")), qPrintable(prompt.texts().first()));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        QVERIFY(!shell.workspace());
    }

    // A folder or a link to nothing under the lock file's name is said as
    // such, not as a folder that is read-only or full.
    void lockThatIsNoFileIsSaidAsWhatItIs()
    {
        for (const bool folderInTheWay : {true, false}) {
            DataFolder folder;
            const QString lock = folder.file(shell::instanceLockName());
            QVERIFY(folderInTheWay ? QDir().mkdir(lock) : QFile::link(folder.file(QStringLiteral("gone")), lock));
            ScriptedPrompt prompt;
            shell::Shell shell(folder.path());
            QSignalSpy finished(&shell, &shell::Shell::finished);
            shell.onSplashTimer();
            QCOMPARE(prompt.messages.size(), 1);
            const QString said = prompt.texts().first();
            QVERIFY2(said.contains(shell::instanceLockName())
                         && said.contains(folderInTheWay ? QStringLiteral("文件夹") : QStringLiteral("不存在的文件的链接"))
                         && !said.contains(QStringLiteral("只读")),
                     qPrintable(said));
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.first().first().toInt(), 1);
        }
    }

    void damagedOrIncompleteFilesAreToldOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        // The first page of a real file only: the header reads as ours.
        QTest::newRow("truncated") << QByteArray() << QStringLiteral("无法打开数据库文件");
        QTest::newRow("three fields") << QByteArray("three") << QStringLiteral("缺少以下字段：");
    }
    void damagedOrIncompleteFilesAreToldOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        DataFolder folder;
        const QString path = folder.file(store::databaseFileName());
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
            c.setDatabaseName(path);
            QVERIFY(c.open());
            QSqlQuery q(c);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE 客户信息 (编号 INTEGER, 客户姓名 TEXT, 地址 TEXT)")));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE 其他 (x TEXT)")));
            for (int i = 0; i < 200; ++i)
                QVERIFY(q.exec(QStringLiteral("INSERT INTO 客户信息 VALUES (%1, '张三', '%2')").arg(i).arg(QString(100, u'路'))));
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("maker"));
        if (bytes.isEmpty())
            QVERIFY(QFile::resize(path, 1024));
        const QByteArray before = fileHash(path);
        ScriptedPrompt prompt;
        shell::Shell shell(folder.path());
        QSignalSpy finished(&shell, &shell::Shell::finished);
        shell.onSplashTimer();
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY2(prompt.texts().first().contains(said), qPrintable(prompt.texts().first()));
        if (!bytes.isEmpty()) {
            for (const char *missing : {"移动电话", "已修否", "Photo"})
                QVERIFY(prompt.texts().first().contains(QString::fromUtf8(missing)));
            QVERIFY(!prompt.texts().first().contains(QStringLiteral("客户姓名、")));
        }
        QCOMPARE(finished.count(), 1);
        QVERIFY(!shell.workspace());
        QCOMPARE(fileHash(path), before);
    }

    // A hand-written corvale.ini whose server line holds a password that
    // other accounts can read is said at start, without the password;
    // one readable by its owner only is not.
    // A server is restored into its empty table: nothing there to back up
    // first, so the question promises no backup; the data file's does.
    void restoreQuestionPromisesOnlyWhatHappens()
    {
        store::SnapshotSummary snapshot;
        snapshot.takenAt = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
        snapshot.jobs = 12;
        snapshot.highestJob = 40;
        const QString onServer = shell::restoreQuestion(snapshot, shell::RestoreInto::EmptyServer);
        QVERIFY2(!onServer.contains(QStringLiteral("备份一次")) && onServer.contains(QStringLiteral("空表")),
                 qPrintable(onServer));
        QVERIFY(shell::restoreQuestion(snapshot, shell::RestoreInto::DataFile).contains(QStringLiteral("先备份一次")));
    }

    void readablePasswordIsSaidAtStart()
    {
        DataFolder folder;
        QTcpServer nobody; // a port just let go: the server is refused at once
        QVERIFY(nobody.listen(QHostAddress::LocalHost));
        const quint16 port = nobody.serverPort();
        nobody.close();
        const QString ini = folder.file(common::settingsFileName());
        // The line without "=" is said as not read, its password masked too.
        CHECKED(writeFile(ini, QStringLiteral("[database]\nserver = postgresql://clerk:s3cret@127.0.0.1:%1/corvale\n"
                                      "old server postgresql://clerk:s3cret@10.0.0.9/corvale\n"
                                      "older server postgresql://clerk:s3cret9876543210@10.0.0.8/corvale\n")
                           .arg(port)
                           .toUtf8()));
        const auto start = [&folder] {
            ScriptedPrompt prompt;
            prompt.answers = QList<common::Answer>(3, common::Answer::No); // not now to 基础资料设置
            shell::Shell shell(folder.path());
            shell.onSplashTimer();
            return prompt.texts();
        };
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QStringList said = start();
        QCOMPARE(said.size(), 3);
        QVERIFY2(said.first().contains(QStringLiteral("无法识别")) && said.first().contains(QStringLiteral("postgresql://clerk:***")),
                 qPrintable(said.first()));
        QVERIFY2(said.at(1).contains(ini) && said.at(1).contains(QStringLiteral("chmod 600")), qPrintable(said.at(1)));
        QVERIFY2(said.last().contains(QStringLiteral("无法使用数据库服务器")), qPrintable(said.last()));
        for (const QString &text : std::as_const(said))
            QVERIFY2(!text.contains(QStringLiteral("s3cret")), qPrintable(text));
        // As the message says: one 保存 in 基础资料设置 makes it the owner's only.
        {
            workspace::SettingsDialog settings(common::SiteSettings::load(ini)->settings, ini);
            settings.show();
            QTest::mouseClick(settings.findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
            QCOMPARE(settings.result(), int(QDialog::Accepted));
        }
        QVERIFY(!(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther)));
        said = start();
        QCOMPARE(said.size(), 2);
        QVERIFY2(said.last().contains(QStringLiteral("无法使用数据库服务器")), qPrintable(said.last()));
    }

    // A start refused for corvale.ini's server line offers 基础资料设置 at
    // 数据库服务器; the line corrected there (here: taken off, the desk back
    // on its file) is the one the start goes on with.
    void refusedServerLineIsCorrectedOnTheSpot()
    {
        DataFolder folder;
        QTcpServer nobody;
        QVERIFY(nobody.listen(QHostAddress::LocalHost));
        const QString ini = folder.file(common::settingsFileName());
        CHECKED(writeFile(ini, QStringLiteral("[database]\nserver = postgresql://clerk@127.0.0.1:%1/corvale\n")
                                   .arg(nobody.serverPort())
                                   .toUtf8()));
        nobody.close();
        {
            ScriptedPrompt prompt;
            prompt.answers = {common::Answer::No};
            shell::Shell shell(folder.path());
            QSignalSpy finished(&shell, &shell::Shell::finished);
            shell.onSplashTimer();
            QCOMPARE(finished.size(), 1);
            QVERIFY(!shell.workspace());
            QVERIFY2(prompt.texts().constLast().contains(QStringLiteral("现在打开“基础资料设置 → 数据库服务器”改正吗")),
                     qPrintable(prompt.texts().constLast()));
        }
        ScriptedPrompt prompt; // 是 to correct it, 是 to leaving the server
        common::SettingsPage shownPage = common::SettingsPage::ServicePoint;
        QTimer whenOpen; // the refusal is said first, while events are handled
        whenOpen.setInterval(0);
        connect(&whenOpen, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<workspace::SettingsDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            whenOpen.stop();
            shownPage = dialog->currentPage();
            dialog->findChild<QLineEdit *>(QStringLiteral("txtServer"))->clear();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        });
        whenOpen.start();
        shell::Shell shell(folder.path());
        shell.onSplashTimer();
        QCOMPARE(shownPage, common::SettingsPage::Database);
        QVERIFY2(shell.workspace(), qPrintable(prompt.texts().join(u'\n')));
        QVERIFY(common::SiteSettings::loadQuietly(ini).databaseServer.isEmpty());
        QVERIFY(QFileInfo::exists(folder.file(store::databaseFileName())));
    }

    void firstCopyOpensTheWorkspaceAndEndsWithIt()
    {
        DataFolder folder;
        ScriptedPrompt prompt;
        shell::Shell first(folder.path());
        QSignalSpy finished(&first, &shell::Shell::finished);
        first.start();
        auto *splash = first.splash();
        QCOMPARE(splash->windowTitle(), QStringLiteral("Corvale"));
        QCOMPARE(splash->size(), QSize(445, 244));
        QCOMPARE(splash->cursor().shape(), Qt::WaitCursor);
        auto *timer = splash->findChild<QTimer *>(QStringLiteral("tmrControl"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 2000);

        first.onSplashTimer();
        QVERIFY(!splash->isVisible());
        QVERIFY(first.workspace());
        QVERIFY(first.workspace()->isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(prompt.messages.size(), 1); // the new database was announced

        // A second copy now finds this one running.
        {
            ScriptedPrompt again;
            shell::Shell second(folder.path());
            second.onSplashTimer();
            QCOMPARE(again.texts(), QStringList{QStringLiteral("本程序已经运行，立即退出！")});
        }
        QVERIFY(first.workspace()->isVisible());

        first.workspace()->close(); // the title-bar close
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 0);
    }
};

CORVALE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
