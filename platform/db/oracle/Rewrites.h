// Rewrites of a checked query block that stand apart from name and type checking: (+) outer
// joins become LEFT JOINs (OuterJoins.cpp), ROWNUM conditions become a limit (RownumLimit.cpp).
// The checker runs them once a block's names are resolved; both refuse, with Oracle's errors,
// what they cannot rewrite faithfully.
#pragma once

#include "Ast.h"
#include "db/Value.h"

namespace db::oracle {

[[noreturn]] inline void FailAt(const QString& msg, Pos pos)
{
    throw EDatabaseError(QStringLiteral("%1 (line %2, column %3)").arg(msg).arg(pos.line).arg(pos.column));
}

template <class F>
inline void Walk(Expr& e, F&& f)
{
    f(e);
    for (auto& a : e.args)
        if (a)
            Walk(*a, f);
}

inline void SplitAnd(ExprP e, std::vector<ExprP>& out)
{
    if (e->kind == Expr::Binary && e->text == QLatin1String("AND")) {
        SplitAnd(std::move(e->args[0]), out);
        SplitAnd(std::move(e->args[1]), out);
    } else {
        out.push_back(std::move(e));
    }
}

inline ExprP JoinAnd(std::vector<ExprP>& parts)
{
    ExprP r;
    for (auto& p : parts) {
        if (!p)
            continue;
        if (!r) {
            r = std::move(p);
            continue;
        }
        auto e = std::make_unique<Expr>(Expr::Binary, r->pos);
        e->text = QStringLiteral("AND");
        e->type = Type::Bool;
        e->args.push_back(std::move(r));
        e->args.push_back(std::move(p));
        r = std::move(e);
    }
    return r;
}

// The (+) marks of a block's WHERE (the checker counted them) turned into LEFT JOINs, inner
// tables first, each outer table after its partner.
void ConvertOuterJoins(Block& b);
// ROWNUM = 1, <= n, < n (n a number or a bind variable) of a block's WHERE turned into its limit.
void ExtractRownum(Block& b);

} // namespace db::oracle
