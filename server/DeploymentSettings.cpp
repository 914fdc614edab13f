// The file format itself belongs to the database layer's client settings, which the module reads
// when it opens its own connection: this side writes exactly what that side reads.
#include "server/DeploymentSettings.h"

#include "db/ClientSettings.h"
#include "db/Value.h"

namespace server {

QString DeploymentSettingsPath() { return db::ClientSettings::DefaultPath(); }

bool ReadDeploymentSettings(const QString& path, DeploymentSettings& settings, QString* error)
{
    try {
        const db::ClientSettings s = db::ClientSettings::Load(path);
        settings = {s.server, s.user, s.password, s.rolePassword};
        return true;
    } catch (const db::EDatabaseError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
}

bool WriteDeploymentSettings(const QString& path, const DeploymentSettings& settings, QString* error)
{
    try {
        db::ClientSettings{settings.server, settings.user, settings.password, settings.rolePassword}.Save(path);
        return true;
    } catch (const db::EDatabaseError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
}

} // namespace server
