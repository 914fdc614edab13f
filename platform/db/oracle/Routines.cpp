#include "Routines.h"

namespace db::oracle {

namespace {

class NoRoutines : public RoutineDirectory {
public:
    const RoutineSignature* FindRoutine(const QString&) const override { return nullptr; }
};

// Set while libraries load (static initialisation): constant-initialised, never reset by it.
const RoutineDirectory* g_routines = nullptr;

} // namespace

const RoutineDirectory& Routines()
{
    static const NoRoutines none;
    return g_routines ? *g_routines : none;
}

void SetRoutines(const RoutineDirectory* directory) { g_routines = directory; }

QString RoutineSqlName(const QString& routineName)
{
    QString name = routineName.toUpper();
    name.replace(QLatin1Char('.'), QLatin1String("__"));
    return QLatin1String("r_") + name;
}

} // namespace db::oracle
