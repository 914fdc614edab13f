// What the database's application adds to the server driver, as the routine registry adds it to
// the file's: set by the application's library when it loads, read by every connection.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db::postgres {

class PgSession;

struct ApplicationHooks {
    static ApplicationHooks& Global();

    // The schemas whose tables and views statements name as SCHEMA.TABLE; those of the schema
    // public and the session's temporary tables are read whatever it says.
    QStringList schemas;
    // SET ROLE role IDENTIFIED BY password: checks the password and sets the role on the session,
    // whole or not at all (EDatabaseError "ORA-01979: ..." for a wrong password). Without one,
    // SET ROLE is refused.
    std::function<void(PgSession& session, const QString& role, const QString& password)> setRole;
};

} // namespace db::postgres
