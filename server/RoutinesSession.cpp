// PKG_VORTA (the session's current company) and SET_NLS_PARAMETERS.
#include "server/RoutineSupport.h"

namespace server::routines {

namespace {

using db::sqlite::Routine;
using db::sqlite::SqlType;

// State of PKG_VORTA, held in the session and shared by GET_EMPRESA and SET_EMPRESA.
struct PkgVorta {
    Value empresa;  // null until SET_EMPRESA
};

// Get and set must go through the same slot name, or the company that was set would not be the one
// read.
PkgVorta& State(db::sqlite::CallContext& call) { return call.session.Slot<PkgVorta>("VORTA.PKG_VORTA"); }

} // namespace

void RegisterSessionPackage(db::sqlite::Registry& registry)
{
    Routine get;
    get.name = QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA");
    get.result = SqlType::Number;
    get.impl = [](db::sqlite::CallContext& call, const std::vector<Value>&) -> Value { return State(call).empresa; };
    registry.Add(std::move(get));

    Routine set;
    set.name = QStringLiteral("VORTA.PKG_VORTA.SET_EMPRESA");
    set.args = {SqlType::Number};
    set.procedure = true;
    set.impl = [](db::sqlite::CallContext& call, const std::vector<Value>& args) -> Value {
        // A company code bound as a float comes back as the whole number it is.
        const auto whole = IntArg(args[0]);
        // Whatever IntArg cannot read as a whole number is stored just as it came.
        State(call).empresa = whole ? Value(*whole) : args[0];
        return {};
    };
    registry.Add(std::move(set));

    Routine nls;
    nls.name = QStringLiteral("VORTA.SET_NLS_PARAMETERS");
    nls.procedure = true;
    nls.impl = [](db::sqlite::CallContext& call, const std::vector<Value>&) -> Value {
        // A reference, so the assignments change the session itself and not a copy. They stand for
        // dates such as 31/12/2024 and numbers such as 1.234,56.
        auto& settings = call.session.nls;
        settings.dateFormat = QStringLiteral("DD/MM/YYYY");
        settings.decimalChar = QLatin1Char(',');
        settings.groupChar = QLatin1Char('.');
        settings.dateLanguage = QStringLiteral("PORTUGUESE");
        return {};
    };
    registry.Add(std::move(nls));
}

} // namespace server::routines
