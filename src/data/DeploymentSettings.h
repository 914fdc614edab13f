// Where the module and its hosts keep the deployment settings: $VORTA_SETTINGS, else
// vorta/balancete.ini under $XDG_CONFIG_HOME (~/.config/vorta/balancete.ini).
#pragma once

#include "db/ClientSettings.h"

inline QString DeploymentSettingsPath()
{
    return db::ClientSettings::PathIn("VORTA_SETTINGS", QStringLiteral("vorta/balancete.ini"));
}
