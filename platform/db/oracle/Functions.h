// The built-in functions of the dialect, each mapped to its result type and to the builder that
// writes it in the emitter's target (the target's function names come from its Dialect).
// Adding a function is adding one row to the table in Functions.cpp and its name to each
// Dialect.
#pragma once

#include "Ast.h"

namespace db::oracle {

class Emitter;

struct FuncDef {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number
    bool aggregate;
    Type (*type)(const Expr& call);             // result type, the arguments already typed
    void (*build)(Emitter& out, const Expr& call);
    bool analytic = false;  // only with OVER (ROW_NUMBER, RANK, LAG...)
};

const FuncDef* FindFunction(const QString& name);

// Result type of values that mix (NVL, DECODE results, CASE branches, GREATEST): the first that
// is known.
Type CommonType(Type a, Type b);

} // namespace db::oracle
