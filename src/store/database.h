#pragma once
// The database file: what kind of file sits under the name, and one open
// connection to it. Every window or engine that reads the file has its own.
#include "store/sqldialect.h"
#include "common/sitesettings.h"
#include "store/storeerror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <memory>

class QSqlQuery;

namespace store {

enum class FileKind {
    Missing,
    SQLite,
    Jet3,     // Access 97 and older
    Jet4,     // Access 2000-2003
    Ace,      // Access 2007 and later (.accdb format)
    Unknown,  // anything else, including an empty or damaged file
};

// Looks at the file's header only; never changes the file.
FileKind detectFileKind(const QString &path);

// A shop's server: postgresql://user:password@host:5432/dbname, the scheme
// in any case (store/serveraddress.h); anything else is a file.
bool isServerAddress(const QString &location);
// The location as it may be shown: a server without its password.
QString displayedAddress(const QString &location);
// Where the jobs at location are, in words for the clerk: 数据库文件“…” or
// 数据库服务器 … 上的数据库 (without the password).
QString placeOfJobs(const QString &location);

// Where the shop in folder keeps its jobs: the server CORVALE_DATABASE names
// (corvale --database sets it), else the settings' server line, else the
// file 新客户信息.mdb in folder. A server named there that is not a
// well-formed address is refused, never taken for a file name.
common::Result<QString> jobTableLocation(const QString &folder, const common::SiteSettings &settings);
// The server given for this run (--database or CORVALE_DATABASE), which the
// settings' line gives way to; empty when none was given.
QString givenServer();

class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the jobs at location, a file or a server address. A file must
    // be an SQLite file that holds 客户信息, and is never created, truncated
    // or altered. On a server whose database has no 客户信息 yet, the table
    // is made. A failure carries a Chinese text and the engine's own.
    static common::Result<std::unique_ptr<Database>> open(const QString &location);
    // Creates a new file with the schema; fails if anything exists at path.
    // For a server address the same as open.
    static common::Result<std::unique_ptr<Database>> create(const QString &location);

    Engine engine() const { return m_engine; }
    QSqlDatabase sql() const;
    // The file path or the server address.
    QString path() const { return m_path; }

    // Every exchange with the engine goes through these, one round trip
    // each, so that none outlasts the desk's limits (serverwatch.h) and a
    // long wait is told (setLongWaitObserver). They fail as QSqlQuery and
    // QSqlDatabase do; failure() reads why.
    bool prepare(QSqlQuery &q, const QString &sql) const;
    bool exec(QSqlQuery &q) const;
    bool exec(QSqlQuery &q, const QString &sql) const;
    bool next(QSqlQuery &q) const;
    bool begin() const;
    bool commit() const;
    void rollback() const;

    // A failure from the engine, as the windows are told of it. One that
    // lost the server is remembered, so the next use connects again.
    StoreError failure(const class QSqlError &error) const;
    // Whether that failure lost the connection before anything could have
    // been written (a server restarted since the last command, not one that
    // stopped answering, and not at a commit): the operation may then
    // connect again and run once more, and the clerk never hears of it.
    bool mayRetry(const StoreError &error) const;
    // Connects again when the server was lost; the statements prepared on
    // the old connection are gone with it, which generation() tells.
    common::Result<void> reconnectIfLost() const;
    int generation() const { return m_generation; }

private:
    class RoundTrip;
    enum class Loss { None, Closed, Cut, AtCommit };
    Database(QString path, QString connection, Engine engine);
    void watchConnection() const;
    QString m_path;
    QString m_connection;
    Engine m_engine;
    std::unique_ptr<class ServerWatch> m_watch; // on a server only
    mutable int m_socket = -1;
    mutable bool m_cut = false;       // the last round trip was cut by the watch
    mutable bool m_committing = false;
    mutable Loss m_loss = Loss::None;
    mutable bool m_lost = false;
    mutable int m_generation = 0;
};

// Runs attempt on a connection opened again first if an earlier command lost
// it (see Database::reconnectIfLost), and once more when it failed only
// because a restarted server had closed the connection since the last command.
template <typename Attempt>
auto retried(const Database &db, Attempt attempt) -> decltype(attempt())
{
    if (const common::Result<void> lost = db.reconnectIfLost(); lost.failed())
        return lost.error();
    auto result = attempt();
    if (result.failed() && db.mayRetry(result.error()) && db.reconnectIfLost().ok())
        return attempt();
    return result;
}

// Runs work inside one transaction; rolls back when it reports a failure.
template <typename Work>
common::Result<void> inTransaction(const Database &db, Work work)
{
    if (!db.begin())
        return db.failure(db.sql().lastError());
    if (const common::Result<void> done = work(); done.failed()) {
        db.rollback();
        return done;
    }
    if (!db.commit()) {
        const StoreError e = db.failure(db.sql().lastError());
        db.rollback();
        return e;
    }
    return {};
}

// One statement that needs no company: the server runs it as a transaction
// of its own, so BEGIN and COMMIT would only cost two round trips; the file
// keeps its transaction, whose COMMIT names a full disk by its cause.
template <typename Work>
common::Result<void> asOneStatement(const Database &db, Work work)
{
    if (db.engine() == Engine::PostgreSQL)
        return work();
    return inTransaction(db, work);
}

// Statements prepared once per connection (generation). When one cannot be
// prepared (a file that went away, a busy schema), every use says why.
struct PreparedStatements {
    explicit PreparedStatements(const Database &db) : generation(db.generation()) {}
    bool prepare(const Database &db, QSqlQuery &q, const QString &sql);
    int generation;
    bool prepared = false;
    StoreError failure;
};

// Told, on the program's thread, after a round trip kept the program waiting
// longer than a clerk waits unawares (longWaitMs): the windows then drop what
// was typed meanwhile rather than deliver it to whatever the wait left on
// screen, such as the next job. One observer for the whole program.
constexpr int longWaitMs = 1000;
void setLongWaitObserver(std::function<void()> observer);

// Brings a file written by an earlier version up to what this one expects,
// once, in one transaction: yes/no flags never unset, 配件 and Photo never
// NULL. Run after the start-up snapshot; a file already up to date is not written.
common::Result<void> bringUpToDate(Database &db);

// Maps an engine failure (constraint names, unique index, a busy, read-only,
// damaged or full file) to the codes the windows test, with a Chinese text
// saying what happened and what to do; the engine's own words follow in
// parentheses.
StoreError errorFromSql(const class QSqlError &error, Engine engine = Engine::SQLite);
StoreError errorFromEngine(int sqliteCode, const QString &engineText);
// The same for the server, by its SQLSTATE; server names where it was lost.
StoreError errorFromServer(const QString &sqlState, const QString &engineText, const QString &server);

// How long a statement waits for another program to let go of the file
// before it gives up and says so.
constexpr int busyWaitMs = 3000;

} // namespace store
