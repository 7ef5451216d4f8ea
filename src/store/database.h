#pragma once
// The database file: what kind of file sits under the name, and one open
// connection to it. Every window or engine that reads the file has its own.
#include "store/sqldialect.h"
#include "common/sitesettings.h"
#include "store/storeerror.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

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

// Where the shop in folder keeps its jobs: the server CORVALE_DATABASE names
// (corvale --database sets it), else the settings' server line, else the
// file 新客户信息.mdb in folder. A server named there that is not a
// well-formed address is refused, never taken for a file name.
common::Result<QString> jobTableLocation(const QString &folder, const common::SiteSettings &settings);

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

    // A failure from the engine, as the windows are told of it. One that
    // lost the server is remembered, so the next use connects again.
    StoreError failure(const class QSqlError &error) const;
    // Connects again when the server was lost; the statements prepared on
    // the old connection are gone with it, which generation() tells.
    common::Result<void> reconnectIfLost() const;
    int generation() const { return m_generation; }

private:
    Database(QString path, QString connection, Engine engine);
    QString m_path;
    QString m_connection;
    Engine m_engine;
    mutable bool m_lost = false;
    mutable int m_generation = 0;
};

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
