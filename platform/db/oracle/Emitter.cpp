/*
 * Writes a checked statement or a schema definition as SQL text for the database that `dialect`
 * describes. EmitStatement and EmitQuery walk the tree from the top; EmitBlock chooses the shape
 * of a query block, and expressions go through EmitExpr, where As adds the conversions Oracle
 * makes by itself. Text is appended to `out`, so the order of calls is the order of the SQL.
 * Members such as hierarchyPart_, remap_, groupingOff_ and lateralRefs_ change how the same
 * expression is written in one part of a query, and are put back after that part. Names, types and
 * output positions in the tree must be resolved beforehand.
 */
#include "Emitter.h"

#include "Catalog.h"
#include "Functions.h"
#include "db/Value.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace db::oracle {

// Picks the type both sides of a comparison are brought to: NUMBER wins over DATE, and DATE over
// the rest. Unknown makes As write the operands unchanged. For a text column against a number the
// result is Number, so the text side is wrapped in a conversion and the number stays as it is.
Type Emitter::CompareType(Type a, Type b)
{
    if (a == Type::Number || b == Type::Number)
        return Type::Number;
    if (a == Type::Date || b == Type::Date)
        return Type::Date;
    return Type::Unknown;
}

// The function that converts a value of type `got` where Oracle needs `want`, if one is needed.
// A bound value's type is only known when it is bound: where text is wanted, a bound number
// becomes Oracle's text of it (decimal comma and all).
static std::optional<Func> ConversionOf(Type got, bool bind, Type want)
{
    switch (want) {
    case Type::Number:
        if (got == Type::Number || got == Type::Null || got == Type::Bool)
            return std::nullopt;
        // Text and values of unknown type end up here, so what they hold is converted when the
        // statement runs.
        return Func::ToNumber;
    case Type::Date:
        if (got == Type::Date || got == Type::Null)
            return std::nullopt;
        return Func::ToDate;
    case Type::Text:
        if (got == Type::Date)
            return Func::DateText;
        if (got == Type::Number)
            return Func::NumberText;
        // Tested after Date and Number: a bind whose type is known gets the exact conversion, and
        // only the others are told apart at run time.
        if (bind)
            return Func::BoundText;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// A quote inside the name is doubled, so the name cannot end its own quoting: with the default
// quote, a"b becomes "a""b".
QString Emitter::Ident(const QString& name) const
{
    const QChar q = QLatin1Char(dialect->identifierQuote);
    return q + QString(name).replace(q, QString(2, q)) + q;
}

QString Emitter::TableName(const QString& name, bool temporary) const
{
    if (temporary)
        return Spell(dialect->temporaryTable, {Ident(name)});
    // Only the first dot separates: "S.PKG.NAME" becomes "S"."PKG.NAME". A name without a dot, or
    // with one at its very start, is quoted as a whole.
    const qsizetype dot = dialect->schemaNames ? name.indexOf(QLatin1Char('.')) : -1;
    if (dot > 0)
        return Ident(name.left(dot)) + QLatin1Char('.') + Ident(name.mid(dot + 1));
    return Ident(name);
}

void Emitter::PutTable(const Source& s)
{
    // With schemaNames, the name S.T is written "S"."T", which differs from Ident's "S.T", so the
    // alias is added even when emitAlias equals sqlName. Without it the qualified columns would
    // name nothing in the FROM list.
    const QString name = TableName(s.sqlName, s.temp);
    Put(name);
    // columns are qualified with the alias: a name the target spells otherwise needs one
    if (s.emitAlias != s.sqlName || name != Ident(s.sqlName)) {
        Put(" AS ");
        PutIdent(s.emitAlias);
    }
}

void Emitter::GroupTerm(const Expr& e)
{
    // Only a term that is itself a number literal can be taken for a select-list position; a
    // literal deeper inside an expression needs no pattern.
    if (e.kind == Expr::NumberLit)
        Pattern(dialect->groupConstant, [&](int) { EmitExpr(e); });
    else
        EmitExpr(e);
}

// Doubles the text quote the way Ident doubles the name quote: with the default quote, it's
// becomes 'it''s'.
QString Emitter::Literal(const QString& text) const
{
    const QChar q = QLatin1Char(dialect->stringQuote);
    return q + QString(text).replace(q, QString(2, q)) + q;
}

// Fills a pattern in one pass, so a %1 inside an argument's own text is not replaced again. A
// placeholder beyond the given arguments writes nothing, and a % not followed by 1 to 9 is copied.
// Looking at p[1] is fine on the last character, because it then reads the terminator.
QString Emitter::Spell(const char* pattern, std::initializer_list<QString> args) const
{
    QString r;
    const char* run = pattern;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            r += QLatin1String(run, p - run);
            if (size_t(p[1] - '1') < args.size())
                r += *(args.begin() + (p[1] - '1'));
            // The next run starts after the digit; the extra step of p together with the loop's
            // own skips both characters of the placeholder.
            run = p + 2;
            ++p;
        }
    }
    return r + QLatin1String(run);
}

// Writes `e` so that it yields a value of type `want`. Callers pass Unknown to have it written
// without a conversion.
void Emitter::As(const Expr& e, Type want)
{
    if (e.kind == Expr::NullLit && (want == Type::Number || want == Type::Text || want == Type::Date)) {
        // a target that types every expression must know what this NULL is
        Pattern(want == Type::Number ? dialect->typedNumber : want == Type::Text ? dialect->typedText : dialect->typedDate,
                [&](int) { Put("NULL"); });
        return;
    }
    const auto fn = ConversionOf(e.type, e.kind == Expr::Bind, want);
    if (!fn)
        return EmitExpr(e);
    Put(*fn);
    Put("(");
    EmitExpr(e);
    Put(")");
}

// Writes a value as its column may hold it; `operand` writes the bare value. The type conversion
// goes inside the size check, since the size applies to the converted text: a DATE stored in a
// VARCHAR2(60) column becomes ora_store_text(ora_date_char(value), 60, 0, label) with the standard
// function names.
template <class F>
void Emitter::Stored(const ColumnDef& c, const QString& table, Type got, bool bind, F operand)
{
    // A NUMBER column without a precision skips this and gets at most a plain conversion further
    // down.
    if (c.type == Type::Number && c.precision > 0) {
        // converts text by itself, under the session's numeric characters
        Put(Func::StoreNumber);
        Put("(");
        operand();
        Put(QStringLiteral(", %1, %2)").arg(c.precision).arg(c.scale));
        return;
    }
    const bool limited = c.type == Type::Text && c.size > 0;
    if (limited) {
        Put(Func::StoreText);
        Put("(");
    }
    const auto fn = ConversionOf(got, bind, c.type);
    if (fn) {
        Put(*fn);
        Put("(");
    }
    operand();
    if (fn)
        Put(")");
    if (limited) {
        // the column as ORA-12899 names it: "SCHEMA"."TABLE"."COLUMN"
        QString label;
        // The table name is split at its dots: table S.T and column C give "S"."T"."C", which is
        // then passed on as a text literal.
        for (const QString& part : table.split(QLatin1Char('.')))
            label += QLatin1Char('"') + part + QLatin1String("\".");
        label += QLatin1Char('"') + c.name + QLatin1Char('"');
        Put(QStringLiteral(", %1, %2, ").arg(c.size).arg(c.fixed ? 1 : 0));
        PutString(label);
        Put(")");
    }
}

// For values that exist as expressions, in VALUES lists and SET clauses. INSERT ... SELECT calls
// Stored directly, because there the value is just a column of the derived table.
void Emitter::Store(const Expr& e, const ColumnDef& c, const QString& table)
{
    Stored(c, table, e.type, e.kind == Expr::Bind, [&] { EmitExpr(e); });
}

// Writes a call whose arguments are converted as `conversions` says, one letter each: n number, d
// date, s text, anything else as written. The last letter goes on for the remaining arguments, so
// "sn" with three arguments means text, number, number.
void Emitter::Fn(Func f, const Expr& call, const char* conversions)
{
    Put(f);
    Put("(");
    size_t n = qstrlen(conversions);
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (i)
            Put(", ");
        // An empty string has no last letter to repeat, so each argument then gets 'x', no
        // conversion.
        char c = n ? conversions[std::min(i, n - 1)] : 'x';
        As(*call.args[i], c == 'n' ? Type::Number : c == 'd' ? Type::Date : c == 's' ? Type::Text : Type::Unknown);
    }
    Put(")");
}

namespace {

// n of a CHAR(n) column read as it is; 0 for anything else.
int FixedLength(const Expr& e)
{
    // The tests on source and column must come before the lookup below, which uses both to index
    // the column list. A ROWID is no CHAR column, whatever its column number says.
    if (e.kind != Expr::Name || !e.source || e.column < 0 || e.rowid)
        return 0;
    const ColumnDef& c = e.source->columns[size_t(e.column)];
    return c.fixed ? c.size : 0;
}

QString WithoutTrailingBlanks(const QString& s)
{
    // A text of blanks only becomes empty; callers that compare it with a CHAR(n) column pad it
    // again to n.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

} // namespace

// Oracle compares CHAR values and text literals blank-padded: the shorter one is padded with
// blanks to the longer one's length ('ab' = 'ab   '). A CHAR(n) column always holds n
// characters, so a literal beside it is padded to n and the comparison keeps its index; a
// bound value or any other text compares as it is.
bool Emitter::BlankPadded(const Expr& l, const char* op, const Expr& r)
{
    const int fl = FixedLength(l), fr = FixedLength(r);
    const bool ll = l.kind == Expr::StringLit, rl = r.kind == Expr::StringLit;
    // Nothing has been written when this returns false, so Compare can go on with the ordinary
    // form.
    if (!((fl || ll) && (fr || rl)))
        return false;
    auto side = [&](const Expr& e, bool literal, int fixed, int otherFixed) {
        if (literal) {
            // Stripping comes before padding: 'ab' with three blanks against a CHAR(3) column
            // becomes 'ab' with one. Padding alone would leave it five long, and it would never
            // equal a three-character value. Two literals are both just stripped.
            QString text = WithoutTrailingBlanks(e.text);
            if (otherFixed && text.size() < otherFixed)
                text += QString(otherFixed - text.size(), u' ');
            PutString(text);
        } else if (fixed && otherFixed && fixed != otherFixed) {
            // Two CHAR columns of different length are both trimmed, since neither can be padded
            // through its stored text. Columns of equal length are compared as they are.
            Put(Func::TrimBlanks);
            Put("(");
            EmitExpr(e);
            Put(", ' ')");
        } else {
            EmitExpr(e);
        }
    };
    Put("(");
    side(l, ll, fl, fr);
    Put(" ");
    Put(op);
    Put(" ");
    side(r, rl, fr, fl);
    Put(")");
    return true;
}

void Emitter::Compare(const Expr& l, const char* op, const Expr& r)
{
    // Must come first: blank padding replaces the whole comparison, and the conversions below know
    // nothing of CHAR lengths.
    if (BlankPadded(l, op, r))
        return;
    Type t = CompareType(l.type, r.type);
    // CompareType gives Unknown for text against a bind. Asking for Text instead makes As wrap the
    // bind, so that a number bound beside a text column is compared as Oracle's text of it.
    if (t == Type::Unknown && ((l.type == Type::Text && r.kind == Expr::Bind) || (r.type == Type::Text && l.kind == Expr::Bind)))
        t = Type::Text;
    Put("(");
    As(l, t);
    Put(" ");
    Put(op);
    Put(" ");
    As(r, t);
    Put(")");
}

// Writes a column as it must be named at this place in the query. The order of the tests matters:
// a ROWID does not use the column number, PRIOR reads the parent row, and remapped columns come
// from a derived table in which the original alias no longer exists.
void Emitter::ColumnRef(const Expr& e)
{
    const Source* s = e.source;
    if (e.rowid) {
        Pattern(dialect->rowIdText, [&](int) { PutIdent(s->emitAlias); });
        return;
    }
    // Only columns of the hierarchy's own table move to the parent row "_H"; a column of another
    // source under PRIOR keeps its usual name.
    if (inPrior_ && s == hierarchySource_) {
        Put("\"_H\".");
        PutIdent(s->columns[size_t(e.column)].name);
        return;
    }
    if (remap_) {
        // Filled by LimitedJoin: a column numbered 3 is written "_R"."_R3". A column that is not
        // in the map, such as one of a sub-query's own tables, is written the usual way.
        auto it = remap_->find({s, e.column});
        if (it != remap_->end()) {
            Put(QStringLiteral("\"_R\".\"_R%1\"").arg(it->second));
            return;
        }
    }
    if (!s->emitAlias.isEmpty()) {
        PutIdent(s->emitAlias);
        Put(".");
    }
    PutIdent(s->columns[size_t(e.column)].name);
}

void Emitter::FlattenConcat(const Expr& e, std::vector<const Expr*>& parts)
{
    // Left is visited before right, so a || b || c gives a, b, c in reading order, however the
    // tree is nested.
    if (e.kind == Expr::Binary && e.text == QLatin1String("||")) {
        FlattenConcat(*e.args[0], parts);
        FlattenConcat(*e.args[1], parts);
    } else {
        parts.push_back(&e);
    }
}

void Emitter::Arith(const Expr& e)
{
    const Expr& l = *e.args[0];
    const Expr& r = *e.args[1];
    const QString& op = e.text;
    // Only the second operand is converted, to `tb`; the first is written as it is. A caller with
    // a DATE therefore passes the date first.
    auto two = [&](Func fn, const Expr& a, const Expr& b, Type tb) {
        Put(fn);
        Put("(");
        EmitExpr(a);
        Put(", ");
        As(b, tb);
        Put(")");
    };
    if (op == QLatin1String("+")) {
        if (l.type == Type::Date)
            return two(Func::DateAdd, l, r, Type::Number);
        // The date moves to the front: 1 + d becomes the same call as d + 1.
        if (r.type == Type::Date)
            return two(Func::DateAdd, r, l, Type::Number);
        return two(Func::Add, l, r, Type::Unknown);
    }
    if (op == QLatin1String("-")) {
        if (l.type == Type::Date && r.type == Type::Date)
            return two(Func::DateDiff, l, r, Type::Date);
        // There is no call for a date minus a number: d - 7 is written as adding the negated 7,
        // with the conversion to a number inside the negation.
        if (l.type == Type::Date) {
            Put(Func::DateAdd);
            Put("(");
            EmitExpr(l);
            Put(", ");
            Put(Func::Neg);
            Put("(");
            As(r, Type::Number);
            Put("))");
            return;
        }
        // Something that is not a DATE minus a DATE: the left side is converted to a date, and the
        // result is a difference of dates.
        if (r.type == Type::Date) {
            Put(Func::DateDiff);
            Put("(");
            As(l, Type::Date);
            Put(", ");
            EmitExpr(r);
            Put(")");
            return;
        }
        return two(Func::Sub, l, r, Type::Unknown);
    }
    if (op == QLatin1String("*"))
        return two(Func::Mul, l, r, Type::Unknown);
    // EmitExpr sends only +, -, * and / here, so what is left is the division.
    return two(Func::Div, l, r, Type::Unknown);
}

namespace {

void Conjuncts(const Expr* e, std::vector<const Expr*>& out)
{
    if (!e)
        return;
    // Splits at the ANDs on top only. A LIKE under an OR or a NOT stays inside its part and is
    // never chosen for an index range.
    if (e->kind == Expr::Binary && e->text == QLatin1String("AND")) {
        Conjuncts(e->args[0].get(), out);
        Conjuncts(e->args[1].get(), out);
    } else {
        out.push_back(e);
    }
}

// Whether an expression holds a sub-query; `column` is set when it reads a column.
bool ReadsColumnOrQuery(const Expr& e, bool& column)
{
    // Stops at the first sub-query, so `column` may still be unset when the result is true. It is
    // meaningful only after a false result, and the caller must set it to false beforehand, as it
    // is never cleared here.
    if (e.sub)
        return true;
    if (e.kind == Expr::Name && e.source)
        column = true;
    for (const auto& a : e.args)
        if (a && ReadsColumnOrQuery(*a, column))
            return true;
    return false;
}

// A LIKE whose index range is worth writing: a text column of a table against a pattern that
// the engine cannot use by itself (anything but a literal) and that holds no sub-query (it is
// written three times). `reads` tells whether the pattern reads a column.
bool LikeRangeCandidate(const Expr& e, bool& reads)
{
    if (e.kind != Expr::Like || e.negated)
        return false;
    const Expr& subject = *e.args[0];
    // The range is written on the bare column, so the subject must be a text column of a real
    // table: a computed value or an inline view's column is not taken.
    if (subject.kind != Expr::Name || !subject.source || !subject.source->isTable || subject.rowid ||
        subject.column < 0 || subject.type != Type::Text)
        return false;
    const Expr& pattern = *e.args[1];
    if (pattern.kind == Expr::StringLit || pattern.kind == Expr::NullLit)
        return false;
    // An ESCAPE has to be a literal of exactly one character; a bound or computed one gets no
    // range.
    if (e.args.size() > 2 && (e.args[2]->kind != Expr::StringLit || e.args[2]->text.size() != 1))
        return false;
    reads = false;
    return !ReadsColumnOrQuery(pattern, reads);
}

// A grouped (or DISTINCT) query block without a limit of its own whose results hold a sub-query.
bool GroupedWithSubqueries(const Query& q)
{
    // The kind is tested first because a set operation has two sides instead of a block to look
    // into.
    if (q.kind != Query::Select || q.block->rownumLimit || !(q.block->aggregate || q.block->distinct))
        return false;
    for (const auto& it : q.block->items)
        if (bool column = false; it.expr && ReadsColumnOrQuery(*it.expr, column))
            return true;
    return false;
}

} // namespace

void Emitter::ChooseLikeRanges(const Block& b)
{
    if (!planRewrites)
        return;
    // The conditions of WHERE and of each ON are gathered in one list, so a column gets at most
    // one range in the whole block, wherever its LIKEs stand.
    std::vector<const Expr*> conditions;
    Conjuncts(b.where.get(), conditions);
    for (const auto& f : b.from)
        Conjuncts(f.on.get(), conditions);
    ChooseLikeRanges(conditions);
}

void Emitter::ChooseLikeRanges(const Expr* condition)
{
    if (!planRewrites)
        return;
    std::vector<const Expr*> conditions;
    Conjuncts(condition, conditions);
    ChooseLikeRanges(conditions);
}

// Keeps one LIKE per column. The first one wins, unless a later pattern reads a column and the
// kept one does not: of NAME LIKE :1 AND NAME LIKE P.PREFIX || '%', the second gets the range, as
// it can drive a join through the index.
void Emitter::ChooseLikeRanges(const std::vector<const Expr*>& conditions)
{
    std::map<ColumnKey, std::pair<const Expr*, bool>> chosen;
    for (const Expr* c : conditions) {
        bool reads = false;
        if (!LikeRangeCandidate(*c, reads))
            continue;
        const ColumnKey key{c->args[0]->source, c->args[0]->column};
        auto it = chosen.find(key);
        if (it == chosen.end())
            chosen.emplace(key, std::make_pair(c, reads));
        else if (reads && !it->second.second)
            it->second = {c, reads};
    }
    // Chosen expressions are remembered by address, so the tree must stay in place until EmitExpr
    // has written them.
    for (const auto& [key, like] : chosen)
        likeRanges_.insert(like.first);
}

// " AND col >= like_low(pattern) AND col < like_high(pattern)" of a chosen LIKE.
void Emitter::LikeRange(const Expr& e)
{
    // A chosen pattern holds no sub-query, so the return value needs no look here and `join`
    // reliably tells whether the pattern reads a column.
    bool join = false;
    ReadsColumnOrQuery(*e.args[1], join);
    for (const auto& side : {std::pair(" >= ", Func::LikeLow), std::pair(" < ", Func::LikeHigh)}) {
        // plain names: clang before 16 lets no lambda capture a structured binding
        const char* const op = side.first;
        const Func bound = side.second;
        Put(" AND ");
        // The lower bound is inclusive and the upper one exclusive. Only the upper bound of a
        // prefix join goes through joinRangeBound; the others are written plainly.
        Pattern(join && bound == Func::LikeHigh ? dialect->joinRangeBound : "%1", [&](int) {
            EmitExpr(*e.args[0]);
            Put(op);
            Put(bound);
            Put("(");
            As(*e.args[1], Type::Text);
            if (e.args.size() > 2) {
                Put(", ");
                As(*e.args[2], Type::Text);
            }
            Put(")");
            Put(dialect->codePointOrder);
        });
    }
}

namespace {

// The same expression written twice (a GROUP BY expression and its use in the select list).
bool SameExpr(const Expr& a, const Expr& b)
{
    // The same node is equal to itself, whatever it holds. Two different nodes with a sub-query or
    // an OVER clause count as different, even when they read alike.
    if (&a == &b)
        return true;
    if (a.kind != b.kind || a.text != b.text || a.args.size() != b.args.size() || a.distinct != b.distinct ||
        a.sub || b.sub || a.over || b.over)
        return false;
    switch (a.kind) {
    // A column is identified by the source it was resolved to: columns of the same name in two
    // tables differ.
    case Expr::Name: return a.source == b.source && a.column == b.column && a.rowid == b.rowid;
    case Expr::Bind: return a.bindIndex == b.bindIndex;
    case Expr::Call:
        if (a.parts != b.parts)
            return false;
        break;
    default: break;
    }
    // Arguments may be null: two missing ones match, a missing one and a present one do not.
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!a.args[i] != !b.args[i] || (a.args[i] && !SameExpr(*a.args[i], *b.args[i])))
            return false;
    return true;
}

// Without a list nothing is left out, which is the state outside grouping sets. The comparison is
// by shape, because the select list holds other nodes than GROUP BY does.
bool LeftOut(const std::vector<const Expr*>* off, const Expr& e)
{
    if (!off)
        return false;
    for (const Expr* x : *off)
        if (SameExpr(*x, e))
            return true;
    return false;
}

bool ReadsSource(const Query& q, const std::set<const Source*>& sources);

// Whether an expression reads a column of one of `sources`, in its sub-queries too.
bool ReadsSource(const Expr& e, const std::set<const Source*>& sources)
{
    // Sources are compared by address, so a sub-query's own use of the same table does not count
    // as reading the outer one.
    if (e.kind == Expr::Name && e.source && sources.count(e.source))
        return true;
    for (const auto& a : e.args)
        if (a && ReadsSource(*a, sources))
            return true;
    if (e.sub && ReadsSource(*e.sub, sources))
        return true;
    if (e.over) {
        for (const auto& x : e.over->partition)
            if (ReadsSource(*x, sources))
                return true;
        for (const auto& o : e.over->order)
            if (ReadsSource(*o.expr, sources))
                return true;
    }
    return false;
}

bool ReadsSource(const Query& q, const std::set<const Source*>& sources)
{
    for (const auto& w : q.with)
        if (ReadsSource(*w.query, sources))
            return true;
    for (const auto& o : q.orderBy)
        if (ReadsSource(*o.expr, sources))
            return true;
    if (q.left && ReadsSource(*q.left, sources))
        return true;
    if (q.right && ReadsSource(*q.right, sources))
        return true;
    // A set operation has no block of its own; its two sides were searched above.
    if (!q.block)
        return false;
    const Block& b = *q.block;
    const auto reads = [&](const ExprP& e) { return e && ReadsSource(*e, sources); };
    for (const auto& it : b.items)
        if (reads(it.expr))
            return true;
    for (const auto& f : b.from)
        if (reads(f.on) || (f.ref.sub && ReadsSource(*f.ref.sub, sources)))
            return true;
    for (const auto& g : b.groupBy)
        if (reads(g))
            return true;
    return reads(b.where) || reads(b.having) || reads(b.startWith) || reads(b.connectBy);
}

template <class F>
void EachAggregate(const Expr& e, F&& f)
{
    // The search ends at an aggregate, whose arguments are not searched for others. An analytic
    // call is not reported itself, but its arguments are still searched, since SUM(SUM(X)) OVER ()
    // holds a plain aggregate.
    if (e.kind == Expr::Call && e.func && e.func->aggregate && !e.over) {
        f(e);
        return;
    }
    for (const auto& a : e.args)
        if (a)
            EachAggregate(*a, f);
}

} // namespace

// The sub-queries a grouped block sums that read its own rows (SUM((SELECT ... WHERE x = T.c))):
// each is computed once per row before grouping, and where the target reads them from a LATERAL
// derived table its planner may compute each once per distinct correlation instead. Only a
// sub-query that is the whole argument of its aggregate: one under a CASE or a function might
// not have been evaluated at all.
std::vector<const Expr*> Emitter::SummedSubqueries(const Block& b) const
{
    std::vector<const Expr*> found;
    // Limited blocks, hierarchies and grouping sets are written by other paths or in several
    // parts, where a single derived table after FROM would not fit.
    if (!planRewrites || !dialect->lateral || !b.aggregate || b.rownumLimit || b.connectBy || !b.groupingSets.empty())
        return found;
    std::set<const Source*> sources;
    for (const auto& f : b.from)
        if (f.ref.kind != TableRef::Dual)
            sources.insert(f.ref.source.get());
    for (const auto& it : b.items) {
        if (!it.expr)
            continue;
        EachAggregate(*it.expr, [&](const Expr& call) {
            // A sub-query that reads none of the block's own tables is left where it is: its value
            // does not change from row to row.
            for (const auto& a : call.args)
                if (a && a->kind == Expr::Subquery && a->sub && ReadsSource(*a->sub, sources))
                    found.push_back(a.get());
        });
    }
    return found;
}

// Writes the value of GROUPING(x): 1 in a part of the union whose set leaves x out, else 0.
// Outside grouping sets groupingOff_ is null, which gives 0.
void Emitter::Grouping(const Expr& x)
{
    Put(LeftOut(groupingOff_, x) ? "1" : "0");
}

void Emitter::Over(const Window& w)
{
    Put(" OVER (");
    if (!w.partition.empty()) {
        Put("PARTITION BY ");
        for (size_t i = 0; i < w.partition.size(); ++i) {
            if (i)
                Put(", ");
            EmitExpr(*w.partition[i]);
        }
    }
    if (!w.order.empty()) {
        Put(w.partition.empty() ? "ORDER BY " : " ORDER BY ");
        for (size_t i = 0; i < w.order.size(); ++i) {
            if (i)
                Put(", ");
            OrderTerm(w.order[i], QString());
        }
    }
    // Without a frame in the source none is written, and the target's default frame applies.
    if (!w.unit.isEmpty()) {
        auto bound = [&](Window::Bound b, const QString& offset) {
            switch (b) {
            case Window::UnboundedPreceding: Put("UNBOUNDED PRECEDING"); break;
            case Window::Preceding: Put(offset); Put(" PRECEDING"); break;
            case Window::CurrentRow: Put("CURRENT ROW"); break;
            case Window::Following: Put(offset); Put(" FOLLOWING"); break;
            case Window::UnboundedFollowing: Put("UNBOUNDED FOLLOWING"); break;
            }
        };
        Put(w.unit == QLatin1String("ROWS") ? " ROWS " : " RANGE ");
        // The short form names only a start; the end is written only together with BETWEEN.
        if (w.between)
            Put("BETWEEN ");
        bound(w.start, w.startOffset);
        if (w.between) {
            Put(" AND ");
            bound(w.end, w.endOffset);
        }
    }
    Put(")");
}

// Writes SYS_CONNECT_BY_PATH for the part of the recursive query at hand. With '/' as separator,
// the root A starts with '/A', its child B appends to the parent's text and gets '/A/B', and the
// outer query just reads the finished column "_P1".
void Emitter::ConnectByPath(const Expr& call)
{
    const QString column = QStringLiteral("\"_P%1\"").arg(call.pathIndex);
    switch (hierarchyPart_) {
    case HierarchyPart::Anchor:
        Put(Func::Concat);
        Put("(");
        As(*call.args[1], Type::Text);
        Put(", ");
        As(*call.args[0], Type::Text);
        Put(")");
        return;
    case HierarchyPart::Recursive:
        Put(Func::Concat);
        Put("(\"_H\"." + column + ", ");
        As(*call.args[1], Type::Text);
        Put(", ");
        As(*call.args[0], Type::Text);
        Put(")");
        return;
    default:
        PutIdent(hierarchySource_->emitAlias);
        Put("." + column);
        return;
    }
}

void Emitter::EmitExpr(const Expr& e)
{
    // Comes before the switch, so a left-out grouping expression turns into NULL at whatever depth
    // it stands: in the part for the set (A) of ROLLUP(A, B), both B and the B inside a larger
    // expression are written NULL.
    if (groupingOff_ && LeftOut(groupingOff_, e)) {
        Put("NULL");
        return;
    }
    switch (e.kind) {
    case Expr::NumberLit: Put(e.text); return;
    case Expr::StringLit: PutString(e.text); return;
    case Expr::DateLit: Pattern(dialect->dateLiteral, [&](int) { PutString(e.text); }); return;
    case Expr::NullLit: Put("NULL"); return;
    case Expr::Bind: Pattern(dialect->bind, [&](int) { Put(QString::number(e.bindIndex)); }); return;
    case Expr::Name:
        ColumnRef(e);
        return;
    case Expr::Call:
        if (e.routine) {
            const auto argument = [&](size_t i) {
                // Arguments are converted to the types the routine declares, so a text given for a
                // NUMBER parameter arrives as a number. Declared types not listed here leave the
                // argument as it is.
                Type t = Type::Unknown;
                switch (e.routine->args[i]) {
                case SqlType::Number: t = Type::Number; break;
                case SqlType::Varchar2: t = Type::Text; break;
                case SqlType::Date: t = Type::Date; break;
                case SqlType::Any:
                    // a target of typed functions takes such an argument as text
                    if (dialect->schemaNames)
                        t = Type::Text;
                    break;
                default: break;
                }
                As(*e.args[i], t);
            };
            // A routine with a known body is replaced by that body instead of being called. The
            // lookup is by the name in capitals.
            if (planRewrites && routineBodies) {
                if (const auto it = routineBodies->find(e.routine->name.toUpper()); it != routineBodies->end()) {
                    const QByteArray body = it->second.toLatin1();
                    // Placeholders count from 1 and arguments from 0. A parameter that the call
                    // does not pass becomes NULL, and one the body names twice has its argument
                    // written twice.
                    Pattern(body.constData(), [&](int k) {
                        if (size_t(k) <= e.args.size())
                            argument(size_t(k) - 1);
                        else
                            Put("NULL");
                    });
                    return;
                }
            }
            Put(dialect->schemaNames ? TableName(e.routine->name, false) : RoutineSqlName(e.routine->name));
            Put("(");
            for (size_t i = 0; i < e.args.size(); ++i) {
                if (i)
                    Put(", ");
                argument(i);
            }
            Put(")");
            return;
        }
        if (groupingOff_ && e.func->aggregate && !e.over && e.parts[0] != QLatin1String("GROUPING")) {
            // an aggregate reads the rows of its group as they are
            const auto* saved = groupingOff_;
            // SUM(B) in a set that leaves B out must still add the real values of B, not NULLs.
            // GROUPING is excluded from this branch because it needs the list to answer.
            groupingOff_ = nullptr;
            e.func->build(*this, e);
            groupingOff_ = saved;
            return;
        }
        if (e.type == Type::Bool) {
            Pattern(dialect->condition, [&](int) { e.func->build(*this, e); });
            return;
        }
        e.func->build(*this, e);
        return;
    case Expr::Star: Put("*"); return;
    case Expr::Unary:
        if (e.text == QLatin1String("NOT")) {
            Put("(NOT ");
            EmitExpr(*e.args[0]);
            Put(")");
        } else if (e.text == QLatin1String("PRIOR")) {
            // Only the recursive part has a parent row to read. The old value is put back so that
            // columns after the PRIOR operand refer to the current row again.
            const bool saved = inPrior_;
            inPrior_ = hierarchyPart_ == HierarchyPart::Recursive;
            EmitExpr(*e.args[0]);
            inPrior_ = saved;
        } else if (e.text == QLatin1String("+")) {
            EmitExpr(*e.args[0]);
        } else if (e.args[0]->kind == Expr::NumberLit) {
            // A negative literal stays a constant instead of becoming a function call, and its
            // parentheses keep the sign apart from an operator before it.
            Put("(-");
            Put(e.args[0]->text);
            Put(")");
        } else {
            Put(Func::Neg);
            Put("(");
            EmitExpr(*e.args[0]);
            Put(")");
        }
        return;
    case Expr::Binary: {
        const QString& op = e.text;
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            // The parentheses carry the grouping of the tree, so the target's own precedence of
            // AND and OR plays no part.
            Put("(");
            EmitExpr(*e.args[0]);
            Put(op == QLatin1String("AND") ? " AND " : " OR ");
            EmitExpr(*e.args[1]);
            Put(")");
        } else if (op == QLatin1String("||")) {
            std::vector<const Expr*> parts;
            FlattenConcat(e, parts);
            // a chain longer than the target takes arguments nests: concat(concat(...), ...)
            const size_t kArgs = size_t(dialect->maxArguments);
            // The first call takes kArgs parts, and each further one takes kArgs - 1, because its
            // first argument is the call inside it. With room for 5, a chain of 12 needs 3 calls,
            // taking 5, 4 and 3 parts. The target must accept at least 2 arguments, or n would
            // never shrink.
            size_t groups = 1;
            for (size_t n = parts.size(); n > kArgs; n -= kArgs - 1)
                ++groups;
            // The calls are opened up front, since the innermost one, written last here, holds the
            // first parts.
            for (size_t g = 0; g < groups; ++g) {
                Put(Func::Concat);
                Put("(");
            }
            size_t room = kArgs;
            for (size_t i = 0; i < parts.size(); ++i) {
                // The full inner call is closed and becomes the first argument of the one around
                // it, which leaves one place less for parts.
                if (room == 0) {
                    Put("), ");
                    room = kArgs - 1;
                } else if (i) {
                    Put(", ");
                }
                As(*parts[i], Type::Text);
                --room;
            }
            Put(")");
        } else if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
                   op == QLatin1String("/")) {
            Arith(e);
        } else {
            // The byte array has to outlive the call, because Compare gets only a pointer into it.
            QByteArray o = op.toLatin1();
            Compare(*e.args[0], o.constData(), *e.args[1]);
        }
        return;
    }
    case Expr::IsNull:
        Put("(");
        EmitExpr(*e.args[0]);
        Put(e.negated ? " IS NOT NULL)" : " IS NULL)");
        return;
    case Expr::Like: {
        const bool range = likeRanges_.count(&e) > 0;
        Put("(");
        // The OR needs parentheses of its own so that the bounds apply to both of its sides:
        // ((exact OR col LIKE p) AND col >= low AND col < high). They are closed under the same
        // condition below.
        if (range && dialect->likeExact) {
            Put("(");
            Pattern(dialect->likeExact, [&](int) {
                As(*e.args[1], Type::Text);
                if (e.args.size() > 2) {
                    Put(", ");
                    As(*e.args[2], Type::Text);
                }
            });
            Put(" OR ");
        }
        As(*e.args[0], Type::Text);
        Put(e.negated ? " NOT LIKE " : " LIKE ");
        As(*e.args[1], Type::Text);
        if (e.args.size() > 2) {
            Put(" ESCAPE ");
            As(*e.args[2], Type::Text);
        } else {
            Put(dialect->likeNoEscape);
        }
        if (range && dialect->likeExact)
            Put(")");
        if (range)
            LikeRange(e);
        Put(")");
        return;
    }
    case Expr::InList: {
        // One type is found for the subject and the whole list: in X IN (1, '2') it is Number, so
        // the '2' is converted to a number too.
        Type t = e.args[0]->type;
        for (size_t i = 1; i < e.args.size(); ++i)
            t = CompareType(t, e.args[i]->type);
        if (t != Type::Number && t != Type::Date)
            t = Type::Unknown;
        const int fixed = FixedLength(*e.args[0]);
        Put("(");
        As(*e.args[0], t);
        Put(e.negated ? " NOT IN (" : " IN (");
        for (size_t i = 1; i < e.args.size(); ++i) {
            if (i > 1)
                Put(", ");
            const Expr& x = *e.args[i];
            // For a CHAR(3) column, 'ab' is written with one blank behind it and 'x' with two. A
            // literal of more than 3 characters after stripping stays as it is.
            if (fixed && x.kind == Expr::StringLit) {
                // blank-padded, as CHAR compares with a literal
                QString text = WithoutTrailingBlanks(x.text);
                PutString(text.size() < fixed ? text + QString(fixed - text.size(), u' ') : text);
            } else {
                As(x, t);
            }
        }
        Put("))");
        return;
    }
    case Expr::InQuery: {
        // Uses the type of the sub-query's first output column, so the sub-query must have its
        // columns worked out by now.
        Type t = CompareType(e.args[0]->type, e.sub->columns[0].type);
        Put("(");
        As(*e.args[0], t);
        Put(e.negated ? " NOT IN (" : " IN (");
        EmitQuery(*e.sub);
        Put("))");
        return;
    }
    case Expr::Between: {
        // One type serves the three operands, so both bounds are compared by the same rules: a
        // text subject with one number among its bounds is compared as a number throughout.
        Type t = CompareType(CompareType(e.args[0]->type, e.args[1]->type), e.args[2]->type);
        Put("(");
        As(*e.args[0], t);
        Put(e.negated ? " NOT BETWEEN " : " BETWEEN ");
        As(*e.args[1], t);
        Put(" AND ");
        As(*e.args[2], t);
        Put(")");
        return;
    }
    case Expr::Exists:
        Put("EXISTS (");
        EmitQuery(*e.sub);
        Put(")");
        return;
    case Expr::Subquery:
        // While EmitBlock writes the select list, a sub-query it moved to the derived table is
        // replaced by that table's column.
        if (auto it = lateralRefs_.find(&e); it != lateralRefs_.end()) {
            Put(it->second);
            return;
        }
        Put("(");
        EmitQuery(*e.sub);
        Put(")");
        return;
    case Expr::Case: {
        // The arguments are the operand if any, then pairs of WHEN and THEN, then ELSE if any.
        // With an operand, two pairs and ELSE there are six: the loop starts at 1, ends at 5 and
        // handles the pairs (1, 2) and (3, 4), and the last one is ELSE.
        size_t i = e.hasOperand ? 1 : 0;
        size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        Put("CASE");
        for (; i < end; i += 2) {
            Put(" WHEN ");
            // CASE x WHEN y is written as CASE WHEN x = y, so that each comparison gets its own
            // conversion and blank padding. The operand is written once per WHEN.
            if (e.hasOperand)
                Compare(*e.args[0], "=", *e.args[i]);
            else
                EmitExpr(*e.args[i]);
            Put(" THEN ");
            // Each branch is brought to the type of the whole CASE, so that its results do not
            // differ in type from row to row.
            As(*e.args[i + 1], e.type);
        }
        if (e.hasElse) {
            Put(" ELSE ");
            As(*e.args.back(), e.type);
        }
        Put(" END");
        return;
    }
    case Expr::RowNum: Put(dialect->rowNumber); return;
    case Expr::Level:
        // The roots have level 1, each recursive step adds 1 to the parent's, and the outer query
        // reads the stored column.
        switch (hierarchyPart_) {
        case HierarchyPart::Anchor: Put("1"); return;
        case HierarchyPart::Recursive: Put("(\"_H\".\"_LEVEL\" + 1)"); return;
        default:
            PutIdent(hierarchySource_->emitAlias);
            Put(".\"_LEVEL\"");
            return;
        }
    case Expr::SysDate:
        Put(Func::SysDate);
        Put("()");
        return;
    case Expr::User:
        Put(Func::User);
        Put("()");
        return;
    }
}

void Emitter::Limit(const Expr& e)
{
    // A literal count is written bare. Another count is first converted to a number and then goes
    // through limitCount.
    Pattern(dialect->limit, [&](int) {
        if (e.kind == Expr::NumberLit)
            Put(e.text);
        else
            Pattern(dialect->limitCount, [&](int) { As(e, Type::Number); });
    });
}

void Emitter::OrderTerm(const OrderItem& o, const QString& ref)
{
    // Text given in `ref` wins, for callers that sort by a column of a derived table. Otherwise a
    // select-list position is written as its number, and what remains as the expression itself.
    if (!ref.isEmpty())
        Put(ref);
    else if (o.expr->outputRef)
        Put(QString::number(o.expr->outputRef));
    else
        EmitExpr(*o.expr);
    if (o.desc)
        Put(" DESC");
    // Oracle puts NULLs last in ascending and first in descending order; SQLite the other way
    int nulls = o.nulls ? o.nulls : (o.desc ? 1 : 2);
    // The code is 1 for NULLs first and 2 for last; 0 means the query did not say, and becomes 1
    // for a descending and 2 for an ascending term. Writing it out each time keeps the result
    // independent of the target's default.
    Put(nulls == 1 ? dialect->nullsFirst : dialect->nullsLast);
}

void Emitter::SourceRef(const TableRef& r)
{
    const Source& s = *r.source;
    switch (r.kind) {
    case TableRef::Table:
        PutTable(s);
        return;
    case TableRef::Dual:
        Put(dialect->dual);
        Put(" AS ");
        PutIdent(s.emitAlias);
        return;
    case TableRef::Subquery:
        Put("(");
        EmitQuery(*r.sub);
        // Applies to inline views only; the target is kept from working their sub-queries into the
        // outer query.
        if (planRewrites && GroupedWithSubqueries(*r.sub))
            Put(dialect->standApart);
        Put(") AS ");
        PutIdent(s.emitAlias);
        return;
    }
}

void Emitter::From(const Block& b, bool limitSource)
{
    // FROM stays when a limit has to be applied to the row, or when something refers to DUAL by
    // its alias.
    if (b.from.size() == 1 && b.from[0].ref.kind == TableRef::Dual && !limitSource && !b.from[0].ref.source->referenced)
        return;  // SELECT ... FROM DUAL needs no FROM at all
    Put(" FROM ");
    for (const auto& f : b.from) {
        switch (f.join) {
        case FromItem::First: break;
        case FromItem::Comma: Put(dialect->comma); break;
        case FromItem::Inner: Put(" JOIN "); break;
        case FromItem::Left: Put(" LEFT JOIN "); break;
        case FromItem::Right: Put(" RIGHT JOIN "); break;
        case FromItem::Full: Put(" FULL JOIN "); break;
        case FromItem::Cross: Put(" CROSS JOIN "); break;
        }
        // Reached with a single source only, as EmitBlock sends limited joins to LimitedJoin. The
        // WHERE moves inside with the limit, so the limit counts filtered rows, and the wrapper
        // takes the source's alias so that columns outside still resolve.
        if (limitSource) {
            // the ROWNUM limit counts the rows of the source before grouping, as Oracle does
            Put("(SELECT * FROM ");
            SourceRef(f.ref);
            if (b.where) {
                Put(" WHERE ");
                EmitExpr(*b.where);
            }
            Limit(*b.rownumLimit);
            Put(") AS ");
            PutIdent(f.ref.source->emitAlias);
        } else {
            SourceRef(f.ref);
        }
        if (f.on) {
            Put(" ON ");
            EmitExpr(*f.on);
        }
    }
}

void Emitter::Items(const Block& b, const std::vector<QString>* names, bool positional)
{
    // Counts output columns, not select items: a star item stands for several.
    size_t n = 0;
    const bool typed = typedItems_;
    typedItems_ = false;  // the sub-queries of the items are on their own
    for (const auto& it : b.items) {
        for (const auto& o : it.outs) {
            if (n)
                Put(", ");
            const auto item = [&] {
                if (it.star) {
                    // A star has no expression per column, so a name is made up for each one;
                    // ColumnRef then applies the same aliases and remapping as for written
                    // columns.
                    Expr ref(Expr::Name, {});
                    ref.source = o.source;
                    ref.column = o.column;
                    ColumnRef(ref);
                } else {
                    EmitExpr(*it.expr);
                }
            };
            // Outputs of other types have no pattern and are written without one.
            if (typed && (o.type == Type::Number || o.type == Type::Text || o.type == Type::Date))
                Pattern(o.type == Type::Number ? dialect->typedNumber
                        : o.type == Type::Text ? dialect->typedText
                                               : dialect->typedDate,
                        [&](int) { item(); });
            else
                item();
            Put(" AS ");
            // Positional names "_C1", "_C2" let an outer query refer to columns without minding
            // duplicate or missing names.
            if (positional)
                Put(QStringLiteral("\"_C%1\"").arg(n + 1));
            else
                PutIdent(names && n < names->size() ? (*names)[n] : o.name);
            ++n;
        }
    }
}

void Emitter::GroupHavingOrder(const Block& b, const std::vector<OrderItem>& orderBy)
{
    if (!b.groupBy.empty()) {
        Put(" GROUP BY ");
        for (size_t i = 0; i < b.groupBy.size(); ++i) {
            if (i)
                Put(", ");
            GroupTerm(*b.groupBy[i]);
        }
    }
    if (b.having) {
        Put(" HAVING ");
        EmitExpr(*b.having);
    }
    if (!orderBy.empty()) {
        Put(" ORDER BY ");
        for (size_t i = 0; i < orderBy.size(); ++i) {
            if (i)
                Put(", ");
            OrderTerm(orderBy[i], QString());
        }
    }
}

void Emitter::EmitBlock(const Block& b, const std::vector<OrderItem>& orderBy, const std::vector<QString>* names,
                        bool siblings)
{
    // Taken and cleared at once: only this block may continue the open WITH list. A sub-query met
    // later would otherwise put a comma where no WITH is open.
    const bool withOpen = withOpen_;
    withOpen_ = false;
    // The special shapes come first, and each writes the whole block. What is left below is a
    // plain SELECT, with or without a limit.
    if (b.connectBy && hierarchyPart_ == HierarchyPart::None)
        return Hierarchy(b, orderBy, names, siblings, withOpen);
    if (!b.groupingSets.empty() && !groupingOff_)
        return GroupingSets(b, orderBy, names);
    ChooseLikeRanges(b);
    // With grouping or DISTINCT the limit belongs to the source rows: COUNT(*) with ROWNUM <= 10
    // over 500 rows is 10. A limit after grouping would keep the single result row and show 500.
    bool limitSource = b.rownumLimit && (b.aggregate || b.distinct);
    if (limitSource && b.from.size() != 1)
        return LimitedJoin(b, orderBy, names);
    // SELECT A FROM T WHERE ROWNUM <= 5 ORDER BY B becomes an outer SELECT "_C1" AS "A", sorted by
    // "_O1", over an inner query that yields A as "_C1" and B as "_O1" and is limited to 5 rows.
    if (b.rownumLimit && !limitSource && !orderBy.empty()) {
        // Oracle numbers the rows before sorting them: limit first, sort the kept rows after
        Put("SELECT ");
        size_t n = 0;
        for (const auto& it : b.items)
            for (const auto& o : it.outs) {
                if (n)
                    Put(", ");
                Put(QStringLiteral("\"_C%1\" AS ").arg(n + 1));
                PutIdent(names && n < names->size() ? (*names)[n] : o.name);
                ++n;
            }
        Put(" FROM (SELECT ");
        Items(b, nullptr, true);
        // Sort expressions must be computed inside, where the tables are visible. They are
        // numbered by their place in ORDER BY; one that is a select-list position already has its
        // "_C" column.
        for (size_t i = 0; i < orderBy.size(); ++i) {
            if (orderBy[i].expr->outputRef)
                continue;
            Put(", ");
            EmitExpr(*orderBy[i].expr);
            Put(QStringLiteral(" AS \"_O%1\"").arg(i + 1));
        }
        From(b, false);
        if (b.where) {
            Put(" WHERE ");
            EmitExpr(*b.where);
        }
        Limit(*b.rownumLimit);
        Put(")");
        Put(dialect->derivedAlias);
        Put(" ORDER BY ");
        for (size_t i = 0; i < orderBy.size(); ++i) {
            if (i)
                Put(", ");
            int ref = orderBy[i].expr->outputRef;
            OrderTerm(orderBy[i], ref ? QStringLiteral("\"_C%1\"").arg(ref) : QStringLiteral("\"_O%1\"").arg(i + 1));
        }
        return;
    }
    // In the limited form the tables sit in a derived table, so no sub-queries are moved there.
    const std::vector<const Expr*> summed = limitSource ? std::vector<const Expr*>{} : SummedSubqueries(b);
    // The counter goes up with each use, so a nested block with a derived table of its own gets
    // another alias.
    const QString lateral = summed.empty() ? QString() : QStringLiteral("_L%1").arg(++lateralCount_);
    // The first sub-query of the first such block is read as "_L1"."_S1". The entries must exist
    // before Items runs.
    for (size_t i = 0; i < summed.size(); ++i)
        lateralRefs_[summed[i]] = Ident(lateral) + QLatin1Char('.') + Ident(QStringLiteral("_S%1").arg(i + 1));
    Put(b.distinct ? "SELECT DISTINCT " : "SELECT ");
    Items(b, names, false);
    From(b, limitSource);
    if (!summed.empty()) {
        // Removed before the derived table is written: with the entries still there, its select
        // list would refer to itself instead of holding the sub-queries.
        for (const Expr* e : summed)
            lateralRefs_.erase(e);
        // Stands after the last table of FROM and before WHERE, so its sub-queries can read the
        // tables named before it. The same list order is used as for the names "_S1", "_S2" above.
        Pattern(dialect->lateral, [&](int k) {
            if (k == 2) {
                PutIdent(lateral);
                return;
            }
            for (size_t i = 0; i < summed.size(); ++i) {
                if (i)
                    Put(", ");
                EmitExpr(*summed[i]);
                Put(" AS ");
                PutIdent(QStringLiteral("_S%1").arg(i + 1));
            }
        });
    }
    // In the limited form From has already written the condition inside the derived table.
    if (b.where && !limitSource) {
        Put(" WHERE ");
        EmitExpr(*b.where);
    }
    GroupHavingOrder(b, orderBy);
    if (b.rownumLimit && !limitSource)
        Limit(*b.rownumLimit);
}

// GROUP BY ROLLUP/CUBE: one grouping per set, the expressions a set leaves out written as NULL,
// the groupings put together with UNION ALL and sorted as a whole.
void Emitter::GroupingSets(const Block& b, const std::vector<OrderItem>& orderBy, const std::vector<QString>* names)
{
    // A sort over the whole union can name only its output columns, so each ORDER BY term is
    // turned into a position here, before anything is written.
    std::vector<QString> refs;
    for (const auto& o : orderBy) {
        int ref = o.expr->outputRef;
        // Looks for the sort expression in the select list. n counts the outputs of the items
        // passed, so after a star of three columns the next item is position 4.
        for (size_t i = 0, n = 0; !ref && i < b.items.size(); ++i) {
            if (b.items[i].expr && SameExpr(*b.items[i].expr, *o.expr))
                ref = int(n) + 1;
            n += b.items[i].outs.size();
        }
        if (!ref)
            throw EDatabaseError(QStringLiteral("ORA-03001: unimplemented feature: ORDER BY of a ROLLUP or CUBE query by "
                                                "an expression not in its select list is not supported (line %1, column %2)")
                                     .arg(o.expr->pos.line)
                                     .arg(o.expr->pos.column));
        refs.push_back(QString::number(ref));
    }
    // The wrapper is needed only for sorting, so that ORDER BY applies to the union and not to its
    // last part.
    if (!orderBy.empty())
        Put("SELECT * FROM (");
    std::vector<const Expr*> off;
    // Works out what each part leaves out: for the sets (A, B), (A) and (), `off` is empty, then
    // B, then A and B.
    for (size_t k = 0; k < b.groupingSets.size(); ++k) {
        const auto& set = b.groupingSets[k];
        off.clear();
        for (const Expr* g : b.groupingExprs)
            if (std::none_of(set.begin(), set.end(), [&](const Expr* x) { return SameExpr(*x, *g); }))
                off.push_back(g);
        if (k)
            Put(" UNION ALL ");
        likeRanges_.clear();
        ChooseLikeRanges(b);
        Put(b.distinct ? "SELECT DISTINCT " : "SELECT ");
        groupingOff_ = &off;  // only the results and HAVING see the left-out expressions as NULL
        // The first part gives a union its column names, so `names` goes to that part alone.
        Items(b, k == 0 ? names : nullptr, false);
        groupingOff_ = nullptr;
        From(b, false);
        if (b.where) {
            Put(" WHERE ");
            EmitExpr(*b.where);
        }
        // The empty set has no GROUP BY, so its aggregates run over all the rows: the grand total.
        if (!set.empty()) {
            Put(" GROUP BY ");
            for (size_t i = 0; i < set.size(); ++i) {
                if (i)
                    Put(", ");
                GroupTerm(*set[i]);
            }
        }
        groupingOff_ = &off;
        if (b.having) {
            Put(" HAVING ");
            EmitExpr(*b.having);
        }
        groupingOff_ = nullptr;
    }
    if (!orderBy.empty()) {
        Put(")");
        Put(dialect->derivedAlias);
        Put(" ORDER BY ");
        for (size_t i = 0; i < orderBy.size(); ++i) {
            if (i)
                Put(", ");
            OrderTerm(orderBy[i], refs[i]);
        }
    }
}

// CONNECT BY as a recursive query "_H" over the block's table: the START WITH rows, then the
// rows whose CONNECT BY condition holds against a row already found (PRIOR reads that one),
// each with its LEVEL and its SYS_CONNECT_BY_PATH texts. A row that is its own ancestor is
// Oracle's ORA-01436, or is left out under NOCYCLE. What a row carries does not grow with its
// depth unless Oracle's rules read the whole path:
// - Loops. When the condition joins two rows whatever their depth, the walk goes on for ever
//   exactly when it meets a loop, and each row is compared with one ancestor only ("_CK", the
//   one at the last level that is a power of two): a loop of k rows entered at level m is met
//   by level 2 * max(m, k) + k. NOCYCLE, or a condition on LEVEL, must stop at the first
//   repeated row of each path: there the row ids of the ancestors go along ("_RIDS").
// - Order: depth first, siblings in ORDER SIBLINGS BY order (else in the table's order), as
//   the place "_ORD" of "_O". A target whose recursive query expands the rows it found in the
//   order of its ORDER BY (hierarchyQueue) takes the deepest first, and the rows come out depth
//   first; elsewhere window functions rank each level's rows after their parents ("_R", after
//   "_PR"), and the ranks of all rows give their places (hierarchyPlace).
// Over DUAL the rows make one chain, in LEVEL order, and with PRIOR the second row is the first
// one again, ORA-01436.
void Emitter::Hierarchy(const Block& b, const std::vector<OrderItem>& orderBy, const std::vector<QString>* names,
                        bool siblings, bool withOpen)
{
    const TableRef& ref = b.from.front().ref;
    const Source& src = *ref.source;
    const bool dual = ref.kind == TableRef::Dual;
    bool prior = false;
    bool byLevel = false;
    // Looks through the condition for PRIOR and LEVEL, which decide the kind of loop check. It
    // follows arguments only and does not enter sub-queries.
    std::vector<const Expr*> stack{b.connectBy.get()};
    while (!stack.empty()) {
        const Expr* x = stack.back();
        stack.pop_back();
        prior = prior || (x->kind == Expr::Unary && x->text == QLatin1String("PRIOR"));
        byLevel = byLevel || x->kind == Expr::Level;
        for (const auto& a : x->args)
            if (a)
                stack.push_back(a.get());
    }
    const auto* savedSource = hierarchySource_;
    hierarchySource_ = &src;
    // After the query's own WITH list the hierarchy's queries continue it with a comma; otherwise
    // they open a new one.
    Put(withOpen ? ", " : dialect->recursiveWith);
    // "_S" is the table with two more columns: the row id and the row's place in the sibling
    // order. With that, the recursive query sorts by the single number "_SIB", whatever the terms,
    // directions and NULL placements of ORDER SIBLINGS BY are.
    if (siblings && !dual) {
        Put("\"_S\"");
        Put(dialect->materialized);
        Put("(SELECT ");
        PutIdent(src.emitAlias);
        Put(".*, ");
        Pattern(dialect->rowId, [&](int) { PutIdent(src.emitAlias); });
        Put(" AS \"_RID\", ");
        Put(Func::RowNumber);
        Put("() OVER (ORDER BY ");
        for (size_t i = 0; i < orderBy.size(); ++i) {
            // siblings sort by values of their rows: a select-list position means its expression
            const OrderItem& o = orderBy[i];
            if (!o.expr->outputRef) {
                OrderTerm(o, QString());
                Put(", ");
                continue;
            }
            // A second emitter collects the term as separate text, which OrderTerm then completes
            // with its direction and NULLS. It is set up like the anchor part, so that a term on
            // LEVEL is written as the constant 1.
            Emitter term;
            term.dialect = dialect;
            term.hierarchyPart_ = HierarchyPart::Anchor;
            term.hierarchySource_ = &src;
            // n counts outputs across the items until it reaches the wanted position. The loop
            // runs on after that, but no second output can match.
            for (int n = 0, k = 0; k < int(b.items.size()); ++k) {
                const SelectItem& it = b.items[size_t(k)];
                for (const auto& out : it.outs) {
                    if (++n != o.expr->outputRef)
                        continue;
                    if (it.star) {
                        Expr ref(Expr::Name, {});
                        ref.source = out.source;
                        ref.column = out.column;
                        term.ColumnRef(ref);
                    } else {
                        term.EmitExpr(*it.expr);
                    }
                }
            }
            OrderTerm(o, term.out);
            Put(", ");
        }
        // siblings that sort alike keep the table's order, on every target
        Pattern(dialect->rowId, [&](int) { PutIdent(src.emitAlias); });
        Put(") AS \"_SIB\" FROM ");
        SourceRef(ref);
        Put("), ");
    }
    auto source = [&] {
        if (siblings && !dual) {
            Put("\"_S\" AS ");
            PutIdent(src.emitAlias);
        } else {
            SourceRef(ref);
        }
    };
    const QString alias = Ident(src.emitAlias);
    // "_S" is a query and has no row id of its own, so with siblings the saved "_RID" is read.
    // DUAL's only row gets the constant 1.
    const QString rowId = dual ? QStringLiteral("1") : siblings ? alias + QStringLiteral(".\"_RID\"") : Spell(dialect->rowId, {alias});
    const QString siblingKey = siblings ? alias + QStringLiteral(".\"_SIB\"") : rowId;
    // At most one of the two checks is written: the whole path under NOCYCLE or a condition on
    // LEVEL, otherwise the single saved ancestor. Without PRIOR there is neither, and DUAL has its
    // own check below.
    const bool pathChecked = prior && !dual && (b.noCycle || byLevel);
    const bool ancestorChecked = prior && !dual && !pathChecked;
    // Depth-first order is worked out only where it shows: grouping, DISTINCT or a plain ORDER BY
    // would undo it. `queued` and `ranked` are the two ways to get it.
    const bool ordered = !dual && !(b.aggregate || b.distinct || (!orderBy.empty() && !siblings));
    const bool queued = ordered && dialect->hierarchyQueue;
    const bool ranked = ordered && !dialect->hierarchyQueue;
    const QString rowNumber = QLatin1String(dialect->Function(Func::RowNumber)) + QStringLiteral("() OVER (ORDER BY ");
    const QString count = QLatin1String(dialect->Function(Func::Count)) + QStringLiteral("(*) OVER ()");
    // Writes the select list of both halves. UNION ALL matches columns by position, so each
    // addition must appear under the same condition and at the same place in both; the names come
    // from the anchor.
    auto columns = [&](bool anchor) {
        if (!dual) {
            Put(alias);
            Put(".*, ");
        } else {
            Put(dialect->dualColumns);
            Put(", ");
        }
        Put(anchor ? "1" : "\"_H\".\"_LEVEL\" + 1");
        Put(" AS \"_LEVEL\"");
        for (const Expr* p : b.paths) {
            Put(", ");
            ConnectByPath(*p);
            Put(QStringLiteral(" AS \"_P%1\"").arg(p->pathIndex));
        }
        // Each id stands between slashes: root 5 gives '/5/' and its child 19 gives '/5/19/'. The
        // later search for '/9/' thus does not hit the 19.
        if (pathChecked)
            Put(anchor ? QStringLiteral(", '/' || %1 || '/' AS \"_RIDS\"").arg(rowId)
                       : QStringLiteral(", \"_H\".\"_RIDS\" || %1 || '/'").arg(rowId));
        // The test is on the new level: from parent level 3, 4 & 3 is 0 and the row saves its own
        // id; from parent level 4, 5 & 4 is not 0 and the id saved at level 4 is handed on. The
        // roots, at level 1, save theirs.
        if (ancestorChecked)
            Put(anchor ? QStringLiteral(", %1 AS \"_CK\"").arg(rowId)
                       : QStringLiteral(", CASE WHEN ((\"_H\".\"_LEVEL\" + 1) & \"_H\".\"_LEVEL\") = 0 THEN %1 "
                                        "ELSE \"_H\".\"_CK\" END")
                             .arg(rowId));
        if (queued)
            Put(QStringLiteral(", %1 AS \"_K\"").arg(siblingKey));
        // Ranks go on from level to level: two roots get "_R" 1 and 2 and "_END" 2; their three
        // children get 3, 4 and 5, sorted by the parent's rank and then the sibling key, and
        // "_END" 5. "_PR" holds the parent's rank, and 0 marks a root.
        if (ranked)
            Put(anchor ? QStringLiteral(", %1%2) AS \"_R\", CAST(0 AS BIGINT) AS \"_PR\", %3 AS \"_END\"")
                             .arg(rowNumber, siblingKey, count)
                       : QStringLiteral(", \"_H\".\"_END\" + %1\"_H\".\"_R\", %2), \"_H\".\"_R\", \"_H\".\"_END\" + %3")
                             .arg(rowNumber, siblingKey, count));
    };
    Put("\"_H\" AS (SELECT ");
    hierarchyPart_ = HierarchyPart::Anchor;
    columns(true);
    Put(" FROM ");
    source();
    // Without START WITH each row of the table is a root.
    if (b.startWith) {
        Put(" WHERE ");
        EmitExpr(*b.startWith);
    }
    Put(" UNION ALL SELECT ");
    hierarchyPart_ = HierarchyPart::Recursive;
    columns(false);
    Put(" FROM \"_H\" JOIN ");
    source();
    Put(" ON ");
    EmitExpr(*b.connectBy);
    // the loop checks come last: only rows the condition joins are compared
    if (prior && dual) {
        // the loop is there whenever the condition holds: the level (never 0) says so when it is
        // reached, never while the statement is planned
        Put(b.noCycle ? " AND 1 = 0" : " AND ");
        if (!b.noCycle) {
            Put(Func::ConnectByLoop);
            Put("(\"_H\".\"_LEVEL\")");
        }
    } else if (pathChecked) {
        // The search gives 0 when the row is not yet on its path. NOCYCLE keeps just those rows;
        // otherwise the position goes to the loop function, for which any other number means a
        // loop.
        const QString seen = QLatin1String(dialect->Function(Func::Find)) + QStringLiteral("(\"_H\".\"_RIDS\", '/' || ") + rowId +
                             QStringLiteral(" || '/')");
        if (b.noCycle) {
            Put(" AND " + seen + " = 0");
        } else {
            Put(" AND ");
            Put(Func::ConnectByLoop);
            Put("(" + seen + ")");
        }
    } else if (ancestorChecked) {
        Put(" AND ");
        Put(Func::ConnectByLoop);
        Put(QStringLiteral("(CASE WHEN %1 = \"_H\".\"_CK\" THEN 1 ELSE 0 END)").arg(rowId));
    }
    // Part of the recursive query itself: it decides which of the waiting rows is expanded next.
    if (queued)
        Put(" ORDER BY \"_LEVEL\" DESC, \"_K\"");
    Put(") ");
    if (ordered) {
        Put(", \"_O\" AS (SELECT *, ");
        Put(dialect->hierarchyPlace);
        Put(" AS \"_ORD\" FROM \"_H\") ");
    }
    // From here on LEVEL and the paths are read as finished columns. The result takes the table's
    // alias, so the column names in the select list and WHERE need no change.
    hierarchyPart_ = HierarchyPart::Outer;
    ChooseLikeRanges(b);
    Put(b.distinct ? "SELECT DISTINCT " : "SELECT ");
    Items(b, names, false);
    Put(ordered ? " FROM \"_O\" AS " : " FROM \"_H\" AS ");
    Put(alias);
    if (b.where) {
        Put(" WHERE ");
        EmitExpr(*b.where);
    }
    static const std::vector<OrderItem> none;
    // The same condition as in `ordered` above, so that "_ORD" is asked for only when "_O" was
    // written. Sibling order means nothing once rows are grouped, so it is dropped there.
    if (b.aggregate || b.distinct || (!orderBy.empty() && !siblings)) {
        GroupHavingOrder(b, siblings ? none : orderBy);
    } else {
        GroupHavingOrder(b, none);
        Put(" ORDER BY ");
        Put(alias);
        Put(dual ? ".\"_LEVEL\"" : ".\"_ORD\"");
    }
    // The source is put back to the one before, since this hierarchy may stand in a sub-query of
    // another query.
    hierarchyPart_ = HierarchyPart::None;
    hierarchySource_ = savedSource;
}

namespace {

// Every column of `own` sources that an expression (sub-queries included) reads.
void CollectColumns(const Expr& e, const std::vector<const Source*>& own, std::map<std::pair<const Source*, int>, int>& out);

// Sub-queries are searched because they may refer to the outer join's columns, and those will be
// reachable only through "_R".
void CollectQuery(const Query& q, const std::vector<const Source*>& own, std::map<std::pair<const Source*, int>, int>& out)
{
    if (q.kind != Query::Select) {
        CollectQuery(*q.left, own, out);
        CollectQuery(*q.right, own, out);
    } else {
        const Block& b = *q.block;
        for (const auto& it : b.items)
            if (it.expr)
                CollectColumns(*it.expr, own, out);
        for (const auto& f : b.from) {
            if (f.ref.sub)
                CollectQuery(*f.ref.sub, own, out);
            if (f.on)
                CollectColumns(*f.on, own, out);
        }
        for (const auto* e : {b.where.get(), b.having.get()})
            if (e)
                CollectColumns(*e, own, out);
        for (const auto& g : b.groupBy)
            CollectColumns(*g, own, out);
    }
    for (const auto& o : q.orderBy)
        CollectColumns(*o.expr, own, out);
}

void CollectColumns(const Expr& e, const std::vector<const Source*>& own, std::map<std::pair<const Source*, int>, int>& out)
{
    // Columns are numbered from 1 in the order they are first met, and one met again keeps its
    // number. The size is read before the new entry is made.
    if (e.kind == Expr::Name && e.source && e.column >= 0 &&
        std::find(own.begin(), own.end(), e.source) != own.end() && !out.count({e.source, e.column})) {
        int n = int(out.size()) + 1;
        out[{e.source, e.column}] = n;
    }
    for (const auto& a : e.args)
        if (a)
            CollectColumns(*a, own, out);
    if (e.sub)
        CollectQuery(*e.sub, own, out);
}

} // namespace

// A ROWNUM limit on a grouped (or DISTINCT) join: Oracle counts the joined rows before grouping,
// so the join and its WHERE run in a derived table "_R" that is limited, and everything after
// them reads the columns it needs from there.
void Emitter::LimitedJoin(const Block& b, const std::vector<OrderItem>& orderBy, const std::vector<QString>* names)
{
    std::vector<const Source*> own;
    for (const auto& f : b.from)
        own.push_back(f.ref.source.get());
    std::map<ColumnKey, int> columns;
    for (const auto& it : b.items) {
        if (it.expr)
            CollectColumns(*it.expr, own, columns);
        // Covers the columns of a star, which has no expression to search.
        for (const auto& o : it.outs)
            if (o.source && !columns.count({o.source, o.column})) {
                int n = int(columns.size()) + 1;
                columns[{o.source, o.column}] = n;
            }
    }
    for (const auto& g : b.groupBy)
        CollectColumns(*g, own, columns);
    if (b.having)
        CollectColumns(*b.having, own, columns);
    // A sort term that is a position refers to an output already counted and needs no column of
    // its own.
    for (const auto& o : orderBy)
        if (!o.expr->outputRef)
            CollectColumns(*o.expr, own, columns);

    // The outer mapping is saved because a limited join may be written inside another one.
    const auto* saved = remap_;
    remap_ = nullptr;
    QString inner;
    {
        // The join is written by an emitter of its own, so its columns keep their table aliases
        // while everything outside reads them through "_R".
        Emitter em;
        em.dialect = dialect;
        // EmitBlock has already chosen the ranges for this block; the LIKEs are written in here,
        // so the choice is handed over.
        em.likeRanges_ = likeRanges_;
        em.Put("SELECT ");
        // A query such as COUNT(*) reads no column at all, but the derived table still needs
        // something to select.
        if (columns.empty())
            em.Put("1 AS \"_R0\"");
        bool first = true;
        for (const auto& [key, n] : columns) {
            if (!first)
                em.Put(", ");
            first = false;
            Expr ref(Expr::Name, {});
            ref.source = key.first;
            ref.column = key.second;
            em.ColumnRef(ref);
            em.Put(QStringLiteral(" AS \"_R%1\"").arg(n));
        }
        em.From(b, false);
        if (b.where) {
            em.Put(" WHERE ");
            em.EmitExpr(*b.where);
        }
        em.Limit(*b.rownumLimit);
        inner = em.out;
    }
    // From here on the collected columns are written as columns of "_R". WHERE and the limit are
    // inside and must not be repeated outside.
    remap_ = &columns;
    Put(b.distinct ? "SELECT DISTINCT " : "SELECT ");
    Items(b, names, false);
    Put(" FROM (");
    Put(inner);
    Put(") AS \"_R\"");
    GroupHavingOrder(b, orderBy);
    remap_ = saved;
}

void Emitter::Operand(const Query& q, const std::vector<QString>* names, bool left)
{
    // An ORDER BY or a limit of one operand would otherwise apply to the whole set operation. A
    // set operation on the right is wrapped to keep its grouping: A MINUS (B UNION C) must not
    // become (A MINUS B) UNION C.
    bool wrap = q.kind == Query::Select ? (!q.orderBy.empty() || q.block->rownumLimit)
                                        : (!left || !q.orderBy.empty());
    if (wrap) {
        withOpen_ = false;  // the operand's own WITH stands inside its parentheses
        Put("SELECT * FROM (");
        EmitQuery(q, names);
        Put(")");
        Put(dialect->derivedAlias);
    } else {
        EmitQuery(q, names);
    }
}

void Emitter::EmitQuery(const Query& q, const std::vector<QString>* names)
{
    if (!q.with.empty()) {
        // RECURSIVE does no harm to the others; the first block after it may add its own
        Put(dialect->recursiveWith);
        for (size_t i = 0; i < q.with.size(); ++i) {
            const CommonTable& c = q.with[i];
            if (i)
                Put(", ");
            PutIdent(c.name);
            Put("(");
            for (size_t k = 0; k < c.outputs.size(); ++k) {
                if (k)
                    Put(", ");
                PutIdent(c.outputs[k].name);
            }
            Put(") AS (");
            // Set only for WITH queries that are set operations, where a NULL in one part would
            // leave its column's type open. Items clears it at the first select list it writes.
            typedItems_ = c.query->kind != Query::Select;
            EmitQuery(*c.query);
            typedItems_ = false;
            Put(")");
        }
        Put(" ");
        // Tells the next block that a WITH list has just ended, so that a hierarchy can add its
        // queries to it.
        withOpen_ = true;
    }
    if (q.kind == Query::Select) {
        EmitBlock(*q.block, q.orderBy, names, q.orderSiblings);
        return;
    }
    // The left operand clears the flag while it is written, so its value is kept here and set
    // again for the right one.
    const bool typed = typedItems_;  // each part of a WITH query's UNION says its types
    // Only the left operand gets `names`, because a set operation takes its column names from its
    // first part.
    Operand(*q.left, names, true);
    switch (q.kind) {
    case Query::Union: Put(" UNION "); break;
    case Query::UnionAll: Put(" UNION ALL "); break;
    case Query::Minus: Put(dialect->minus); break;
    case Query::Intersect: Put(" INTERSECT "); break;
    case Query::Select: break;
    }
    typedItems_ = typed;
    Operand(*q.right, nullptr, false);
    typedItems_ = false;
    if (!q.orderBy.empty()) {
        Put(" ORDER BY ");
        for (size_t i = 0; i < q.orderBy.size(); ++i) {
            if (i)
                Put(", ");
            OrderTerm(q.orderBy[i], QString());
        }
    }
}

// ---- schema statements ----

namespace {

QString Catalog_()
{
    return QLatin1String(Catalog::kTable);
}

} // namespace

QString Emitter::IdentList(const QStringList& names) const
{
    QStringList q;
    for (const QString& n : names)
        q << Ident(n);
    return q.join(QLatin1String(", "));
}

void Emitter::ColumnType(const QString& oracle)
{
    // NUMBER(15,2) is looked up as NUMBER, and "(15,2)" is added to the target's type only if its
    // entry asks for arguments; otherwise it is dropped. A type not in the list is written with
    // its arguments as it came.
    const qsizetype open = oracle.indexOf(QLatin1Char('('));
    const QStringView base = QStringView(oracle).left(open < 0 ? oracle.size() : open);
    for (const TypeName& t : dialect->types) {
        if (base == QLatin1String(t.oracle)) {
            Put(t.target);
            if (t.arguments && open >= 0)
                Put(oracle.mid(open));
            return;
        }
    }
    Put(oracle);
}

template <class Key>
void Emitter::Keys(const std::vector<Key>& keys)
{
    // Each key begins with a comma, so the list must follow at least one column.
    for (const auto& k : keys) {
        QStringList columns;
        for (const QString& c : k.columns)
            columns << c;
        Put(", ");
        Put(Spell(k.primary ? dialect->tablePrimaryKey : dialect->tableUnique, {IdentList(columns)}));
    }
}

void Emitter::Column(const QString& name, const QString& type, const QString& collation, bool primaryKey, bool notNull,
                     const std::function<void()>& putDefault)
{
    PutIdent(name);
    Put(" ");
    ColumnType(type);
    if (!collation.isEmpty())
        Put(Spell(dialect->collate, {collation}));
    if (primaryKey)
        Put(dialect->primaryKey);
    if (notNull)
        Put(dialect->notNull);
    if (putDefault)
        Pattern(dialect->columnDefault, [&](int) { putDefault(); });
}

template <class C, class Each>
void Emitter::Separated(const std::vector<C>& items, Each each)
{
    bool first = true;
    for (const C& item : items) {
        if (!first)
            Put(", ");
        first = false;
        each(item);
    }
}

std::vector<QString> Emitter::CreateTable(const Statement& st)
{
    // `out` is emptied first, because the emitter may have been used before and the text is moved
    // away at the end.
    out.clear();
    Pattern(dialect->createTable, [&](int k) {
        if (k == 1) {
            Put(TableName(st.schema.isEmpty() ? st.name : st.schema + QLatin1Char('.') + st.name, false));
            return;
        }
        Separated(st.columnSpecs, [&](const auto& c) {
            std::function<void()> putDefault;
            if (c.defaultValue)
                putDefault = [&] { EmitExpr(*c.defaultValue); };
            Column(c.name, c.declType, {}, c.primaryKey, c.notNull, putDefault);
        });
        Keys(st.keys);
    });
    return {std::move(out)};
}

QString Emitter::CreateTable(const TableDefinition& table)
{
    out.clear();
    Pattern(dialect->createTable, [&](int k) {
        if (k == 1) {
            Put(TableName(table.name, false));
            return;
        }
        Separated(table.columns, [&](const TableColumn& c) {
            std::function<void()> putDefault;
            // Here the default is ready SQL text; in the overload for a parsed statement it is an
            // expression that still has to be written for the target.
            if (!c.defaultValue.isEmpty())
                putDefault = [&] { Put(c.defaultValue); };
            Column(c.name, c.type, c.collation, c.primaryKey, c.notNull, putDefault);
            for (const QString& check : c.checks)
                Put(Spell(dialect->check, {check}));
            if (!c.references.isEmpty())
                Put(Spell(dialect->references, {TableName(c.references, false), Ident(c.referencedColumn)}));
        });
        Keys(table.keys);
        for (const QString& check : table.checks) {
            Put(", ");
            // The pattern begins with a blank, meant for use behind a column. After the comma that
            // blank is cut off.
            Put(Spell(dialect->check, {check}).mid(1));
        }
    });
    // Added as it stands, so the options must bring their own leading blank.
    out += table.options;
    return std::move(out);
}

QString Emitter::CopyOf(const TempTable& table)
{
    out.clear();
    Pattern(dialect->createTemporaryTable, [&](int k) {
        if (k == 1) {
            PutIdent(table.name);
            return;
        }
        Separated(table.columns, [&](const TempColumn& c) {
            std::function<void()> putDefault;
            if (!c.defaultValue.isEmpty())
                putDefault = [&] { Put(c.defaultValue); };
            Column(c.name, c.type, {}, c.primaryKey, c.notNull, putDefault);
        });
        Keys(table.keys);
    });
    return std::move(out);
}

QString Emitter::CopyOf(const TempIndex& index)
{
    // The index's own name is quoted plainly, while its table is spelled the way the target names
    // temporary tables.
    return Spell(dialect->createTemporaryIndex, {index.unique ? QStringLiteral("UNIQUE ") : QString(), Ident(index.name),
                                                 TableName(index.table, true), IdentList(index.columns)});
}

std::vector<QString> Emitter::CreateTable(const TempTable& table)
{
    // Two steps: the copy for this connection, then the catalog row that keeps the definition
    // under the kind of temporary tables.
    return {CopyOf(table),
            Spell(dialect->rememberEntry,
                  {Catalog_(), Literal(table.name), Literal(QLatin1String(kTempTableKind)), Literal(DefinitionOf(table))})};
}

std::vector<QString> Emitter::CreateIndex(const TempIndex& index, bool temporary)
{
    if (temporary)
        return {CopyOf(index),
                Spell(dialect->rememberEntry,
                      {Catalog_(), Literal(index.name), Literal(QLatin1String(kTempIndexKind)), Literal(DefinitionOf(index))})};
    // a target of schemas keeps an index in its table's schema, named without it
    const QString name = dialect->schemaNames ? index.name.section(QLatin1Char('.'), 1) : QString();
    // S.IDX is written as IDX. A name without a dot leaves nothing after the cut, and the whole
    // name is used.
    return {Spell(dialect->createIndex, {index.unique ? QStringLiteral("UNIQUE ") : QString(),
                                         Ident(name.isEmpty() ? index.name : name), TableName(index.table, false),
                                         IdentList(index.columns)})};
}

std::vector<QString> Emitter::CreateView(const Statement& st, const QString& name, const QString& columnTypes)
{
    // The view's columns get the names of the query's outputs, written into its select list, so
    // the target does not make up names for expressions.
    std::vector<QString> names;
    for (const auto& c : st.query->columns)
        names.push_back(c.name);
    std::vector<QString> steps;
    // The old view has to go before the new one is created, so this step comes first. It does
    // nothing when there is no such view.
    if (st.orReplace)
        steps.push_back(Spell(dialect->dropViewIfExists, {TableName(name, false)}));
    out.clear();
    Pattern(dialect->createView, [&](int k) {
        if (k == 1)
            Put(TableName(name, false));
        else
            EmitQuery(*st.query, &names);
    });
    steps.push_back(std::move(out));
    steps.push_back(Spell(dialect->rememberEntry, {Catalog_(), Literal(name), Literal(QStringLiteral("VIEW")), Literal(columnTypes)}));
    return steps;
}

std::vector<QString> Emitter::Drop(const QString& kind, const QString& name, bool temporary)
{
    // Only an entry of the index kind is forgotten, so a catalog entry of another kind under the
    // same name stays.
    if (kind == QLatin1String("INDEX"))
        return {Spell(dialect->dropIndex, {TableName(name, false)}),
                Spell(dialect->forgetEntryOfKind, {Catalog_(), Literal(name), Literal(QLatin1String(kTempIndexKind))})};
    std::vector<QString> steps{
        Spell(dialect->dropObject,
              {kind, QLatin1String(temporary ? dialect->temporarySchema : dialect->mainSchema), TableName(name, temporary)}),
        Spell(dialect->forgetEntry, {Catalog_(), Literal(name)})};
    // The indexes of a temporary table go with it, so their catalog rows must go too, or they
    // would describe indexes of a missing table.
    if (temporary)
        steps.push_back(Spell(dialect->forgetIndexEntries, {Catalog_(), Literal(QLatin1String(kTempIndexKind)), Literal(name)}));
    return steps;
}

void Emitter::EmitStatement(const Statement& st)
{
    switch (st.kind) {
    case Statement::Select:
        EmitQuery(*st.query);
        return;
    case Statement::Insert: {
        Put("INSERT INTO ");
        Put(TableName(st.target->sqlName, st.target->temp));
        Put(" (");
        for (size_t i = 0; i < st.targets.size(); ++i) {
            if (i)
                Put(", ");
            PutIdent(st.targets[i].name);
        }
        Put(") ");
        bool plain = true;  // no column converts or limits what it receives
        // Mirrors the cases in which Stored writes a call around the value. A case added there
        // must be added here, or an INSERT ... SELECT would skip it.
        for (size_t i = 0; st.query && i < st.targets.size(); ++i) {
            const ColumnDef& c = st.targets[i];
            plain = plain && !(c.type == Type::Number && c.precision > 0) && !(c.type == Type::Text && c.size > 0) &&
                    !ConversionOf(st.query->columns[i].type, false, c.type);
        }
        if (st.query && plain) {
            EmitQuery(*st.query);
            return;
        }
        // Some column needs a conversion or a limit, so the query becomes a derived table with the
        // columns "_C1", "_C2" and so on, and the outer SELECT applies Stored to each, in the
        // order of the target list.
        if (st.query) {
            Put("SELECT ");
            for (size_t i = 0; i < st.targets.size(); ++i) {
                if (i)
                    Put(", ");
                const QString name = QStringLiteral("\"_C%1\"").arg(i + 1);
                Stored(st.targets[i], st.target->sqlName, st.query->columns[i].type, false, [&] { Put(name); });
            }
            std::vector<QString> names;
            for (size_t i = 0; i < st.targets.size(); ++i)
                names.push_back(QStringLiteral("_C%1").arg(i + 1));
            Put(" FROM (");
            EmitQuery(*st.query, &names);
            Put(")");
            Put(dialect->derivedAlias);
            return;
        }
        Put("VALUES (");
        // Values and target columns are paired by position, so there must be at least as many
        // targets as values.
        for (size_t i = 0; i < st.values.size(); ++i) {
            if (i)
                Put(", ");
            Store(*st.values[i], st.targets[i], st.target->sqlName);
        }
        Put(")");
        return;
    }
    case Statement::Update:
        // The ranges must be chosen before the WHERE is written, as EmitExpr only looks them up;
        // the same holds for DELETE.
        ChooseLikeRanges(st.where.get());
        Put("UPDATE ");
        PutTable(*st.target);
        Put(" SET ");
        for (size_t i = 0; i < st.values.size(); ++i) {
            if (i)
                Put(", ");
            PutIdent(st.targets[i].name);
            Put(" = ");
            Store(*st.values[i], st.targets[i], st.target->sqlName);
        }
        if (st.where) {
            Put(" WHERE ");
            EmitExpr(*st.where);
        }
        return;
    case Statement::Delete:
        ChooseLikeRanges(st.where.get());
        Put("DELETE FROM ");
        PutTable(*st.target);
        if (st.where) {
            Put(" WHERE ");
            EmitExpr(*st.where);
        }
        return;
    case Statement::Call:
        // A routine called as a statement runs as a SELECT of its result, without a FROM.
        Put("SELECT ");
        EmitExpr(*st.call);
        return;
    default:
        throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"));
    }
}

} // namespace db::oracle
