// The server routines statements may call (packages' functions and procedures), as the routine
// library of the database declares them: names and types only, whatever engine runs them.
#pragma once

#include <QString>
#include <vector>

namespace db::oracle {

// Declared types of routine arguments and results.
enum class SqlType { Number, Varchar2, Date, Blob, Any };

// A function (has a result) or a procedure (result ignored, called from blocks).
struct RoutineSignature {
    QString name;                 // "SCHEMA.PKG.NAME" or "SCHEMA.NAME", in capitals
    std::vector<SqlType> args;    // declared argument types
    int minArgs = -1;             // -1: all arguments required
    SqlType result = SqlType::Any;
    bool procedure = false;
    bool deterministic = false;   // same arguments, same result within a statement
};

// Where the checker finds the routines a name may call.
class RoutineDirectory {
public:
    virtual ~RoutineDirectory() = default;
    // Compared without regard to case; null when there is none of that name.
    virtual const RoutineSignature* FindRoutine(const QString& name) const = 0;
};

// The directory of the process's routine library (installed by the engine that keeps it), or one
// that has none.
const RoutineDirectory& Routines();
void SetRoutines(const RoutineDirectory* directory);

// The function a routine is called as where the target has no schemas
// ("LIVROS.PKG_CONTAS.SALDO" -> "r_LIVROS__PKG_CONTAS__SALDO").
QString RoutineSqlName(const QString& routineName);

} // namespace db::oracle
