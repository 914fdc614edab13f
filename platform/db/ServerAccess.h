// What reaching a database beyond its address takes: how long logging on and a statement may
// last, and how a connection to a server is protected.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace db {

// The longest time limit of a statement that every engine takes: the server counts it in
// milliseconds in a 32-bit integer, and the file engine is held to the same range.
constexpr int64_t kMaxTimeoutMs = 2147483647;
constexpr int kMaxTimeoutSeconds = int(kMaxTimeoutMs / 1000);
// How long reaching the server and logging on may take when nothing else is said.
constexpr int kDefaultConnectTimeoutSeconds = 10;

// The shorter of two time limits, 0 being none.
constexpr int64_t ShorterLimit(int64_t a, int64_t b)
{
    return a <= 0 ? (b > 0 ? b : 0) : (b <= 0 || a < b ? a : b);
}

// TLS on the way to a server, as libpq's ssl* settings name it; empty: the client's defaults.
struct TlsOptions {
    QString mode;         // one of TlsModes()
    QString rootCert;     // the authorities the server's certificate must come from
    QString crl;          // certificates those authorities revoked
    QString cert;         // the client's own certificate and key, for a server that asks for one
    QString key;
    QString keyPassword;  // the key's passphrase: a secret, never shown

    bool operator==(const TlsOptions&) const = default;
};

// disable, allow, prefer, require, verify-ca, verify-full
inline const QStringList& TlsModes()
{
    static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

} // namespace db
