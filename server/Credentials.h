// Passwords of database users and of the role VORTA_USER: salted PBKDF2-HMAC-SHA256 hashes in
// VORTA.CREDENCIAL, checked at logon and by SET ROLE. No password is ever stored in the clear.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace server {

inline constexpr int kPasswordIterations = 120000;

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length = 32);

// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" with a fresh random salt.
QString HashPassword(const QString& password, int iterations = kPasswordIterations);
// Constant-time comparison against a stored hash; false for anything malformed.
bool VerifyPassword(const QString& password, const QString& stored);

// A random password of capital letters and digits, beginning with a letter.
QString RandomPassword(int length);

// Creates or replaces a user's (or the role's) password. Names are kept in capitals.
void SetUserPassword(sqlite3* db, const QString& user, const QString& password,
                     int iterations = kPasswordIterations);
void SetRolePassword(sqlite3* db, const QString& role, const QString& password,
                     int iterations = kPasswordIterations);

// The checks behind the registry's logon and SET ROLE hooks; they throw the engine's errors
// (ORA-01017, ORA-01979, ORA-01919).
void CheckLogon(sqlite3* db, const QString& user, const QString& password);
void CheckRole(sqlite3* db, const QString& role, const QString& password);

} // namespace server
