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

// text for a message: a server address without what lies between "://" and
// its last "@"; anything else as it is.
QString maskedAddress(const QString &text);

} // namespace store
