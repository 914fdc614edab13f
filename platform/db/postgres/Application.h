// What the database's application adds to the server driver, as the routine registry adds it to
// the file's: set by the application's library when it loads, read by every connection.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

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
    // Routines whose body the statements that call them take in, so that the server plans the
    // body's queries with the statement's (a function's queries are planned and started anew at
    // each call), by the routine's name ("SCHEMA.PKG.NAME", in capitals). Only on a database
    // whose function is `definition` (its source as the server keeps it): another database's
    // routine of that name is called.
    struct InlineRoutine {
        QString definition;
        QString body;  // a value expression, the call's arguments in %1, %2, ... (Latin-1)
    };
    std::map<QString, InlineRoutine> inlineRoutines;
};

} // namespace db::postgres
