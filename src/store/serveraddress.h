#pragma once
// A shop server's address as the shop writes it:
//     postgresql://user:password@host:5432/database?sslmode=require
// read once, checked whole, and never shown with its password.
#include "common/result.h"

#include <QString>

namespace store {

struct ServerAddress {
    QString host;
    int port = 5432;
    QString user;
    QString password;       // empty: libpq finds it (~/.pgpass, PGPASSWORD)
    QString database;       // empty: libpq's default, the user's name
    QString sslMode;        // empty: libpq's default
    int connectTimeoutS = 5; // a server that does not answer is said within seconds
    QString applicationName;

    // The address as it may be shown: no password, not even its length.
    QString shown() const;
    // The libpq options the URL asked for, as Qt's driver takes them.
    QString connectOptions() const;
};

// Whether text names a server rather than a file: it starts with
// postgresql:// or postgres://, in any case. Whether it is a well-formed
// address is parseServerAddress's to say.
bool looksLikeServerAddress(const QString &text);

// The address in text, or why it is not one, in words that never repeat the
// password: a scheme other than postgresql/postgres, no host, a port that is
// no number from 1 to 65535, a stray "@" (a password's @ is written %40), an
// option the program does not know or a value it does not take.
common::Result<ServerAddress> parseServerAddress(const QString &text);

// A server address as the clerk may type it, with the user name and password
// written as they are: their special characters (space, @, :, /, ?, #, %, Chinese
// …) percent-encoded, so the line reads back as typed. What is already
// written as %XX stays. The password ends at the line's last "@"; anything
// that is no server address comes back unchanged.
QString encodedServerAddress(const QString &text);

// Where a password lies in a server line of any shape, well-formed or not:
// from the first ':' after the scheme (or from the start when the line has
// none) to the line's last '@'. size 0: the line holds none there.
struct PasswordSpan {
    qsizetype from = 0;
    qsizetype size = 0;
};
PasswordSpan passwordSpan(const QString &text);

// A server line as a settings page shows it: the line with its password
// (and the ':' before it) taken out, and the password as written there.
struct SplitServerLine {
    QString line;
    QString password;
};
SplitServerLine splitServerLine(const QString &text);
// The line with password put back where splitServerLine took it from; a
// line with none gets it after the scheme, for libpq's default user name.
// A line that is no server address, or an empty password, comes back as it is.
QString joinServerLine(const QString &line, const QString &password);

// text for a message or a screen: a server line of any shape (no scheme, one
// slash, a raw ? / # @ in the password) with its password, and any
// password= option, written ***; the rest as it is.
QString maskedAddress(const QString &text);

} // namespace store
