#include "Rewrites.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace db::oracle {

namespace {

// ROWNUM is given to a row when it passes the block's conditions, counting from 1: a condition
// that the first row fails (ROWNUM > 1, ROWNUM = 2) lets no row through, one that it passes and
// every later row too (ROWNUM > 0) holds for all, and the others (ROWNUM <= n, ROWNUM <> n)
// let the first rows through.
struct RownumBound {
    enum Kind { AllRows, FirstRows } kind = AllRows;
    ExprP limit;  // FirstRows: how many (a number, or an expression of a bind variable)
};

ExprP Count(long long n, Pos pos)
{
    auto e = std::make_unique<Expr>(Expr::NumberLit, pos);
    e->text = QString::number(std::max(0LL, n));
    e->type = Type::Number;
    return e;
}

// A number written in the statement, with its sign.
std::optional<double> Literal(const Expr& e)
{
    if (e.kind == Expr::NumberLit)
        return e.text.toDouble();
    if (e.kind == Expr::Unary && e.args.size() == 1 && e.args[0]->kind == Expr::NumberLit
        && (e.text == QLatin1String("-") || e.text == QLatin1String("+"))) {
        const double v = e.args[0]->text.toDouble();
        return e.text == QLatin1String("-") ? -v : v;
    }
    return std::nullopt;
}

// ROWNUM <op> v for a number v.
RownumBound ForNumber(const QString& op, double v, Pos pos)
{
    // a count beyond any table is no limit (converting it would be undefined)
    const auto rows = [](double x) { return x >= 9.2e18 ? LLONG_MAX : x <= 0 ? 0LL : (long long)x; };
    RownumBound b;
    b.kind = RownumBound::FirstRows;
    if (op == QLatin1String("<")) {
        b.limit = Count(rows(std::ceil(v) - 1), pos);
    } else if (op == QLatin1String("<=")) {
        b.limit = Count(rows(std::floor(v)), pos);
    } else if (op == QLatin1String("=")) {
        b.limit = Count(v == 1 ? 1 : 0, pos);
    } else if (op == QLatin1String(">")) {
        if (v < 1)
            b.kind = RownumBound::AllRows;
        else
            b.limit = Count(0, pos);
    } else if (op == QLatin1String(">=")) {
        if (v <= 1)
            b.kind = RownumBound::AllRows;
        else
            b.limit = Count(0, pos);
    } else {  // <>: the rows before the one that would be numbered v
        if (v >= 1 && v == std::floor(v))
            b.limit = Count(rows(v - 1), pos);
        else
            b.kind = RownumBound::AllRows;
    }
    return b;
}

// ROWNUM <op> other; nullopt when `op` with `other` is not a bound this rewrite knows.
std::optional<RownumBound> Bound(QString op, ExprP& other)
{
    static const QString kOps[] = {QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("="),
                                   QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    if (std::find(std::begin(kOps), std::end(kOps), op) == std::end(kOps))
        return std::nullopt;
    if (const std::optional<double> v = Literal(*other))
        return ForNumber(op, *v, other->pos);
    if (other->kind != Expr::Bind)
        return std::nullopt;
    if (op == QLatin1String("="))
        FailAt(QStringLiteral("ORA-00900: invalid SQL statement: ROWNUM = :bind is not supported"), other->pos);
    if (op != QLatin1String("<") && op != QLatin1String("<="))
        return std::nullopt;
    RownumBound b;
    b.kind = RownumBound::FirstRows;
    if (op == QLatin1String("<")) {
        const Pos pos = other->pos;
        b.limit = std::make_unique<Expr>(Expr::Binary, pos);
        b.limit->text = QStringLiteral("-");
        b.limit->type = Type::Number;
        b.limit->args.push_back(std::move(other));
        auto one = Count(1, pos);
        b.limit->args.push_back(std::move(one));
    } else {
        b.limit = std::move(other);
    }
    return b;
}

QString Mirrored(const QString& op)
{
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

// The bounds a condition of the WHERE sets on ROWNUM; false when it is no ROWNUM bound.
bool Bounds(Expr& c, std::vector<RownumBound>& out)
{
    if (c.kind == Expr::Binary && c.args.size() == 2) {
        const bool left = c.args[0]->kind == Expr::RowNum, right = c.args[1]->kind == Expr::RowNum;
        if (left == right)
            return false;
        std::optional<RownumBound> b = left ? Bound(c.text, c.args[1]) : Bound(Mirrored(c.text), c.args[0]);
        if (!b)
            return false;
        out.push_back(std::move(*b));
        return true;
    }
    // ROWNUM BETWEEN a AND b: ROWNUM >= a AND ROWNUM <= b, a being a number
    if (c.kind == Expr::Between && !c.negated && c.args[0]->kind == Expr::RowNum && Literal(*c.args[1])) {
        std::optional<RownumBound> upper = Bound(QStringLiteral("<="), c.args[2]);
        if (!upper)
            return false;
        out.push_back(ForNumber(QStringLiteral(">="), *Literal(*c.args[1]), c.args[1]->pos));
        out.push_back(std::move(*upper));
        return true;
    }
    return false;
}

} // namespace

void ExtractRownum(Block& b)
{
    if (!b.where)
        return;
    bool any = false;
    Walk(*b.where, [&](Expr& x) { any = any || x.kind == Expr::RowNum; });
    if (!any)
        return;
    std::vector<ExprP> conj;
    SplitAnd(std::move(b.where), conj);
    std::vector<RownumBound> bounds;
    for (auto& c : conj) {
        if (Bounds(*c, bounds)) {
            c.reset();
            continue;
        }
        bool inside = false;
        Walk(*c, [&](Expr& x) { inside = inside || x.kind == Expr::RowNum; });
        if (inside)
            FailAt(QStringLiteral("ORA-00900: invalid SQL statement: ROWNUM is supported compared with a number "
                                  "(=, <>, <, <=, >, >=, BETWEEN) or with a bind variable (<, <=) as a condition of "
                                  "its own"),
                   c->pos);
    }
    // The limit is the smallest of the bounds' counts; one of a bind variable stands alone, but
    // where no row passes.
    const auto number = [](const ExprP& e) { return e->kind == Expr::NumberLit; };
    for (RownumBound& bound : bounds) {
        if (bound.kind == RownumBound::AllRows)
            continue;
        if (!b.rownumLimit) {
            b.rownumLimit = std::move(bound.limit);
        } else if (number(b.rownumLimit) && number(bound.limit)) {
            if (bound.limit->text.toLongLong() < b.rownumLimit->text.toLongLong())
                b.rownumLimit = std::move(bound.limit);
        } else if (number(b.rownumLimit) && b.rownumLimit->text == QLatin1String("0")) {
            continue;
        } else if (number(bound.limit) && bound.limit->text == QLatin1String("0")) {
            b.rownumLimit = std::move(bound.limit);
        } else {
            FailAt(QStringLiteral("ORA-00900: invalid SQL statement: more than one ROWNUM limit"), bound.limit->pos);
        }
    }
    b.where = JoinAnd(conj);
}

} // namespace db::oracle
