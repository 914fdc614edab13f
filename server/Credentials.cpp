/*
 * Hashes, stores and checks the passwords of users and roles. SetUserPassword and SetRolePassword
 * save a salted PBKDF2 hash under a kind, "U" or "R", and the name in capitals; CheckLogon and
 * CheckRole fetch it, verify the password against it and raise a numbered error on failure.
 * RegisterLogonChecks hangs these two checks on the registry's hooks, where they work on the
 * database of the call.
 */
#include "server/Credentials.h"

#include "server/RoutineSupport.h"
#include "server/Sql.h"

#include <QRandomGenerator>
#include <nettle/pbkdf2.h>

#include <stdexcept>

namespace server {

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    if (iterations < 1 || length < 1)
        throw std::invalid_argument("PBKDF2: iterations and length must be positive");
    QByteArray out(length, '\0');
    pbkdf2_hmac_sha256(size_t(password.size()), reinterpret_cast<const uint8_t*>(password.constData()), unsigned(iterations),
                       size_t(salt.size()), reinterpret_cast<const uint8_t*>(salt.constData()), size_t(length),
                       reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

namespace {

QByteArray RandomBytes(int n)
{
    QByteArray bytes(n, '\0');
    // system() draws from the operating system's generator, not from a seeded one whose output
    // could be repeated.
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < n; ++i)
        bytes[i] = char(rng->bounded(256));
    return bytes;
}

bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the whole length instead of stopping at the first, so the time
    // taken does not tell how many leading bytes match.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void StoreCredential(sqlite3* db, const char* kind, const QString& name, const QString& password, int iterations)
{
    db::sqlite::NativeStatement st(db, QStringLiteral("INSERT OR REPLACE INTO \"VORTA.CREDENCIAL\" (TIPO, NOME, SENHA) VALUES (?1, ?2, ?3)"));
    // The name is trimmed and put in capitals exactly as in StoredHash; if the two differed,
    // stored credentials would no longer be found.
    st.Bind(1, QString::fromLatin1(kind)).Bind(2, name.trimmed().toUpper()).Bind(3, HashPassword(password, iterations));
    st.Run();
}

// The stored hash, or empty when the name (or the credential table) is unknown.
QString StoredHash(sqlite3* db, const char* kind, const QString& name)
{
    // Any database error reads as an unknown name, so the checks refuse rather than pass the error
    // on.
    try {
        db::sqlite::NativeStatement st(db, QStringLiteral("SELECT SENHA FROM \"VORTA.CREDENCIAL\" WHERE TIPO = ?1 AND NOME = ?2"));
        st.Bind(1, QString::fromLatin1(kind)).Bind(2, name.trimmed().toUpper());
        if (st.Step())
            return st.Text(0);
    } catch (const db::EDatabaseError&) {
    }
    return {};
}

// Spent on unknown names too, so that the answer takes as long as for a wrong password.
const QString& DummyHash()
{
    static const QString hash = HashPassword(QStringLiteral("x"));
    return hash;
}

} // namespace

QString HashPassword(const QString& password, int iterations)
{
    // A new salt each time, so equal passwords get different hashes.
    const QByteArray salt = RandomBytes(16);
    const QByteArray hash = Pbkdf2Sha256(password.toUtf8(), salt, iterations);
    // The iteration count and the salt travel with the hash, so VerifyPassword can still check
    // hashes made with another count. Base64 has no "$", so the text splits back into exactly four
    // parts.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool VerifyPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper limit bounds the work a stored value can demand of one check.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.isEmpty())
        return false;
    // Derives as many bytes as were stored, since the comparison fails on unequal lengths.
    return ConstantTimeEqual(Pbkdf2Sha256(password.toUtf8(), salt, iterations, int(expected.size())), expected);
}

QString RandomPassword(int length)
{
    // sizeof counts the closing null, hence the - 1 below: 26 choices for the first character, 36
    // for the others.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    auto* rng = QRandomGenerator::system();
    // A letter first: the module writes the role password unquoted after IDENTIFIED BY, where an
    // Oracle identifier cannot begin with a digit.
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[rng->bounded(i == 0 ? 26 : int(sizeof alphabet) - 1)]);
    return out;
}

void SetUserPassword(sqlite3* db, const QString& user, const QString& password, int iterations)
{
    StoreCredential(db, "U", user, password, iterations);
}

void SetRolePassword(sqlite3* db, const QString& role, const QString& password, int iterations)
{
    StoreCredential(db, "R", role, password, iterations);
}

void CheckLogon(sqlite3* db, const QString& user, const QString& password)
{
    const QString stored = StoredHash(db, "U", user);
    const bool ok = VerifyPassword(password, stored.isEmpty() ? DummyHash() : stored);
    // An unknown name is refused even when the password happens to match the dummy hash, and with
    // the same message as a wrong password.
    if (stored.isEmpty() || !ok)
        routines::Raise(1017, QStringLiteral("invalid username/password; logon denied"));
}

void CheckRole(sqlite3* db, const QString& role, const QString& password)
{
    const QString name = role.trimmed().toUpper();
    const QString stored = StoredHash(db, "R", name);
    // Unlike at logon, an unknown role gets an error of its own, so no dummy hash is spent here.
    if (stored.isEmpty())
        routines::Raise(1919, QStringLiteral("role '%1' does not exist").arg(name));
    if (!VerifyPassword(password, stored))
        routines::Raise(1979, QStringLiteral("missing or invalid password for role '%1'").arg(name));
}

namespace routines {

void RegisterLogonChecks(db::sqlite::Registry& registry)
{
    registry.logonHook = [](db::sqlite::CallContext& call, const QString& user, const QString& password) {
        CheckLogon(call.db(), user, password);
    };
    registry.setRoleHook = [](db::sqlite::CallContext& call, const QString& role, const QString& password) {
        CheckRole(call.db(), role, password);
    };
}

} // namespace routines

} // namespace server
