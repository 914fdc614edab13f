/*
 * Reads and writes a database client's logon settings as an INI file with a [database] section.
 * Load checks the file itself first, then its values, and throws at the first problem with a text
 * the caller can supply. Save writes by hand what Load reads through QSettings, so its quoting
 * must match what QSettings undoes. What Save leaves out must equal the default Load assumes, so
 * change the two together.
 */
#include "ClientSettings.h"

#include "Value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace db {

QString ClientSettings::PathIn(const char* environmentVariable, const QString& relativePath)
{
    const QString explicitPath = qEnvironmentVariable(environmentVariable);
    // The explicit path is taken whole, without relativePath. A variable that is set but empty
    // counts as unset.
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + relativePath;
}

namespace {

// A value as written: QSettings reads an unquoted value with a comma as a list.
QString TextOf(const QSettings& ini, const QString& key)
{
    const QVariant raw = ini.value(key);
    // An unquoted password=a,b arrives as the list a and b; joining restores the comma, where
    // toString() would give an empty text.
    return raw.metaType().id() == QMetaType::QStringList ? raw.toStringList().join(QLatin1Char(',')) : raw.toString();
}

} // namespace

ClientSettings ClientSettings::Load(const QString& path, const ClientSettingsTexts& texts)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EDatabaseError(texts.notFound.arg(path));
    // A password file that others can read has leaked already; refuse it instead of using it.
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // One of these bits is enough to refuse: mode 0640 fails, 0600 passes.
    if (info.permissions() & others)
        throw EDatabaseError(texts.readableByOthers.arg(path));
    // Opened just for the system's reason, which QSettings does not give: its status is a bare
    // code.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw EDatabaseError(texts.unreadable.arg(path, probe.errorString()));
    probe.close();
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw EDatabaseError(texts.invalid.arg(path));
    ini.beginGroup(QStringLiteral("database"));
    const auto text = [&](const char* key) { return TextOf(ini, QString::fromLatin1(key)); };
    // Server, user and passwords are read with text instead, because blanks in them may be meant.
    const auto trimmed = [&](const char* key) { return text(key).trimmed(); };
    // Whole seconds within the range every engine takes; absent or empty: `absent`.
    const auto seconds = [&](const char* key, int absent) {
        const QString value = trimmed(key);
        if (value.isEmpty())
            return absent;
        bool ok = false;
        // Fractions fail here too: 2.5 is an error, not 2.
        const int n = value.toInt(&ok);
        if (!ok || n < 0 || n > kMaxTimeoutSeconds)
            throw EDatabaseError(texts.badTimeout.arg(path, QLatin1String(key) + QLatin1Char('=') + value,
                                                      QString::number(kMaxTimeoutSeconds)));
        return n;
    };
    ClientSettings s;
    s.server = text("server");
    s.user = text("user");
    s.password = text("password");
    s.rolePassword = text("role_password");
    const QString engine = trimmed("engine");
    s.host = trimmed("host");
    const QString port = trimmed("port");
    s.tls.mode = trimmed("sslmode").toLower();
    s.tls.rootCert = trimmed("sslrootcert");
    s.tls.crl = trimmed("sslcrl");
    s.tls.cert = trimmed("sslcert");
    s.tls.key = trimmed("sslkey");
    s.tls.keyPassword = text("sslpassword");
    if (s.server.isEmpty())
        throw EDatabaseError(texts.noServer.arg(path));
    if (!engine.isEmpty()) {
        const std::optional<Engine> named = EngineNamed(engine);
        if (!named)
            throw EDatabaseError(texts.badEngine.arg(path, engine));
        s.engine = *named;
    }
    // An absent port stays 0, the client's default, but a written port=0 is refused.
    if (!port.isEmpty()) {
        bool portOk = false;
        s.port = port.toInt(&portOk);
        if (!portOk || s.port < 1 || s.port > 65535)
            throw EDatabaseError(texts.badPort.arg(path, port));
    }
    s.statementTimeout = seconds("statement_timeout", 0);
    // Absent and 0 differ here: absent takes the default limit, 0 means none.
    s.connectTimeout = seconds("connect_timeout", kDefaultConnectTimeoutSeconds);
    // The mode was lowercased above, so Require is accepted; the error quotes the spelling in the
    // file.
    if (!s.tls.mode.isEmpty() && !TlsModes().contains(s.tls.mode))
        throw EDatabaseError(texts.badTlsMode.arg(path, trimmed("sslmode")));
    ini.endGroup();
    return s;
}

namespace {
// QSettings would sort and re-escape; the file is small enough to write by hand. A value read back
// through QSettings loses a leading "@" (its mark for typed values) unless it is doubled.
QString IniValue(const QString& v)
{
    QString escaped = v;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    if (escaped.startsWith(QLatin1Char('@')))
        escaped.prepend(QLatin1Char('@'));
    // Inside quotes a comma or semicolon is plain text, not a list or a comment.
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
} // namespace

void ClientSettings::Save(const QString& path, const ClientSettingsTexts& texts) const
{
    const QFileInfo info(path);
    // Must be asked before mkpath makes the folder. A folder that already existed keeps its
    // permissions.
    const bool created = !QFileInfo::exists(info.absolutePath());
    if (!QDir().mkpath(info.absolutePath()))
        throw EDatabaseError(texts.folderNotMade.arg(info.absolutePath()));
    if (created)  // a folder of our own holds secrets: its owner only
        QFile::setPermissions(info.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The text goes to a temporary file that replaces the old one at commit, so a throw before
    // that leaves the previous settings in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw EDatabaseError(texts.notWritten.arg(path, file.errorString()));
    // Set before any text is written, so the passwords never sit in a file with wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = QStringLiteral("[database]\nserver=%1\nuser=%2\npassword=%3\nrole_password=%4\n")
                       .arg(IniValue(server), IniValue(user), IniValue(password), IniValue(rolePassword));
    if (statementTimeout > 0)
        text += QStringLiteral("statement_timeout=%1\n").arg(statementTimeout);
    // SQLite is left out because Load assumes it when no engine is named.
    if (engine != Engine::Sqlite)
        text += QStringLiteral("engine=%1\n").arg(IniValue(EngineName(engine)));
    if (!host.isEmpty())
        text += QStringLiteral("host=%1\n").arg(IniValue(host));
    if (port > 0)
        text += QStringLiteral("port=%1\n").arg(port);
    // Compared with the default rather than with 0: a limit of 0 has to be written, or Load would
    // turn it back into the default.
    if (connectTimeout != kDefaultConnectTimeoutSeconds)
        text += QStringLiteral("connect_timeout=%1\n").arg(connectTimeout);
    const std::pair<const char*, const QString*> tlsLines[] = {
        {"sslmode", &tls.mode}, {"sslrootcert", &tls.rootCert}, {"sslcrl", &tls.crl},
        {"sslcert", &tls.cert}, {"sslkey", &tls.key}, {"sslpassword", &tls.keyPassword},
    };
    for (const auto& [key, value] : tlsLines)
        if (!value->isEmpty())
            text += QStringLiteral("%1=%2\n").arg(QLatin1String(key), IniValue(*value));
    // A write the disk refuses must stop the commit: Qt's save file would otherwise move what it
    // holds (nothing, on a full disk) over the settings that worked, and report success.
    const QByteArray bytes = text.toUtf8();
    // The write may only reach a buffer, so a full disk can first show at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Copied before cancelling, so the reason reported is that of the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EDatabaseError(texts.notWritten.arg(path, reason));
    }
    if (!file.commit())
        throw EDatabaseError(texts.notWritten.arg(path, file.errorString()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace db
