#include "support/checked.h"
#include "support/datafolder.h"
#include "support/jobtable.h"
#include "support/coretestapp.h"

#include "common/sitesettings.h"
#include "store/database.h"
#include "store/fields.h"
#include "store/serveraddress.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace store;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void detectsKindsByHeader();
    void detectsRealJetFiles();
    void createMakesSchemaAndRefusesExistingPath();
    void openNeverCreatesOrChangesFiles();
    void openRefusesFileWithoutTable();
    void connectionsAreIndependent();
    void mapsEngineFailuresToCodes();
    void findsTheJobsByEnvironmentSettingsOrFolder();
    void serverLinesOfAnyShapeAreSaidWithoutThePassword_data();
    void serverLinesOfAnyShapeAreSaidWithoutThePassword();
    void passwordFileOthersCanReadIsNamed();
};

void TestDatabase::detectsKindsByHeader()
{
    if (onServer())
        QSKIP("a case of the database file");
    DataFolder folder;
    QCOMPARE(detectFileKind(folder.file("nothing.mdb")), FileKind::Missing);

    CHECKED(writeFile(folder.file("empty.mdb"), {}));
    QCOMPARE(detectFileKind(folder.file("empty.mdb")), FileKind::Unknown);

    CHECKED(writeFile(folder.file("text.mdb"), "just some text that is long enough to fill a header"));
    QCOMPARE(detectFileKind(folder.file("text.mdb")), FileKind::Unknown);

    QByteArray jet(64, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    for (auto [version, kind] : {std::pair{0, FileKind::Jet3}, {1, FileKind::Jet4}, {2, FileKind::Ace}, {3, FileKind::Ace}}) {
        jet[0x14] = char(version);
        CHECKED(writeFile(folder.file("jet.mdb"), jet));
        QCOMPARE(detectFileKind(folder.file("jet.mdb")), kind);
    }
    QByteArray ace(64, '\0');
    ace.replace(4, 15, "Standard ACE DB");
    CHECKED(writeFile(folder.file("ace.accdb"), ace));
    QCOMPARE(detectFileKind(folder.file("ace.accdb")), FileKind::Ace);

    auto db = createJobTable(folder.path());
    QVERIFY(db);
    QCOMPARE(detectFileKind(folder.file(databaseFileName())), FileKind::SQLite);
}

void TestDatabase::detectsRealJetFiles()
{
    if (onServer())
        QSKIP("a case of the database file");
    QCOMPARE(detectFileKind(CORVALE_TESTDATA_DIR "/legacy-mdb/nwind.mdb"), FileKind::Jet3);
    QCOMPARE(detectFileKind(CORVALE_TESTDATA_DIR "/legacy-mdb/DateTestDatabase.mdb"), FileKind::Jet4);
}

void TestDatabase::createMakesSchemaAndRefusesExistingPath()
{
    if (onServer())
        QSKIP("a case of the database file");
    DataFolder folder;
    const QString path = folder.file(databaseFileName());
    StoreError err;
    {
        auto dbOpened = Database::create(path);
        QVERIFY2(dbOpened.ok(), qPrintable(dbOpened.error().text));
        auto db = std::move(dbOpened).value();
        QSqlQuery q(db->sql());
        QVERIFY(q.exec("SELECT * FROM 客户信息"));
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
            columns << q.record().fieldName(i);
        QCOMPARE(columns, fieldNames());
    }
    const QByteArray before = contentsOf(path);
    err = Database::create(path).error();
    QVERIFY(err.failed());
    QVERIFY(err.failed());
    QCOMPARE(contentsOf(path), before);
    // and it opens again
    QVERIFY(Database::open(path).ok());
}

void TestDatabase::openNeverCreatesOrChangesFiles()
{
    if (onServer())
        QSKIP("a case of the database file");
    DataFolder folder;
    StoreError err;
    const QString missing = folder.file(databaseFileName());
    err = Database::open(missing).error();
    QVERIFY(err.failed());
    QCOMPARE(err.code, code::FileNotFound);
    QVERIFY(!QFile::exists(missing));

    const QByteArray garbage = QByteArray("这不是数据库").repeated(200);
    CHECKED(writeFile(folder.file("garbage.mdb"), garbage));
    err = Database::open(folder.file("garbage.mdb")).error();
    QVERIFY(err.failed());
    QVERIFY(!err.text.isEmpty());
    QCOMPARE(contentsOf(folder.file("garbage.mdb")), garbage);

    CHECKED(writeFile(folder.file("empty.mdb"), {}));
    err = Database::open(folder.file("empty.mdb")).error();
    QVERIFY(err.failed());
    QCOMPARE(QFileInfo(folder.file("empty.mdb")).size(), 0);

    const QString jet = CORVALE_TESTDATA_DIR "/legacy-mdb/nwind.mdb";
    const QByteArray jetBytes = contentsOf(jet);
    err = Database::open(jet).error();
    QVERIFY(err.failed());
    QVERIFY(err.text.contains("Access"));
    QCOMPARE(contentsOf(jet), jetBytes);
}

void TestDatabase::openRefusesFileWithoutTable()
{
    if (onServer())
        QSKIP("a case of the database file");
    DataFolder folder;
    const QString path = folder.file("other.db");
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery(raw).exec("CREATE TABLE 其他 (a)");
        raw.close();
    }
    QSqlDatabase::removeDatabase("raw");
    const QByteArray before = contentsOf(path);
    StoreError err;
    err = Database::open(path).error();
    QVERIFY(err.failed());
    QVERIFY2(err.text.contains("客户信息"), qPrintable(err.text));
    QCOMPARE(contentsOf(path), before);
}

void TestDatabase::connectionsAreIndependent()
{
    if (onServer())
        QSKIP("a case of the database file");
    DataFolder folder;
    auto writer = createJobTable(folder.path(), makeJobs(1, 3));
    QVERIFY(writer);
    auto readerOpened = Database::open(folder.file(databaseFileName()));
    QVERIFY2(readerOpened.ok(), qPrintable(readerOpened.error().text));
    auto reader = std::move(readerOpened).value();
    QVERIFY(reader->sql().connectionName() != writer->sql().connectionName());
    QVERIFY(insertJobs(*writer, {makeJob(4)}).ok());
    QSqlQuery q(reader->sql());
    QVERIFY(q.exec("SELECT count(*) FROM 客户信息") && q.next());
    QCOMPARE(q.value(0).toInt(), 4);
    // the Like function exists on every connection
    QVERIFY(q.exec("SELECT count(*) FROM 客户信息 WHERE jet_like(型号, '新飞*')") && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

void TestDatabase::mapsEngineFailuresToCodes()
{
    DataFolder folder;
    auto db = createJobTable(folder.path(), {makeJob(1)});
    QVERIFY(db);
    auto codeOf = [&](const QString &sql) {
        QSqlQuery q(db->sql());
        return q.exec(sql) ? code::None : db->failure(q.lastError()).code;
    };
    QCOMPARE(codeOf("INSERT INTO 客户信息 (编号) VALUES (1)"), code::DuplicateKey);
    QCOMPARE(codeOf("INSERT INTO 客户信息 (编号) VALUES (40000)"), code::Overflow);
    QCOMPARE(codeOf(QString("INSERT INTO 客户信息 (编号, 客户姓名) VALUES (2, '%1')").arg(QString(51, QChar(u'长')))),
             code::FieldTooSmall);
    QCOMPARE(codeOf(QString("INSERT INTO 客户信息 (编号, 客户姓名) VALUES (2, '%1')").arg(QString(50, QChar(u'长')))),
             code::None);
    QCOMPARE(codeOf("INSERT INTO 客户信息 (编号, 出厂日期) VALUES (3, '2003-13-01')"), code::TypeMismatch);
    QCOMPARE(codeOf("SELEKT nonsense"), code::Engine);

    // A commit the disk refused comes from Qt without SQLite's code: its
    // words still name the cause, never "an error, tell the maintainer".
    for (const QString &native : {QString(), QStringLiteral("1")}) {
        const StoreError e = errorFromSql(QSqlError(QString(), QStringLiteral("disk I/O error"), QSqlError::TransactionError, native));
        QVERIFY2(e.text.contains(QStringLiteral("读写数据库文件时出错")), qPrintable(e.text));
        QCOMPARE(errorFromSql(QSqlError(QString(), QStringLiteral("database is locked"), QSqlError::StatementError, native)).code,
                 code::Busy);
    }
}

// CORVALE_DATABASE (corvale --database) before corvale.ini's server line,
// before the file in the folder; a server line that is no server address is
// refused, never taken for a file where the desk would work on its own.
void TestDatabase::findsTheJobsByEnvironmentSettingsOrFolder()
{
    if (onServer())
        QSKIP("the test's server stands in CORVALE_DATABASE");
    DataFolder folder;
    qunsetenv("CORVALE_DATABASE");
    common::SiteSettings settings = common::SiteSettings::defaults();
    QCOMPARE(*jobTableLocation(folder.path(), settings), folder.file(databaseFileName()));
    settings.databaseServer = QStringLiteral("PostgreSQL://店员:秘密@10.0.0.2:5432/shop?sslmode=require");
    QCOMPARE(*jobTableLocation(folder.path(), settings), settings.databaseServer);
    QCOMPARE(displayedAddress(settings.databaseServer), QStringLiteral("postgresql://店员@10.0.0.2:5432/shop?sslmode=require"));
    qputenv("CORVALE_DATABASE", "postgresql://desk@10.0.0.3/other");
    QCOMPARE(*jobTableLocation(folder.path(), settings), QStringLiteral("postgresql://desk@10.0.0.3/other"));
    qunsetenv("CORVALE_DATABASE");

    const QStringList refused = {
        QStringLiteral("127.0.0.1:47311"),                              // no scheme: was a file of that name
        QStringLiteral("postgresql://店员:秘密@10.0.0.2:notaport/shop"), // was port 5432 without a word
        QStringLiteral("postgresql://店员:秘密@10.0.0.2:70000/shop"),
        QStringLiteral("postgresql://店员:秘@密@10.0.0.2/shop"),          // a raw @ in the password
        QStringLiteral("postgresql://店员:秘密@/shop"),
        QStringLiteral("postgresql://店员:秘密@10.0.0.2/shop?sslmode=maybe"),
        QStringLiteral("postgresql://店员:秘密@10.0.0.2/shop?options=-c%20x"),
    };
    for (const QString &line : refused) {
        settings.databaseServer = line;
        const common::Result<QString> located = jobTableLocation(folder.path(), settings);
        QVERIFY2(located.failed(), qPrintable(line));
        QVERIFY2(located.error().text.contains(QStringLiteral("corvale.ini")), qPrintable(located.error().text));
        QVERIFY2(!located.error().text.contains(QStringLiteral("秘")), qPrintable(located.error().text));
        // Opening it directly is refused alike, and creates nothing.
        QVERIFY(Database::open(line).failed());
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

// A hand-written server line of any shape is said with its password
// masked, and its fault is named as it is, never blamed on the port.
void TestDatabase::serverLinesOfAnyShapeAreSaidWithoutThePassword_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<QString>("fault"); // empty: the line is an address

    QTest::newRow("no scheme") << "店员:Mi9ma@10.0.0.2/shop" << "店员:***@10.0.0.2/shop" << "开头缺少 postgresql://";
    QTest::newRow("one slash") << "postgresql:/店员:Mi9ma@10.0.0.2/shop" << "postgresql:/店员:***@10.0.0.2/shop"
                               << "两个斜杠";
    QTest::newRow("no slash") << "postgresql:店员:Mi9ma@10.0.0.2/shop" << "postgresql:店员:***@10.0.0.2/shop"
                              << "两个斜杠";
    QTest::newRow("no colon") << "postgresql//店员:Mi9ma@10.0.0.2/shop" << "postgresql//店员:***@10.0.0.2/shop"
                              << "少了冒号";
    QTest::newRow("another kind of server") << "mysql://店员:Mi9ma@10.0.0.2/shop" << "mysql://店员:***@10.0.0.2/shop"
                                            << "只连接 PostgreSQL";
    QTest::newRow("raw ? in the password") << "postgresql://店员:Mi?9ma@10.0.0.2/shop"
                                           << "postgresql://店员:***@10.0.0.2/shop" << "“?”，要写成 %3F";
    QTest::newRow("raw / in the password") << "postgresql://店员:Mi/9ma@10.0.0.2:5432/shop"
                                           << "postgresql://店员:***@10.0.0.2:5432/shop" << "“/”，要写成 %2F";
    QTest::newRow("raw # in the password") << "postgresql://店员:Mi#9ma@10.0.0.2/shop"
                                           << "postgresql://店员:***@10.0.0.2/shop" << "“#”，要写成 %23";
    QTest::newRow("raw @ in the password") << "postgresql://店员:Mi@9ma@10.0.0.2/shop"
                                           << "postgresql://店员:***@10.0.0.2/shop" << "不止一个 @";
    QTest::newRow("server left out") << "postgresql://店员:Mi9ma/shop" << "postgresql://店员:***/shop" << "缺少“@服务器”";
    QTest::newRow("password as an option") << "postgresql://店员@10.0.0.2/shop?password=Mi9ma"
                                           << "postgresql://店员@10.0.0.2/shop?password=***" << "~/.pgpass";
    QTest::newRow("libpq's own words") << "host=10.0.0.2 password='Mi 9ma' dbname=shop"
                                       << "host=10.0.0.2 password=*** dbname=shop" << "开头缺少 postgresql://";
    QTest::newRow("a wrong port") << " postgresql://店员:Mi9ma@10.0.0.2:54x/shop "
                                  << "postgresql://店员:***@10.0.0.2:54x/shop" << "端口“54x”";
    QTest::newRow("no user name") << "postgresql://:Mi9ma@10.0.0.2/shop" << "postgresql://:***@10.0.0.2/shop" << "";
    QTest::newRow("no password") << "postgresql://店员@[::1]:5432/shop" << "postgresql://店员@[::1]:5432/shop" << "";
    QTest::newRow("no user") << "postgresql://10.0.0.2:5432/shop" << "postgresql://10.0.0.2:5432/shop" << "";
}

void TestDatabase::serverLinesOfAnyShapeAreSaidWithoutThePassword()
{
    QFETCH(QString, line);
    QFETCH(QString, masked);
    QFETCH(QString, fault);
    QCOMPARE(maskedAddress(line), masked);
    const common::Result<ServerAddress> address = parseServerAddress(line);
    if (fault.isEmpty()) {
        QVERIFY2(address.ok(), qPrintable(address.error().text));
        QVERIFY(!address->shown().contains(QStringLiteral("9ma")));
        return;
    }
    QVERIFY(address.failed());
    const QString said = address.error().wholeText();
    QVERIFY2(said.contains(masked) && said.contains(fault), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("9ma")), qPrintable(said));
    if (!fault.contains(QStringLiteral("端口“")))
        QVERIFY2(!said.contains(QStringLiteral("端口“")), qPrintable(said));
}

CORVALE_CORE_TEST_MAIN(TestDatabase)
#include "tst_database.moc"

// libpq skips a password file that others may read and then says only that
// no password was supplied: the clerk is told which file and what to do.
void TestDatabase::passwordFileOthersCanReadIsNamed()
{
    DataFolder folder;
    const QString file = folder.file(QStringLiteral("pgpass"));
    QFile pgpass(file);
    QVERIFY(pgpass.open(QIODevice::WriteOnly));
    pgpass.write("*:*:*:clerk:s3cret\n");
    pgpass.close();
    const QByteArray before = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", file.toLocal8Bit());
    const QString noPassword = QStringLiteral("fe_sendauth: no password supplied");
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString open = store::errorFromServer(QStringLiteral("28P01"), noPassword, QStringLiteral("db.shop")).text;
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    const QString closed = store::errorFromServer(QStringLiteral("28P01"), noPassword, QStringLiteral("db.shop")).text;
    if (before.isNull())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", before);
    QVERIFY2(open.contains(QStringLiteral("chmod 600 ") + file), qPrintable(open));
    QVERIFY2(!closed.contains(QStringLiteral("chmod")), qPrintable(closed));
}
