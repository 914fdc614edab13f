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
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + relativePath;
}

ClientSettings ClientSettings::Load(const QString& path, const ClientSettingsTexts& texts)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EDatabaseError(texts.notFound.arg(path));
    // A password file that others can read has leaked already; refuse it instead of using it.
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.permissions() & others)
        throw EDatabaseError(texts.readableByOthers.arg(path));
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw EDatabaseError(texts.unreadable.arg(path, probe.errorString()));
    probe.close();
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw EDatabaseError(texts.invalid.arg(path));
    ClientSettings s;
    ini.beginGroup(QStringLiteral("database"));
    s.server = ini.value(QStringLiteral("server")).toString();
    s.user = ini.value(QStringLiteral("user")).toString();
    s.password = ini.value(QStringLiteral("password")).toString();
    s.rolePassword = ini.value(QStringLiteral("role_password")).toString();
    const QString engine = ini.value(QStringLiteral("engine")).toString().trimmed();
    s.host = ini.value(QStringLiteral("host")).toString().trimmed();
    const QString port = ini.value(QStringLiteral("port")).toString().trimmed();
    // QSettings reads a value with a comma as a list
    const QVariant rawTimeout = ini.value(QStringLiteral("statement_timeout"));
    const QString timeout = (rawTimeout.metaType().id() == QMetaType::QStringList
                                 ? rawTimeout.toStringList().join(QLatin1Char(','))
                                 : rawTimeout.toString())
                                .trimmed();
    ini.endGroup();
    if (s.server.isEmpty())
        throw EDatabaseError(texts.noServer.arg(path));
    if (!engine.isEmpty()) {
        const std::optional<Engine> named = EngineNamed(engine);
        if (!named)
            throw EDatabaseError(texts.badEngine.arg(path, engine));
        s.engine = *named;
    }
    if (!port.isEmpty()) {
        bool portOk = false;
        s.port = port.toInt(&portOk);
        if (!portOk || s.port < 1 || s.port > 65535)
            throw EDatabaseError(texts.badPort.arg(path, port));
    }
    bool ok = true;
    if (!timeout.isEmpty())
        s.statementTimeout = timeout.toInt(&ok);
    if (!ok || s.statementTimeout < 0)
        throw EDatabaseError(texts.badTimeout.arg(path, timeout));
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
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
} // namespace

void ClientSettings::Save(const QString& path, const ClientSettingsTexts& texts) const
{
    const QFileInfo info(path);
    const bool created = !QFileInfo::exists(info.absolutePath());
    if (!QDir().mkpath(info.absolutePath()))
        throw EDatabaseError(texts.folderNotMade.arg(info.absolutePath()));
    if (created)  // a folder of our own holds secrets: its owner only
        QFile::setPermissions(info.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw EDatabaseError(texts.notWritten.arg(path, file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = QStringLiteral("[database]\nserver=%1\nuser=%2\npassword=%3\nrole_password=%4\n")
                       .arg(IniValue(server), IniValue(user), IniValue(password), IniValue(rolePassword));
    if (statementTimeout > 0)
        text += QStringLiteral("statement_timeout=%1\n").arg(statementTimeout);
    if (engine != Engine::Sqlite)
        text += QStringLiteral("engine=%1\n").arg(IniValue(EngineName(engine)));
    if (!host.isEmpty())
        text += QStringLiteral("host=%1\n").arg(IniValue(host));
    if (port > 0)
        text += QStringLiteral("port=%1\n").arg(port);
    file.write(text.toUtf8());
    if (!file.commit())
        throw EDatabaseError(texts.notWritten.arg(path, file.errorString()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace db
