// The names of the accounting database's owner, application role and demo user: written here
// only, for both engines (a server's roles are these names in small letters).
#pragma once

#include <QString>
#include <QStringList>

namespace server {

inline const QString kSchemaOwner = QStringLiteral("VORTA");
inline const QString kApplicationRole = QStringLiteral("VORTA_USER");
inline const QString kDemoUser = QStringLiteral("DEMO");

// The users that may see the companies of the books a new database is filled with: its demo
// user (a server's may have a name of its own) and the owner.
inline QStringList BookUsers(const QString& demoUser = kDemoUser) { return {demoUser, kSchemaOwner}; }

} // namespace server
