/*
 * Holds the table that ties each function name to its accepted argument counts, a callback for the
 * result type and a callback that writes the call. FindFunction hands out a row of it; the type
 * callback reads the types already set on the arguments, and the build callback writes through the
 * Emitter. Typing has to come first, because several builders read e.type to bring their arguments
 * to one type. Calls that map straight to one target function use a string of conversion letters,
 * while the rest have a builder of their own.
 */
#include "Functions.h"

#include "Catalog.h"
#include "Emitter.h"

#include <QHash>

namespace db::oracle {

// Folded from left to right starting at Unknown, this gives the first known type: (Null, Number)
// gives Number, while (Number, Text) stays Number. Null outranks Unknown in either order, so
// (Null, Unknown) remains Null.
Type CommonType(Type a, Type b)
{
    if (a == Type::Unknown || a == Type::Null)
        return b == Type::Unknown ? a : b;
    return a;
}

namespace {

// ---- result types ----
Type Num(const Expr&) { return Type::Number; }
Type Txt(const Expr&) { return Type::Text; }
Type Dat(const Expr&) { return Type::Date; }
// The result follows the first argument alone, so a LAG default or the second argument of NULLIF
// has no say in it.
Type First(const Expr& e) { return e.args.empty() ? Type::Unknown : e.args[0]->type; }
// NVL(NULL, 5) goes from Unknown to Null to Number. When each argument is Null the result stays
// Null, unlike in Decode, which ends with Text.
Type Common(const Expr& e)
{
    Type t = Type::Unknown;
    for (const auto& a : e.args)
        t = CommonType(t, a->type);
    return t;
}
Type Cond(const Expr&) { return Type::Bool; }
// Reads the first argument without a size check, so it relies on the minimum of 1 in the table
// rows. Whatever is not a Date counts as Number, the same split that EmitTrunc and EmitRound make.
Type TruncRound(const Expr& e) { return e.args[0]->type == Type::Date ? Type::Date : Type::Number; }
Type Nvl2(const Expr& e) { return CommonType(e.args[1]->type, e.args[2]->type); }
Type Decode(const Expr& e)
{
    // Oracle gives DECODE the type of its first result
    Type t = Type::Unknown;
    size_t n = e.args.size();
    // The arguments are the tested value, then pairs of search and result, so the results stand at
    // 2, 4, 6 and so on.
    for (size_t i = 2; i < n; i += 2)
        t = CommonType(t, e.args[i]->type);
    // An even count means a default closes the list. DECODE(x, 1, 'a', 'b') has n = 4: the loop
    // reads index 2 and this adds index 3.
    if (n % 2 == 0)
        t = CommonType(t, e.args[n - 1]->type);
    return t == Type::Null ? Type::Text : t;
}

// ---- builders ----
#define SIMPLE(fn, conversions) [](Emitter& o, const Expr& e) { o.Fn(fn, e, conversions); }

// Serves NVL as well as COALESCE. Each alternative goes through As with e.type, the type that
// Common found, so that they agree whichever one is chosen.
void EmitCoalesce(Emitter& o, const Expr& e)
{
    o.Put(Func::Coalesce);
    o.Put("(");
    for (size_t i = 0; i < e.args.size(); ++i) {
        if (i)
            o.Put(", ");
        o.As(*e.args[i], e.type);
    }
    o.Put(")");
}

void EmitNvl2(Emitter& o, const Expr& e)
{
    o.Put("CASE WHEN ");
    // Only whether this argument is NULL matters, so it is written without a conversion and plays
    // no part in the result type.
    o.EmitExpr(*e.args[0]);
    o.Put(" IS NOT NULL THEN ");
    o.As(*e.args[1], e.type);
    o.Put(" ELSE ");
    o.As(*e.args[2], e.type);
    o.Put(" END");
}

// DECODE matches NULL with NULL: the target's null-safe equality.
void EmitDecode(Emitter& o, const Expr& e)
{
    const Expr& x = *e.args[0];
    size_t n = e.args.size();
    o.Put("CASE");
    // The bound i + 1 < n keeps a closing default from being taken for a search value. With n = 6
    // the pairs start at 1 and 3, and index 5 is left for the ELSE. The tested expression is
    // written again in each WHEN.
    for (size_t i = 1; i + 1 < n; i += 2) {
        const Expr& s = *e.args[i];
        o.Put(" WHEN ");
        // A NULL written in the call is known here, so a plain IS NULL test does. Other search
        // values may turn out NULL only at run time and need the null-safe operator.
        if (s.kind == Expr::NullLit) {
            o.Put("(");
            o.EmitExpr(x);
            o.Put(" IS NULL)");
        } else {
            o.Compare(x, o.dialect->nullSafeEqual, s);
        }
        o.Put(" THEN ");
        o.As(*e.args[i + 1], e.type);
    }
    // With an odd count there is no default; the CASE then has no ELSE and gives NULL when nothing
    // matches.
    if (n % 2 == 0) {
        o.Put(" ELSE ");
        o.As(*e.args[n - 1], e.type);
    }
    o.Put(" END");
}

// The second argument differs in kind as well: a format for a date, a number of digits for a
// number. Hence two target functions with their own conversion letters.
void EmitTrunc(Emitter& o, const Expr& e)
{
    if (e.args[0]->type == Type::Date)
        o.Fn(Func::TruncDate, e, "ds");
    else
        o.Fn(Func::TruncNumber, e, "nn");
}

void EmitRound(Emitter& o, const Expr& e)
{
    if (e.args[0]->type == Type::Date)
        o.Fn(Func::RoundDate, e, "ds");
    else
        o.Fn(Func::RoundNumber, e, "nn");
}

// TO_CHAR by the type of its argument: a DATE, a NUMBER (text is read as a number when a
// format is given, as Oracle does), or a bound value whose type the binding tells.
void EmitToChar(Emitter& o, const Expr& e)
{
    switch (e.args[0]->type) {
    case Type::Date: return o.Fn(Func::ToCharDate, e, "xss");
    case Type::Number: return o.Fn(Func::ToCharNumber, e, "xss");
    case Type::Text:
        // Text without a format is already the answer, so no call is written around it.
        if (e.args.size() == 1)
            return o.EmitExpr(*e.args[0]);
        return o.Fn(Func::ToCharNumber, e, "nss");
    default: return o.Fn(Func::ToChar, e, "xss");
    }
}

void EmitConcat(Emitter& o, const Expr& e)
{
    o.Put(Func::Concat);
    o.Put("(");
    o.As(*e.args[0], Type::Text);
    o.Put(", ");
    o.As(*e.args[1], Type::Text);
    o.Put(")");
}

// NULLIF(a, b): NULL when a = b (compared as Oracle compares), else a.
void EmitNullif(Emitter& o, const Expr& e)
{
    o.Put("CASE WHEN ");
    o.Compare(*e.args[0], "=", *e.args[1]);
    o.Put(" THEN NULL ELSE ");
    // The first argument is written twice, in the test and here. It needs no conversion because
    // First gives the call this argument's own type.
    o.EmitExpr(*e.args[0]);
    o.Put(" END");
}

// TRIM([LEADING|TRAILING|BOTH] [c FROM] s): the parser leaves s first and c second, and the
// side in the call's text.
void EmitTrim(Emitter& o, const Expr& e)
{
    // A text other than LEADING or TRAILING, an empty one included, trims both sides.
    const Func fn = e.text == QLatin1String("LEADING") ? Func::Ltrim : e.text == QLatin1String("TRAILING") ? Func::Rtrim : Func::Trim;
    o.Fn(fn, e, "ss");
}

void EmitExtract(Emitter& o, const Expr& e)
{
    o.Put(Func::Extract);
    o.Put("(");
    // The field to extract comes from the call's text, not from args, which is why the table row
    // counts a single argument.
    o.PutString(e.text);
    o.Put(", ");
    o.As(*e.args[0], Type::Date);
    o.Put(")");
}

// All arguments are brought to e.type so that they compare as one type: GREATEST(1, '10') has type
// Number from its first argument, and '10' is converted to match.
void EmitGreatestLeast(Emitter& o, const Expr& e, Func fn)
{
    o.Put(fn);
    o.Put("(");
    for (size_t i = 0; i < e.args.size(); ++i) {
        if (i)
            o.Put(", ");
        o.As(*e.args[i], e.type);
    }
    o.Put(")");
}

// want is the type asked of the argument; COUNT, MIN and MAX pass Unknown because they demand
// none. The star of COUNT(*) is no value to convert and is written bare. An OVER clause, if
// present, follows the call, so the same builder covers the windowed form.
void EmitAggregate(Emitter& o, const Expr& e, Func fn, Type want)
{
    o.Put(fn);
    o.Put(e.distinct ? "(DISTINCT " : "(");
    if (e.args[0]->kind == Expr::Star)
        o.Put("*");
    else
        o.As(*e.args[0], want);
    o.Put(")");
    if (e.over)
        o.Over(*e.over);
}

// ROW_NUMBER() OVER (...), LAG(x, n, default) OVER (...): SQLite's window functions of the same
// names; a default takes the type of the result.
void EmitWindowFunction(Emitter& o, const Expr& e, Func fn)
{
    o.Put(fn);
    o.Put("(");
    for (size_t i = 0; i < e.args.size(); ++i) {
        if (i)
            o.Put(", ");
        // In LAG(sal, 1, 0) the first argument is written as it is, the offset 1 goes out as a
        // Number and the default 0 takes the type of sal.
        if (i == 1 && (e.parts[0] == QLatin1String("LAG") || e.parts[0] == QLatin1String("LEAD")))
            o.As(*e.args[i], Type::Number);
        else if (i == 2)
            o.As(*e.args[i], e.type);
        else if (e.parts[0] == QLatin1String("NTILE"))
            o.As(*e.args[i], Type::Number);
        else
            o.EmitExpr(*e.args[i]);
    }
    o.Put(")");
    // Unlike in EmitAggregate, over is dereferenced without a test: the rows built here are marked
    // analytic and must come with an OVER clause.
    o.Over(*e.over);
}

// The macro puts fn into the lambda's body, so the lambda captures nothing and can convert to the
// plain function pointer in FuncDef.
#define WINDOW(fn) [](Emitter& o, const Expr& e) { EmitWindowFunction(o, e, fn); }

// Writes the average as sum over count. For 10, 20 and NULL that is 30 / 2, since both aggregates
// skip NULL. A count of 0 becomes NULL, so an empty group divides by NULL and not by zero.
// DISTINCT and OVER reach both halves, as each is built from the same call.
void EmitAvg(Emitter& o, const Expr& e)
{
    o.Put(Func::Div);
    o.Put("(");
    EmitAggregate(o, e, Func::Sum, Type::Number);
    o.Put(", ");
    o.Put(Func::NullIf);
    o.Put("(");
    EmitAggregate(o, e, Func::Count, Type::Unknown);
    o.Put(", 0))");
}


// Fields are positional, and analytic may be left out because it defaults to false. A conversion
// string has one letter per argument up to maxArgs (SUBSTR takes at most 3 and has "snn"), so
// change the two together.
const FuncDef kFunctions[] = {
    {"NVL", 2, 2, false, Common, EmitCoalesce},
    {"COALESCE", 1, -1, false, Common, EmitCoalesce},
    {"NVL2", 3, 3, false, Nvl2, EmitNvl2},
    {"DECODE", 3, -1, false, Decode, EmitDecode},
    {"SUBSTR", 2, 3, false, Txt, SIMPLE(Func::Substr, "snn")},
    {"INSTR", 2, 4, false, Num, SIMPLE(Func::Instr, "ssnn")},
    {"LENGTH", 1, 1, false, Num, SIMPLE(Func::Length, "s")},
    {"UPPER", 1, 1, false, Txt, SIMPLE(Func::Upper, "s")},
    {"LOWER", 1, 1, false, Txt, SIMPLE(Func::Lower, "s")},
    {"INITCAP", 1, 1, false, Txt, SIMPLE(Func::Initcap, "s")},
    {"TRIM", 1, 2, false, Txt, EmitTrim},
    {"LTRIM", 1, 2, false, Txt, SIMPLE(Func::Ltrim, "ss")},
    {"RTRIM", 1, 2, false, Txt, SIMPLE(Func::Rtrim, "ss")},
    {"LPAD", 2, 3, false, Txt, SIMPLE(Func::Lpad, "sns")},
    {"RPAD", 2, 3, false, Txt, SIMPLE(Func::Rpad, "sns")},
    {"REPLACE", 2, 3, false, Txt, SIMPLE(Func::Replace, "sss")},
    {"TO_CHAR", 1, 3, false, Txt, EmitToChar},
    {"TO_DATE", 1, 3, false, Dat, SIMPLE(Func::ToDateOf, "xss")},
    {"TO_NUMBER", 1, 3, false, Num, SIMPLE(Func::ToNumberOf, "xss")},
    {"TRUNC", 1, 2, false, TruncRound, EmitTrunc},
    {"ROUND", 1, 2, false, TruncRound, EmitRound},
    {"ABS", 1, 1, false, Num, SIMPLE(Func::Abs, "n")},
    {"SIGN", 1, 1, false, Num, SIMPLE(Func::Sign, "n")},
    {"MOD", 2, 2, false, Num, SIMPLE(Func::Mod, "nn")},
    {"LAST_DAY", 1, 1, false, Dat, SIMPLE(Func::LastDay, "d")},
    {"ADD_MONTHS", 2, 2, false, Dat, SIMPLE(Func::AddMonths, "dn")},
    {"GREATEST", 1, -1, false, Common, [](Emitter& o, const Expr& e) { EmitGreatestLeast(o, e, Func::Greatest); }},
    {"LEAST", 1, -1, false, Common, [](Emitter& o, const Expr& e) { EmitGreatestLeast(o, e, Func::Least); }},
    {"CONCAT", 2, 2, false, Txt, EmitConcat},
    {"NULLIF", 2, 2, false, First, EmitNullif},
    {"CEIL", 1, 1, false, Num, SIMPLE(Func::Ceil, "n")},
    {"FLOOR", 1, 1, false, Num, SIMPLE(Func::Floor, "n")},
    {"POWER", 2, 2, false, Num, SIMPLE(Func::Power, "nn")},
    {"SQRT", 1, 1, false, Num, SIMPLE(Func::Sqrt, "n")},
    {"CHR", 1, 1, false, Txt, SIMPLE(Func::Chr, "n")},
    {"ASCII", 1, 1, false, Num, SIMPLE(Func::Ascii, "s")},
    {"TRANSLATE", 3, 3, false, Txt, SIMPLE(Func::Translate, "sss")},
    {"MONTHS_BETWEEN", 2, 2, false, Num, SIMPLE(Func::MonthsBetween, "dd")},
    {"NEXT_DAY", 2, 2, false, Dat, SIMPLE(Func::NextDay, "ds")},
    {"EXTRACT", 1, 1, false, Num, EmitExtract},
    {"REGEXP_LIKE", 2, 3, false, Cond, SIMPLE(Func::RegexpLike, "sss")},
    {"REGEXP_SUBSTR", 2, 6, false, Txt, SIMPLE(Func::RegexpSubstr, "ssnnsn")},
    {"REGEXP_REPLACE", 2, 6, false, Txt, SIMPLE(Func::RegexpReplace, "sssnns")},
    {"REGEXP_INSTR", 2, 7, false, Num, SIMPLE(Func::RegexpInstr, "ssnnnsn")},
    {"REGEXP_COUNT", 2, 4, false, Num, SIMPLE(Func::RegexpCount, "ssns")},
    {"SUM", 1, 1, true, Num,
     [](Emitter& o, const Expr& e) { EmitAggregate(o, e, Func::Sum, Type::Number); }},
    {"COUNT", 1, 1, true, Num, [](Emitter& o, const Expr& e) { EmitAggregate(o, e, Func::Count, Type::Unknown); }},
    {"MIN", 1, 1, true, First, [](Emitter& o, const Expr& e) { EmitAggregate(o, e, Func::Min, Type::Unknown); }},
    {"MAX", 1, 1, true, First, [](Emitter& o, const Expr& e) { EmitAggregate(o, e, Func::Max, Type::Unknown); }},
    {"AVG", 1, 1, true, Num, EmitAvg},
    {"ROW_NUMBER", 0, 0, false, Num, WINDOW(Func::RowNumber), true},
    {"RANK", 0, 0, false, Num, WINDOW(Func::Rank), true},
    {"DENSE_RANK", 0, 0, false, Num, WINDOW(Func::DenseRank), true},
    {"NTILE", 1, 1, false, Num, WINDOW(Func::Ntile), true},
    {"LAG", 1, 3, false, First, WINDOW(Func::Lag), true},
    {"LEAD", 1, 3, false, First, WINDOW(Func::Lead), true},
    {"FIRST_VALUE", 1, 1, false, First, WINDOW(Func::FirstValue), true},
    {"LAST_VALUE", 1, 1, false, First, WINDOW(Func::LastValue), true},
    {"GROUPING", 1, 1, true, Num, [](Emitter& o, const Expr& e) { o.Grouping(*e.args[0]); }},
    {"SYS_CONNECT_BY_PATH", 2, 2, false, Txt, [](Emitter& o, const Expr& e) { o.ConnectByPath(e); }},
};

#undef SIMPLE
#undef WINDOW

} // namespace

// The lookup is case-sensitive and the names are in capitals, as the lexer leaves unquoted
// identifiers; an unknown name gives nullptr. The index is built once, on the first call, and its
// pointers lead into the static table, so callers may keep them but must not delete them. A name
// entered twice would resolve to its later row.
const FuncDef* FindFunction(const QString& name)
{
    static const QHash<QString, const FuncDef*> byName = [] {
        QHash<QString, const FuncDef*> h;
        for (const auto& f : kFunctions)
            h.insert(QString::fromLatin1(f.name), &f);
        return h;
    }();
    return byName.value(name, nullptr);
}

} // namespace db::oracle
