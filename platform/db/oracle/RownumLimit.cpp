/*
 * Turns ROWNUM comparisons in a block's WHERE into the block's row limit. The WHERE is split at
 * its top-level ANDs, each matching part becomes a limit expression and leaves the list, and the
 * rest is joined again. A number is worked out here, while a bind variable stays an expression
 * because its value is not known yet. ROWNUM anywhere else in the WHERE is refused with an error.
 */
#include "Rewrites.h"

#include <climits>
#include <cmath>

namespace db::oracle {

void ExtractRownum(Block& b)
{
    if (!b.where)
        return;
    bool any = false;
    Walk(*b.where, [&](Expr& x) { any = any || x.kind == Expr::RowNum; });
    if (!any)
        return;
    // From here until JoinAnd at the end, b.where is null and its parts live in conj. An OR is not
    // split, so a ROWNUM under it is refused by the check further down.
    std::vector<ExprP> conj;
    SplitAnd(std::move(b.where), conj);
    for (auto& c : conj) {
        if (c->kind == Expr::Binary && c->args.size() == 2) {
            Expr* l = c->args[0].get();
            Expr* r = c->args[1].get();
            QString op = c->text;
            // Puts ROWNUM on the left by mirroring the operator: 5 >= ROWNUM is handled as ROWNUM
            // <= 5. Only the pointers and the copied operator change, not the tree.
            if (r->kind == Expr::RowNum && l->kind != Expr::RowNum) {
                std::swap(l, r);
                if (op == QLatin1String("<"))
                    op = QStringLiteral(">");
                else if (op == QLatin1String(">"))
                    op = QStringLiteral("<");
                else if (op == QLatin1String("<="))
                    op = QStringLiteral(">=");
                else if (op == QLatin1String(">="))
                    op = QStringLiteral("<=");
            }
            bool literal = r->kind == Expr::NumberLit;
            if (l->kind == Expr::RowNum && (literal || r->kind == Expr::Bind) &&
                (op == QLatin1String("<=") || op == QLatin1String("<") || op == QLatin1String("="))) {
                ExprP limit;
                if (literal) {
                    double n = r->text.toDouble();
                    // a count beyond any table is no limit (converting it would be undefined)
                    auto rows = [](double v) { return v >= 9.2e18 ? LLONG_MAX : v <= 0 ? 0LL : (long long)v; };
                    // ROWNUM < 5 gives 4, < 2.5 gives 3 - 1 = 2, and <= 2.5 gives 2. ROWNUM = 2
                    // gives 0, since no row can become the second without a first.
                    long long k = op == QLatin1String("=") ? (n == 1 ? 1 : 0)
                                  : op == QLatin1String("<")  ? rows(std::ceil(n) - 1)
                                                              : rows(std::floor(n));
                    limit = std::make_unique<Expr>(Expr::NumberLit, r->pos);
                    limit->text = QString::number(std::max(0LL, k));
                    limit->type = Type::Number;
                } else if (op == QLatin1String("=")) {
                    FailAt(QStringLiteral("ORA-00900: invalid SQL statement: ROWNUM = :bind is not supported"), r->pos);
                } else {
                    // After a swap r points at the first operand, so the owning slot has to be
                    // found again before the move.
                    ExprP bind = r == c->args[0].get() ? std::move(c->args[0]) : std::move(c->args[1]);
                    if (op == QLatin1String("<")) {
                        auto one = std::make_unique<Expr>(Expr::NumberLit, bind->pos);
                        one->text = QStringLiteral("1");
                        one->type = Type::Number;
                        limit = std::make_unique<Expr>(Expr::Binary, bind->pos);
                        limit->text = QStringLiteral("-");
                        limit->type = Type::Number;
                        limit->args.push_back(std::move(bind));
                        limit->args.push_back(std::move(one));
                    } else {
                        limit = std::move(bind);
                    }
                }
                if (b.rownumLimit)
                    FailAt(QStringLiteral("ORA-00900: invalid SQL statement: more than one ROWNUM limit"), c->pos);
                b.rownumLimit = std::move(limit);
                // JoinAnd skips the emptied slot; when no part is left, b.where stays null.
                c.reset();
                continue;
            }
        }
        bool inside = false;
        Walk(*c, [&](Expr& x) { inside = inside || x.kind == Expr::RowNum; });
        if (inside)
            FailAt(QStringLiteral("ORA-00900: invalid SQL statement: only ROWNUM = 1, ROWNUM <= n and ROWNUM < n "
                                "are supported as conditions"),
                 c->pos);
    }
    b.where = JoinAnd(conj);
}

} // namespace db::oracle
