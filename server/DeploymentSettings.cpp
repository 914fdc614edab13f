#include "server/DeploymentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace server {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString Quote(const QString& value)
{
    const bool plain = !value.isEmpty() && value.trimmed() == value && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\\')) && !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('#'))
        && !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
    if (plain)
        return value;
    QString out = QStringLiteral("\"");
    for (QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString Unquote(const QString& raw)
{
    const QString value = raw.trimmed();
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return value;
    QString out;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 2 < value.size()) {
            c = value[++i];
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
        }
        out += c;
    }
    return out;
}

} // namespace

QString DeploymentSettingsPath()
{
    const QString explicitPath = qEnvironmentVariable("VORTA_SETTINGS");
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/vorta/balancete.ini");
}

bool ReadDeploymentSettings(const QString& path, DeploymentSettings& settings, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    DeploymentSettings read;
    QString section;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section != QLatin1String("database"))
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = Unquote(line.mid(eq + 1));
        if (key == QLatin1String("server"))
            read.server = value;
        else if (key == QLatin1String("user"))
            read.user = value;
        else if (key == QLatin1String("password"))
            read.password = value;
        else if (key == QLatin1String("role_password"))
            read.rolePassword = value;
    }
    settings = read;
    return true;
}

bool WriteDeploymentSettings(const QString& path, const DeploymentSettings& settings, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    const QFileInfo info(path);
    QDir dir = info.absoluteDir();
    if (!dir.exists()) {
        if (!dir.mkpath(QStringLiteral(".")))
            return fail(QStringLiteral("não foi possível criar a pasta"));
        QFile::setPermissions(dir.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QSaveFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Restrict the temporary file before any secret is written into it.
    if (!file.setPermissions(kOwnerOnly))
        return fail(QStringLiteral("não foi possível restringir as permissões"));
    QString text;
    text += QStringLiteral("[database]\n");
    text += QStringLiteral("server=%1\n").arg(Quote(settings.server));
    text += QStringLiteral("user=%1\n").arg(Quote(settings.user));
    text += QStringLiteral("password=%1\n").arg(Quote(settings.password));
    text += QStringLiteral("role_password=%1\n").arg(Quote(settings.rolePassword));
    file.write(text.toUtf8());
    if (!file.commit())
        return fail(file.errorString());
    if (!QFile::setPermissions(info.absoluteFilePath(), kOwnerOnly))
        return fail(QStringLiteral("não foi possível restringir as permissões"));
    return true;
}

} // namespace server
