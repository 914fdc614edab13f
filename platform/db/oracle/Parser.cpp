/*
 * Turns Oracle SQL text into a Statement tree by recursive descent over a token list that is built
 * once, up front. Parse creates a fresh Parser, Run picks the statement kind from its leading
 * keyword, and the clause methods call ParseQuery and ParseExpr, which reach each other again
 * through sub-queries. Expression methods are layered by precedence from ParseOr down to
 * ParsePrimary, each asking the next tighter layer for its operands. They all share the cursor i_
 * and the depth counters, so each method must leave the cursor just past what it consumed. An
 * error throws EDatabaseError for the current token, and there is no recovery.
 */
#include "Parser.h"

#include "db/CanonicalDate.h"
#include "db/Value.h"

#include <QRegularExpression>
#include <QSet>

namespace db::oracle {

namespace {

// Words that end an expression or a FROM item, so they are never taken for an alias.
bool IsReserved(const QString& w)
{
    // The lookup is exact, so w must already be in upper case. A word absent from this set can be
    // swallowed as an alias by the clause parsers, while a word added to it can no longer serve as
    // an unquoted table, column or alias name.
    static const QSet<QString> words = {
        QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
        QStringLiteral("ORDER"), QStringLiteral("UNION"), QStringLiteral("MINUS"), QStringLiteral("INTERSECT"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("FULL"), QStringLiteral("CROSS"),
        QStringLiteral("ON"), QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
        QStringLiteral("IS"), QStringLiteral("IN"), QStringLiteral("LIKE"), QStringLiteral("BETWEEN"),
        QStringLiteral("AS"), QStringLiteral("SELECT"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("ASC"), QStringLiteral("DESC"),
        QStringLiteral("NULLS"), QStringLiteral("INTO"), QStringLiteral("VALUES"), QStringLiteral("SET"),
        QStringLiteral("BY"), QStringLiteral("FOR"), QStringLiteral("ESCAPE"), QStringLiteral("USING"),
        QStringLiteral("OUTER"), QStringLiteral("WITH"), QStringLiteral("NATURAL"), QStringLiteral("DISTINCT"),
        QStringLiteral("NULL"), QStringLiteral("CASE"), QStringLiteral("EXISTS"), QStringLiteral("PRIOR"),
        QStringLiteral("FETCH"), QStringLiteral("PIVOT"), QStringLiteral("UNPIVOT"), QStringLiteral("MODEL"),
    };
    return words.contains(w);
}

// Every later pass walks the tree recursively: a tree deeper than this is refused where it is
// built, and so is the parser's own recursion (parentheses, sub-queries, NOT and sign chains),
// long before the stack is at risk.
constexpr int kMaxTreeDepth = 1000;
// The two limits measure different things. A + B + C is built in a loop, so it costs no recursion
// but one tree level per extra operand: 1000 names joined by + reach depth 1000 and pass, 1001 do
// not. Parentheses cost recursion but add no tree level, so ((A)) counts only against kMaxNesting.
constexpr int kMaxNesting = 200;

class Parser {
public:
    explicit Parser(const QString& sql) : toks_(Tokenize(sql)) {}

    // Accepts exactly one statement: after it there may be one semicolon and one slash, and then
    // the tokens must end. Two statements in one text are therefore refused with ORA-00933 instead
    // of the second being ignored.
    StatementP Run()
    {
        auto st = ParseStatement(true);
        // ParseQuery makes the same check for queries; here it covers the other statements, so
        // that a trailing clause is named before the end check below would report a plain
        // ORA-00933.
        RefuseUnsupportedClause();
        Accept(";");
        if (Cur().kind == Tok::Op && Cur().text == QLatin1String("/"))
            Next();
        if (Cur().kind != Tok::End)
            Fail(QStringLiteral("ORA-00933: SQL command not properly ended"));
        return st;
    }

private:
    // ---- token helpers ----
    const Token& Cur() const { return toks_[i_]; }
    const Token& Peek(int n = 1) const
    {
        // Looking past the end yields the last token instead of reading out of range. This relies
        // on the token list not being empty and on its last token being the End marker.
        size_t k = i_ + n;
        return k < toks_.size() ? toks_[k] : toks_.back();
    }
    void Next()
    {
        // The cursor stops on the last token, so Cur() stays valid however often this is called. A
        // loop that waits for a closing word must therefore test for Tok::End itself or call
        // something that fails there.
        if (i_ + 1 < toks_.size())
            ++i_;
    }
    Pos P() const { return {Cur().line, Cur().column}; }
    bool Kw(const char* w) const { return Cur().IsKeyword(w); }
    bool Op(const char* o) const { return Cur().IsOp(o); }
    bool AcceptKw(const char* w)
    {
        // A failed match consumes nothing, which is what lets callers try one alternative after
        // another. Accept works the same way for operators.
        if (!Kw(w))
            return false;
        Next();
        return true;
    }
    bool Accept(const char* o)
    {
        if (!Op(o))
            return false;
        Next();
        return true;
    }
    // The location comes from the current token, so a check has to fail before calling Next() if
    // the message is to point at the offending token.
    [[noreturn]] void Fail(const QString& msg) const { throw EDatabaseError(msg + Where(Cur())); }
    // What the dialect has and this engine does not run names itself, where it was written.
    [[noreturn]] void NotSupported(const QString& what) const
    {
        Fail(QStringLiteral("ORA-03001: unimplemented feature: %1 is not supported").arg(what));
    }
    // Clauses that may follow a statement or a query and are not run here.
    void RefuseUnsupportedClause() const
    {
        if (Kw("FOR") && Peek().IsKeyword("UPDATE"))
            NotSupported(QStringLiteral("FOR UPDATE"));
        // OFFSET is not a reserved word and may be an ordinary name, so it counts as row limiting
        // only when a number or a bind variable follows. FETCH is reserved and needs no such test.
        if (Kw("FETCH") || (Kw("OFFSET") && (Peek().kind == Tok::Number || Peek().kind == Tok::Bind)))
            NotSupported(QStringLiteral("row limiting (FETCH/OFFSET)"));
        for (const char* w : {"PIVOT", "UNPIVOT", "MODEL", "MATCH_RECOGNIZE"})
            if (Kw(w))
                NotSupported(QString::fromLatin1(w));
    }
    [[noreturn]] void Missing(const char* what) const
    {
        // Maps the token that was expected to its own Oracle error. The comparison is by content,
        // so the text passed to Expect or ExpectKw must match exactly; whatever has no entry ends
        // in the generic ORA-00900 below, which also quotes the token found.
        if (!qstrcmp(what, ")"))
            Fail(QStringLiteral("ORA-00907: missing right parenthesis"));
        if (!qstrcmp(what, "("))
            Fail(QStringLiteral("ORA-00906: missing left parenthesis"));
        if (!qstrcmp(what, "FROM"))
            Fail(QStringLiteral("ORA-00923: FROM keyword not found where expected"));
        if (!qstrcmp(what, ","))
            Fail(QStringLiteral("ORA-00917: missing comma"));
        if (!qstrcmp(what, "="))
            Fail(QStringLiteral("ORA-00927: missing equal sign"));
        if (!qstrcmp(what, "INTO"))
            Fail(QStringLiteral("ORA-00925: missing INTO keyword"));
        if (!qstrcmp(what, "VALUES"))
            Fail(QStringLiteral("ORA-00926: missing VALUES keyword"));
        if (!qstrcmp(what, "SET"))
            Fail(QStringLiteral("ORA-00971: missing SET keyword"));
        if (!qstrcmp(what, "BY"))
            Fail(QStringLiteral("ORA-00924: missing BY keyword"));
        Fail(QStringLiteral("ORA-00900: invalid SQL statement: expected %1 at \"%2\"").arg(QLatin1String(what), Cur().text));
    }
    void ExpectKw(const char* w)
    {
        if (!AcceptKw(w))
            Missing(w);
    }
    void Expect(const char* o)
    {
        if (!Accept(o))
            Missing(o);
    }
    bool IsName() const { return Cur().kind == Tok::Ident || Cur().kind == Tok::QuotedIdent; }
    QString Name(const char* what = "identifier")
    {
        // Quoting lifts the reserved-word rule: "ORDER" in double quotes is a valid name, while a
        // bare ORDER is refused with ORA-00904.
        if (Cur().kind == Tok::QuotedIdent || (Cur().kind == Tok::Ident && !IsReserved(Cur().text))) {
            QString s = Cur().text;
            Next();
            return s;
        }
        // Running out of text gets its own message, which says what kind of name was expected,
        // because there is no offending word to quote.
        if (Cur().kind == Tok::End)
            Fail(QStringLiteral("ORA-00900: invalid SQL statement: %1 missing").arg(QLatin1String(what)));
        Fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(Cur().text));
    }
    // [schema.]name
    void ObjectName(QString& schema, QString& name, Pos& pos)
    {
        // The position is that of the first part, so errors about S.T point at S. At most one dot
        // is taken, and schema is left untouched when there is none, so callers pass in an empty
        // string.
        pos = P();
        name = Name("table name");
        // A dot shows that the name just read was the schema, so it moves over and the real object
        // name is read after it.
        if (Accept(".")) {
            schema = name;
            name = Name("table name");
        }
    }
    ExprP Make(Expr::Kind k, const Token& from)
    {
        auto e = std::make_unique<Expr>(k, Pos{from.line, from.column});
        // The source range covers just the starting token for now. Composite nodes widen it
        // through Finish once their last token has been consumed.
        e->srcBegin = from.offset;
        e->srcEnd = from.offset + from.length;
        return e;
    }
    void Finish(Expr& e)
    {
        // The cursor already stands on the token after the expression, so the last one belonging
        // to it is at i_ - 1. Call this only when all children are attached and the closing token
        // is consumed, since it fixes both the source end and the depth.
        const Token& last = toks_[i_ > 0 ? i_ - 1 : 0];
        e.srcEnd = last.offset + last.length;
        Deepen(e);
    }

    // ---- depth limits ----
    void Deepen(Expr& e)
    {
        // A node is one level deeper than its deepest child, whether that is an argument or a
        // sub-query. For A + B each name has depth 1 and the sum has depth 2; adding + C makes it
        // 3.
        int d = e.sub ? e.sub->depth : 0;
        for (const auto& a : e.args)
            if (a)
                d = std::max(d, a->depth);
        e.depth = d + 1;
        Deeper(e.depth);
    }
    void Deeper(int depth)
    {
        // Besides enforcing the limit, this records the maximum in deepest_, from which ParseQuery
        // later works out the depth of the whole query.
        if (depth > kMaxTreeDepth)
            Fail(QStringLiteral("ORA-03001: unimplemented feature: expression more than %1 levels deep").arg(kMaxTreeDepth));
        deepest_ = std::max(deepest_, depth);
    }
    // Held while the parser recurses into a nested expression or query.
    struct Nested {
        // Scope guard: the count goes up on construction and down on destruction, so every way out
        // of the guarded method restores it, exceptions included. Level 200 passes and level 201
        // fails.
        explicit Nested(Parser& p) : p_(p)
        {
            // When the check throws, the destructor does not run, because the object was never
            // completed, and the count stays one too high. That has no effect as long as the error
            // ends the parse and the Parser is discarded with it.
            if (++p_.nesting_ > kMaxNesting)
                p_.Fail(QStringLiteral("ORA-03001: unimplemented feature: expression or query nested more than %1 levels deep").arg(kMaxNesting));
        }
        ~Nested() { --p_.nesting_; }
        Parser& p_;
    };
    int nesting_ = 0;
    int deepest_ = 0;  // deepest expression of the query being parsed

    // ---- statements ----
    StatementP ParseStatement(bool topLevel)
    {
        // The branches are tried in order, and topLevel decides which ones exist: DDL, SET ROLE
        // and ALTER SESSION are top-level only, while NULL and procedure calls are recognised only
        // inside a BEGIN block.
        auto st = std::make_unique<Statement>();
        st->pos = P();
        // The keyword is only looked at, not consumed, because ParseQuery has to see it. An
        // opening parenthesis also starts a query, as in (SELECT ...) UNION (SELECT ...).
        if (Kw("SELECT") || Kw("WITH") || Op("(")) {
            st->kind = Statement::Select;
            st->query = ParseQuery();
        } else if (AcceptKw("INSERT")) {
            ParseInsert(*st);
        } else if (AcceptKw("UPDATE")) {
            ParseUpdate(*st);
        } else if (AcceptKw("DELETE")) {
            st->kind = Statement::Delete;
            AcceptKw("FROM");  // DELETE table WHERE ... is Oracle too
            ObjectName(st->schema, st->name, st->namePos);
            // The alias is optional, and the reserved-word test keeps WHERE in DELETE FROM T WHERE
            // ... from becoming one.
            if (IsName() && !IsReserved(Cur().text))
                st->alias = Name();
            if (AcceptKw("WHERE"))
                st->where = ParseExpr();
        } else if (topLevel && AcceptKw("CREATE")) {
            ParseCreate(*st);
        } else if (topLevel && AcceptKw("DROP")) {
            st->kind = Statement::Drop;
            // The object kind is kept as the keyword text, so it has to be checked here and stored
            // before Next() moves past it.
            if (!(Kw("TABLE") || Kw("VIEW") || Kw("INDEX")))
                Fail(QStringLiteral("ORA-00950: invalid DROP option"));
            st->objectKind = Cur().text;
            Next();
            ObjectName(st->schema, st->name, st->namePos);
            if (AcceptKw("CASCADE"))
                ExpectKw("CONSTRAINTS");
            AcceptKw("PURGE");
        } else if (AcceptKw("BEGIN")) {
            st->kind = Statement::Block;
            // Blocks nest: an inner BEGIN ... END is parsed by the recursive call below, which
            // consumes its own END, and then needs a semicolon like each other statement. An empty
            // block is accepted.
            while (!Kw("END")) {
                // Without this test the end of the text would reach ParseStatement and be reported
                // as ORA-00900 instead of as an unfinished block.
                if (Cur().kind == Tok::End)
                    Fail(QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\""));
                st->body.push_back(ParseStatement(false));
                if (!Accept(";"))
                    Fail(QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting \";\"").arg(Cur().text));
            }
            Next();
        } else if (!topLevel && AcceptKw("NULL")) {
            st->kind = Statement::Null;
        } else if (!topLevel && IsName()) {
            st->kind = Statement::Call;
            // A call without parentheses comes back as a Name and one with them as a Call, and
            // both are valid. ParsePrimary also accepts literals, CASE and the like, which the
            // kind check turns away.
            st->call = ParsePrimary();
            if (st->call->kind != Expr::Name && st->call->kind != Expr::Call)
                Fail(QStringLiteral("PLS-00103: Encountered an unexpected symbol"));
        } else if (topLevel && AcceptKw("SET")) {
            st->kind = Statement::SetRole;
            ExpectKw("ROLE");
            st->setting = Name("role");
            if (AcceptKw("IDENTIFIED")) {
                ExpectKw("BY");
                // The password may be written as a word, a quoted name, a string or a number; its
                // token text is kept as it is.
                if (Cur().kind == Tok::Ident || Cur().kind == Tok::QuotedIdent || Cur().kind == Tok::String ||
                    Cur().kind == Tok::Number) {
                    st->value = Cur().text;
                    Next();
                } else {
                    Fail(QStringLiteral("ORA-00988: missing or invalid password(s)"));
                }
            }
        } else if (topLevel && AcceptKw("ALTER")) {
            st->kind = Statement::AlterSession;
            ExpectKw("SESSION");
            ExpectKw("SET");
            st->setting = Name("parameter");
            Expect("=");
            if (Cur().kind == Tok::String || Cur().kind == Tok::Ident || Cur().kind == Tok::Number) {
                st->value = Cur().text;
                Next();
            } else {
                Fail(QStringLiteral("ORA-00922: missing or invalid option"));
            }
        } else if (AcceptKw("COMMIT")) {
            st->kind = Statement::Commit;
            AcceptKw("WORK");
        } else if (AcceptKw("ROLLBACK")) {
            st->kind = Statement::Rollback;
            AcceptKw("WORK");
        } else if (Kw("MERGE") || Kw("TRUNCATE") || Kw("DECLARE") || Kw("GRANT") || Kw("REVOKE")) {
            // These statements are recognised only to be refused by name, so the user learns that
            // the feature is absent rather than that the SQL is malformed.
            NotSupported(Cur().text + (Kw("DECLARE") ? QStringLiteral(" (PL/SQL declarations)") : QString()));
        } else {
            Fail(QStringLiteral("ORA-00900: invalid SQL statement"));
        }
        return st;
    }

    void ParseInsert(Statement& st)
    {
        st.kind = Statement::Insert;
        ExpectKw("INTO");
        ObjectName(st.schema, st.name, st.namePos);
        if (IsName() && !IsReserved(Cur().text))
            st.alias = Name();
        // A parenthesis here opens either a column list or a query, and one token of lookahead
        // settles it: INSERT INTO T (SELECT ...) goes on to the query branch, INSERT INTO T (A, B)
        // is read as columns. Without a list, columns stays empty.
        if (Op("(") && !(Peek().IsKeyword("SELECT"))) {
            Next();
            do
                st.columns.push_back(Name("column"));
            while (Accept(","));
            Expect(")");
        }
        // One row of values is read. Its length is not compared with the column list here, so that
        // is left to whoever uses the statement.
        if (AcceptKw("VALUES")) {
            Expect("(");
            do
                st.values.push_back(ParseExpr());
            while (Accept(","));
            Expect(")");
        } else if (Kw("SELECT") || Kw("WITH") || Op("(")) {
            st.query = ParseQuery();
        } else {
            Missing("VALUES");
        }
    }

    void ParseUpdate(Statement& st)
    {
        st.kind = Statement::Update;
        ObjectName(st.schema, st.name, st.namePos);
        if (IsName() && !IsReserved(Cur().text))
            st.alias = Name();
        ExpectKw("SET");
        // Columns and values grow in step, so entry n of one belongs to entry n of the other: SET
        // A = 1, B = 2 gives columns A, B and values 1, 2.
        do {
            QString col = Name("column");
            // With a dot, the first name was the alias or table. It is dropped without being
            // compared with the statement's own alias, and the column is read in its place.
            if (Accept(".")) // alias.column
                col = Name("column");
            st.columns.push_back(col);
            Expect("=");
            st.values.push_back(ParseExpr());
        } while (Accept(","));
        if (AcceptKw("WHERE"))
            st.where = ParseExpr();
    }

    void ParseCreate(Statement& st)
    {
        // The prefixes are consumed before the object kind is known and left as flags on the
        // statement. FORCE is accepted and not recorded.
        if (AcceptKw("OR")) {
            ExpectKw("REPLACE");
            st.orReplace = true;
        }
        if (AcceptKw("GLOBAL")) {
            ExpectKw("TEMPORARY");
            st.temporary = true;
        }
        if (AcceptKw("UNIQUE"))
            st.unique = true;
        AcceptKw("FORCE");
        if (AcceptKw("TABLE")) {
            st.kind = Statement::CreateTable;
            ObjectName(st.schema, st.name, st.namePos);
            Expect("(");
            do {
                // An element that begins with one of these words is a table-level key; anything
                // else is a column definition. A constraint name is read and dropped.
                if (Kw("CONSTRAINT") || Kw("PRIMARY") || Kw("UNIQUE")) {
                    if (AcceptKw("CONSTRAINT"))
                        Name("constraint");
                    Statement::Key key;
                    key.primary = AcceptKw("PRIMARY");
                    ExpectKw(key.primary ? "KEY" : "UNIQUE");
                    Expect("(");
                    do
                        key.columns.push_back(Name("column"));
                    while (Accept(","));
                    Expect(")");
                    st.keys.push_back(std::move(key));
                    // In a do-while loop, continue jumps to the condition, so the comma is still
                    // consumed and the next element is read as usual.
                    continue;
                }
                ColumnSpec col;
                col.name = Name("column");
                col.declType = ParseType();
                // Column options may come in any order and repeat until a token fits none of them.
                // A bare NULL is accepted and changes nothing, and CONSTRAINT name is skipped so
                // that the option it labels is handled by the next turn.
                for (;;) {
                    if (AcceptKw("DEFAULT")) {
                        // This may be followed directly by NOT NULL, as in DEFAULT 0 NOT NULL.
                        // ParseComparison takes a NOT only before LIKE, IN or BETWEEN, so it
                        // returns the 0 and leaves NOT NULL to this loop.
                        col.defaultValue = ParseExpr();
                    } else if (AcceptKw("NOT")) {
                        ExpectKw("NULL");
                        col.notNull = true;
                    } else if (AcceptKw("NULL")) {
                    } else if (AcceptKw("PRIMARY")) {
                        ExpectKw("KEY");
                        col.primaryKey = true;
                    } else if (AcceptKw("CONSTRAINT")) {
                        Name("constraint");
                    } else {
                        break;
                    }
                }
                st.columnSpecs.push_back(std::move(col));
            } while (Accept(","));
            Expect(")");
            // Every statement commits on its own here, so rows of a global temporary table live
            // as long as the connection whatever ON COMMIT says.
            if (AcceptKw("ON")) {
                ExpectKw("COMMIT");
                // Both forms are checked for syntax and neither is stored in the statement.
                if (!AcceptKw("DELETE"))
                    ExpectKw("PRESERVE");
                ExpectKw("ROWS");
            }
        } else if (AcceptKw("INDEX")) {
            st.kind = Statement::CreateIndex;
            ObjectName(st.schema, st.name, st.namePos);
            ExpectKw("ON");
            QString s, n;
            Pos p;
            ObjectName(s, n, p);
            // Schema and table are joined into one string, S.T, or just T when no schema was
            // written.
            st.indexTable = s.isEmpty() ? n : s + QLatin1Char('.') + n;
            Expect("(");
            do {
                st.indexExprs.push_back(ParseExpr());
                // The sort direction of an index column is accepted but not recorded.
                if (!AcceptKw("ASC"))
                    AcceptKw("DESC");
            } while (Accept(","));
            Expect(")");
        } else if (AcceptKw("VIEW")) {
            st.kind = Statement::CreateView;
            ObjectName(st.schema, st.name, st.namePos);
            if (Accept("(")) {
                do
                    st.columns.push_back(Name("column"));
                while (Accept(","));
                Expect(")");
            }
            ExpectKw("AS");
            st.query = ParseQuery();
        } else {
            Fail(QStringLiteral("ORA-00901: invalid CREATE command"));
        }
    }

    QString ParseType()
    {
        // Reduces the declared type to a small set of names: NUMBER, VARCHAR2, CHAR, DATE, CLOB
        // and BLOB, with arguments for the first three. Code that reads declType needs to know
        // only these, so a new spelling should be mapped onto one of them.
        if (Cur().kind != Tok::Ident)
            Fail(QStringLiteral("ORA-00902: invalid datatype"));
        QString t = Cur().text;
        Next();
        // Reads an optional parenthesised argument list and returns the numbers as text, or an
        // empty list. It must be called even where the result is ignored, as for FLOAT(10) or
        // TIMESTAMP(6), or the parenthesis would be left for the caller to trip over.
        auto args = [&]() {
            QStringList a;
            if (Accept("(")) {
                do {
                    if (Cur().kind == Tok::Op && Cur().text == QLatin1String("*")) {
                        // An asterisk stands for the maximum precision, so NUMBER(*,2) becomes
                        // NUMBER(38,2).
                        a << QStringLiteral("38");
                        Next();
                        continue;
                    }
                    // The minus is taken only from the second argument on: NUMBER(5,-2) is kept as
                    // written, while NUMBER(-5) fails the number test below.
                    const bool negative = !a.isEmpty() && Accept("-");  // a scale may be negative
                    if (Cur().kind != Tok::Number)
                        Fail(QStringLiteral("ORA-00902: invalid datatype"));
                    a << (negative ? QLatin1Char('-') + Cur().text : Cur().text);
                    Next();
                    // The length unit is dropped, so VARCHAR2(20 CHAR) and VARCHAR2(20 BYTE) both
                    // become VARCHAR2(20).
                    if (!AcceptKw("BYTE"))
                        AcceptKw("CHAR");
                } while (Accept(","));
                Expect(")");
            }
            return a;
        };
        if (t == QLatin1String("NUMBER") || t == QLatin1String("NUMERIC") || t == QLatin1String("DECIMAL")) {
            QStringList a = args();
            return a.isEmpty() ? QStringLiteral("NUMBER") : QStringLiteral("NUMBER(%1)").arg(a.join(QLatin1Char(',')));
        }
        if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("SMALLINT"))
            return QStringLiteral("NUMBER(38)");
        if (t == QLatin1String("FLOAT") || t == QLatin1String("REAL")) {
            args();
            return QStringLiteral("NUMBER");
        }
        if (t == QLatin1String("VARCHAR2") || t == QLatin1String("VARCHAR") || t == QLatin1String("NVARCHAR2")) {
            QStringList a = args();
            // A missing length becomes 4000 here and 1 for CHAR, so the result always carries an
            // explicit length.
            return QStringLiteral("VARCHAR2(%1)").arg(a.value(0, QStringLiteral("4000")));
        }
        if (t == QLatin1String("CHAR") || t == QLatin1String("NCHAR")) {
            QStringList a = args();
            return QStringLiteral("CHAR(%1)").arg(a.value(0, QStringLiteral("1")));
        }
        if (t == QLatin1String("DATE") || t == QLatin1String("TIMESTAMP")) {
            args();
            return QStringLiteral("DATE");
        }
        if (t == QLatin1String("BLOB") || t == QLatin1String("RAW")) {
            args();
            return QStringLiteral("BLOB");
        }
        if (t == QLatin1String("LONG")) {
            // LONG and LONG RAW differ only in the second word: the first is character data, the
            // second binary.
            if (AcceptKw("RAW"))
                return QStringLiteral("BLOB");
            return QStringLiteral("CLOB");
        }
        if (t == QLatin1String("CLOB") || t == QLatin1String("NCLOB"))
            return QStringLiteral("CLOB");
        Fail(QStringLiteral("ORA-00902: invalid datatype"));
    }

    // ---- queries ----
    QueryP ParseQuery()
    {
        Nested nested(*this);
        // deepest_ is set aside and cleared so that it measures this query alone; the last lines
        // merge the result back into the outer value. In SELECT A FROM T the item has depth 1, so
        // the query gets depth 2.
        const int outer = deepest_;
        deepest_ = 0;
        std::vector<CommonTable> with;
        if (AcceptKw("WITH")) {
            do {
                CommonTable c;
                c.pos = P();
                // Has to come before the name is read, since neither word is reserved and either
                // would pass as a query name.
                if (Kw("FUNCTION") || Kw("PROCEDURE"))
                    NotSupported(QStringLiteral("WITH ") + Cur().text);
                c.name = Name("query name");
                if (Accept("(")) {
                    do
                        c.columns.push_back(Name("column"));
                    while (Accept(","));
                    Expect(")");
                }
                ExpectKw("AS");
                Expect("(");
                // Merges its depth into deepest_, which has not been cleared again at this point,
                // so the common tables count towards the depth of the first operand.
                c.query = ParseQuery();
                Expect(")");
                if (Kw("SEARCH") || Kw("CYCLE"))
                    NotSupported(Cur().text + QStringLiteral(" of a recursive WITH query"));
                with.push_back(std::move(c));
            } while (Accept(","));
        }
        QueryP q = ParseSetOperand();
        q->depth = deepest_ + 1;
        // Set operators share one precedence and group to the left: A UNION B MINUS C becomes (A
        // UNION B) MINUS C, with the query built so far always as the left side.
        for (;;) {
            Query::Kind k;
            if (Kw("UNION")) {
                Next();
                k = AcceptKw("ALL") ? Query::UnionAll : Query::Union;
            } else if (AcceptKw("MINUS")) {
                k = Query::Minus;
            } else if (AcceptKw("INTERSECT")) {
                k = Query::Intersect;
            } else {
                break;
            }
            auto s = std::make_unique<Query>();
            s->kind = k;
            // The position must be copied before q is moved into the left side on the next line.
            s->pos = q->pos;
            s->left = std::move(q);
            // Cleared so that the right operand is measured by itself; the left one already holds
            // its depth. Two simple queries of depth 2 give max(2, 1 + 1) + 1 = 3.
            deepest_ = 0;
            s->right = ParseSetOperand();
            s->depth = std::max(s->left->depth, deepest_ + 1) + 1;
            Deeper(s->depth);
            q = std::move(s);
        }
        // Handled after the loop, so ORDER BY applies to the combined result and not to the last
        // operand.
        if (Kw("ORDER")) {
            // A parenthesised SELECT comes back as the same node, its own ORDER BY included. A
            // second ORDER BY would be appended to the first list, so it is refused.
            if (!q->orderBy.empty() && q->kind == Query::Select)
                Fail(QStringLiteral("ORA-00933: SQL command not properly ended"));
            deepest_ = 0;
            q->orderSiblings = ParseOrderBy(q->orderBy);
            q->depth = std::max(q->depth, deepest_ + 1);
            // The kind has to be tested before block is touched, because a node for a set
            // operation has no block.
            if (q->orderSiblings && !(q->kind == Query::Select && q->block->connectBy))
                Fail(QStringLiteral("ORA-30929: ORDER SIBLINGS BY clause not allowed here"));
        }
        // Reached for sub-queries too, so an unsupported clause inside parentheses is named
        // instead of showing up as a missing right parenthesis.
        RefuseUnsupportedClause();
        if (!with.empty()) {
            if (!q->with.empty())  // WITH a AS (...) (WITH b AS (...) SELECT ...)
                NotSupported(QStringLiteral("a WITH clause before a query with its own WITH"));
            // Attached to the outermost node, so that with a UNION the common tables belong to the
            // whole set operation and not to its first SELECT.
            q->with = std::move(with);
        }
        // The enclosing query must be at least as deep as this one, but what was measured before
        // it may be deeper still, hence the maximum.
        deepest_ = std::max(outer, q->depth);
        return q;
    }

    QueryP ParseSetOperand()
    {
        // Parentheses hold a full query, so an operand may carry its own ORDER BY, WITH or set
        // operators.
        if (Accept("(")) {
            QueryP q = ParseQuery();
            Expect(")");
            return q;
        }
        auto q = std::make_unique<Query>();
        q->pos = P();
        if (!AcceptKw("SELECT"))
            Fail(QStringLiteral("ORA-00928: missing SELECT keyword"));
        q->block = std::make_unique<Block>();
        Block& b = *q->block;
        if (AcceptKw("DISTINCT") || AcceptKw("UNIQUE"))
            b.distinct = true;
        else
            AcceptKw("ALL");
        do
            b.items.push_back(ParseSelectItem());
        while (Accept(","));
        if (!AcceptKw("FROM"))
            Missing("FROM");
        ParseFrom(b);
        if (AcceptKw("WHERE"))
            b.where = ParseExpr();
        // START WITH and CONNECT BY may come in either order, and two passes cover both. The tests
        // for an empty slot stop a clause from being read twice; a repeated one stays in the token
        // stream.
        for (int k = 0; k < 2; ++k) {
            if (!b.startWith && Kw("START") && Peek().IsKeyword("WITH")) {
                Next();
                Next();
                b.startWith = ParseExpr();
            } else if (!b.connectBy && AcceptKw("CONNECT")) {
                ExpectKw("BY");
                b.noCycle = AcceptKw("NOCYCLE");
                b.connectBy = ParseExpr();
            }
        }
        if (b.startWith && !b.connectBy)
            Fail(QStringLiteral("ORA-01788: CONNECT BY clause required in this query block"));
        if (AcceptKw("GROUP")) {
            ExpectKw("BY");
            // Only the pair GROUPING SETS is refused, so a call such as GROUPING(A) still parses
            // as an ordinary expression.
            if (Kw("GROUPING") && Peek().IsKeyword("SETS"))
                NotSupported(QStringLiteral("GROUPING SETS"));
            do
                b.groupBy.push_back(ParseExpr());
            while (Accept(","));
        }
        if (AcceptKw("HAVING"))
            b.having = ParseExpr();
        return q;
    }

    SelectItem ParseSelectItem()
    {
        SelectItem it;
        it.pos = P();
        if (Op("*")) {
            Next();
            it.star = true;
            return it;
        }
        // t.* / schema.t.*
        if (IsName() && Peek().IsOp(".")) {
            // Scans ahead with its own index and moves i_ only once a closing .* is found. For
            // S.T.* it collects the qualifier S.T; for S.T.C it finds no star, and ParseExpr
            // starts again from S.
            size_t k = i_;
            QString qual;
            while (toks_[k].kind == Tok::Ident || toks_[k].kind == Tok::QuotedIdent) {
                // Reading k + 1 and k + 2 stays in range as long as the list ends with the End
                // token: a name is not the last token, and neither is a dot.
                if (!toks_[k + 1].IsOp("."))
                    break;
                if (toks_[k + 2].IsOp("*")) {
                    qual += toks_[k].text;
                    i_ = k + 3;
                    it.star = true;
                    it.starQualifier = qual;
                    return it;
                }
                qual += toks_[k].text + QLatin1Char('.');
                k += 2;
            }
        }
        it.expr = ParseExpr();
        if (AcceptKw("AS")) {
            // After AS a name is mandatory, so a reserved word is an error here. Without AS, a
            // reserved word such as FROM simply ends the item.
            it.alias = Name("alias");
        } else if (Cur().kind == Tok::QuotedIdent || (Cur().kind == Tok::Ident && !IsReserved(Cur().text))) {
            it.alias = Cur().text;
            Next();
        }
        return it;
    }

    void ParseFrom(Block& b)
    {
        // Tables and joins are stored as a flat list in the order written; each entry says how it
        // joins to what precedes it, and the first is marked First.
        FromItem first;
        first.join = FromItem::First;
        ParseTableRef(first.ref);
        b.from.push_back(std::move(first));
        for (;;) {
            FromItem item;
            if (Accept(",")) {
                item.join = FromItem::Comma;
            } else if (Kw("JOIN") || Kw("INNER")) {
                AcceptKw("INNER");
                ExpectKw("JOIN");
                item.join = FromItem::Inner;
            } else if (Kw("LEFT")) {
                Next();
                AcceptKw("OUTER");
                ExpectKw("JOIN");
                item.join = FromItem::Left;
            } else if (Kw("RIGHT") || Kw("FULL")) {
                item.join = Kw("RIGHT") ? FromItem::Right : FromItem::Full;
                Next();
                AcceptKw("OUTER");
                ExpectKw("JOIN");
            } else if (Kw("CROSS")) {
                Next();
                // APPLY is not reserved, so it is checked here to be named instead of failing as a
                // missing JOIN.
                if (Kw("APPLY"))
                    NotSupported(QStringLiteral("CROSS APPLY"));
                ExpectKw("JOIN");
                item.join = FromItem::Cross;
            } else if (Kw("NATURAL")) {
                NotSupported(QStringLiteral("NATURAL JOIN"));
            } else if (Kw("OUTER") && Peek().IsKeyword("APPLY")) {
                NotSupported(QStringLiteral("OUTER APPLY"));
            } else {
                break;
            }
            ParseTableRef(item.ref);
            // A comma and CROSS JOIN take no condition; the other joins cannot do without one.
            if (item.join != FromItem::Cross && item.join != FromItem::Comma) {
                if (Kw("USING"))
                    NotSupported(QStringLiteral("JOIN ... USING"));
                if (!AcceptKw("ON"))
                    Fail(QStringLiteral("ORA-00905: missing keyword ON"));
                item.on = ParseExpr();
            }
            b.from.push_back(std::move(item));
        }
    }

    void ParseTableRef(TableRef& r)
    {
        r.pos = P();
        if (Accept("(")) {
            r.kind = TableRef::Subquery;
            r.sub = ParseQuery();
            Expect(")");
        } else {
            ObjectName(r.schema, r.name, r.pos);
            // DUAL is recognised only without a schema, so SYS.DUAL stays an ordinary table name
            // at this stage.
            if (r.schema.isEmpty() && r.name == QLatin1String("DUAL"))
                r.kind = TableRef::Dual;
        }
        // LATERAL, SAMPLE and PARTITION are not reserved and would otherwise be taken as the
        // table's alias, silently dropping their meaning.
        if (Kw("LATERAL") || Kw("PIVOT") || Kw("UNPIVOT") || Kw("SAMPLE") || Kw("PARTITION"))
            NotSupported(Cur().text);
        // AS is reserved and not accepted before a table alias, in line with Oracle: FROM T X is
        // valid, FROM T AS X is not.
        if (Cur().kind == Tok::QuotedIdent || (Cur().kind == Tok::Ident && !IsReserved(Cur().text) &&
                                               !Cur().IsKeyword("LEFT") && !Cur().IsKeyword("INNER"))) {
            r.alias = Cur().text;
            Next();
        }
    }

    // Returns whether it was ORDER SIBLINGS BY.
    bool ParseOrderBy(std::vector<OrderItem>& out)
    {
        // Shared by queries and window specifications, which is why SIBLINGS is only reported
        // back: each caller decides whether it is allowed. Entries are appended to out.
        ExpectKw("ORDER");
        const bool siblings = AcceptKw("SIBLINGS");
        ExpectKw("BY");
        do {
            OrderItem o;
            o.expr = ParseExpr();
            if (AcceptKw("DESC"))
                o.desc = true;
            else
                AcceptKw("ASC");
            if (AcceptKw("NULLS")) {
                // 1 means NULLS FIRST and 2 NULLS LAST. Without the clause the field keeps its
                // initial value, which leaves the default to the code that sorts.
                if (AcceptKw("FIRST"))
                    o.nulls = 1;
                else if (AcceptKw("LAST"))
                    o.nulls = 2;
                else
                    Fail(QStringLiteral("ORA-00933: SQL command not properly ended"));
            }
            out.push_back(std::move(o));
        } while (Accept(","));
        return siblings;
    }

    // ---- expressions ----
    ExprP ParseExpr()
    {
        // The entry point for every nested expression, so this one guard bounds parentheses,
        // function arguments and CASE branches. Methods that recurse without passing through here
        // need a guard of their own.
        Nested nested(*this);
        return ParseOr();
    }

    ExprP Bin(const char* op, ExprP l, ExprP r)
    {
        auto e = std::make_unique<Expr>(Expr::Binary, l->pos);
        e->text = QString::fromLatin1(op);
        // The range and position are taken from the operands before they are moved into args,
        // because l and r are empty afterwards.
        e->srcBegin = l->srcBegin;
        e->srcEnd = r->srcEnd;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        Deepen(*e);
        return e;
    }

    ExprP ParseOr()
    {
        ExprP l = ParseAnd();
        // Each turn wraps the result so far as the left operand. As ParseAnd supplies the
        // operands, X OR Y AND Z becomes X OR (Y AND Z).
        while (AcceptKw("OR"))
            l = Bin("OR", std::move(l), ParseAnd());
        return l;
    }

    ExprP ParseAnd()
    {
        ExprP l = ParseNot();
        while (AcceptKw("AND"))
            l = Bin("AND", std::move(l), ParseNot());
        return l;
    }

    ExprP ParseNot()
    {
        if (Kw("NOT")) {
            auto e = Make(Expr::Unary, Cur());
            e->text = QStringLiteral("NOT");
            Next();
            // A chain such as NOT NOT X recurses without going through ParseExpr, so it counts its
            // own level.
            Nested nested(*this);
            // The operand is a whole comparison or another NOT, so NOT A = 1 means NOT (A = 1).
            e->args.push_back(ParseNot());
            Finish(*e);
            return e;
        }
        return ParseComparison();
    }

    ExprP ParseComparison()
    {
        ExprP l = ParseAdditive();
        for (;;) {
            const Token& t = Cur();
            if (t.kind == Tok::Op && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") ||
                                      t.text == QLatin1String("<") || t.text == QLatin1String("<=") ||
                                      t.text == QLatin1String(">") || t.text == QLatin1String(">="))) {
                // Bin takes a plain character pointer, so the converted text is held in a local
                // that outlives the call.
                QByteArray op = t.text.toLatin1();
                Next();
                l = Bin(op.constData(), std::move(l), ParseAdditive());
                continue;
            }
            if (Kw("IS")) {
                Next();
                auto e = std::make_unique<Expr>(Expr::IsNull, l->pos);
                e->srcBegin = l->srcBegin;
                e->negated = AcceptKw("NOT");
                ExpectKw("NULL");
                e->args.push_back(std::move(l));
                Finish(*e);
                l = std::move(e);
                continue;
            }
            bool neg = false;
            // NOT is consumed only when LIKE, IN or BETWEEN follows. In any other place it belongs
            // to the caller, as in a column's DEFAULT 0 NOT NULL.
            if (Kw("NOT") && (Peek().IsKeyword("LIKE") || Peek().IsKeyword("IN") || Peek().IsKeyword("BETWEEN"))) {
                Next();
                neg = true;
            }
            if (AcceptKw("LIKE")) {
                auto e = std::make_unique<Expr>(Expr::Like, l->pos);
                e->srcBegin = l->srcBegin;
                e->negated = neg;
                // The arguments are the tested value, the pattern and, when ESCAPE is given, the
                // escape character; a third argument is the only sign that it was.
                e->args.push_back(std::move(l));
                e->args.push_back(ParseAdditive());
                if (AcceptKw("ESCAPE"))
                    e->args.push_back(ParseAdditive());
                Finish(*e);
                l = std::move(e);
                continue;
            }
            if (AcceptKw("IN")) {
                auto e = std::make_unique<Expr>(Expr::InList, l->pos);
                e->srcBegin = l->srcBegin;
                e->negated = neg;
                e->args.push_back(std::move(l));
                Expect("(");
                // The node starts as a list and changes kind when a query follows. Either way
                // args[0] is the tested value; the candidates are the remaining args or the query
                // in sub.
                if (Kw("SELECT") || Kw("WITH")) {
                    e->kind = Expr::InQuery;
                    e->sub = ParseQuery();
                } else {
                    do
                        e->args.push_back(ParseExpr());
                    while (Accept(","));
                }
                Expect(")");
                Finish(*e);
                l = std::move(e);
                continue;
            }
            if (AcceptKw("BETWEEN")) {
                auto e = std::make_unique<Expr>(Expr::Between, l->pos);
                e->srcBegin = l->srcBegin;
                e->negated = neg;
                e->args.push_back(std::move(l));
                // The bounds are parsed below the level of AND on purpose. With ParseExpr, BETWEEN
                // 1 AND 5 would read 1 AND 5 as one logical expression and the AND expected next
                // would be gone.
                e->args.push_back(ParseAdditive());
                ExpectKw("AND");
                e->args.push_back(ParseAdditive());
                Finish(*e);
                l = std::move(e);
                continue;
            }
            if (neg)
                Fail(QStringLiteral("ORA-00920: invalid relational operator"));
            return l;
        }
    }

    ExprP ParseAdditive()
    {
        ExprP l = ParseMultiplicative();
        for (;;) {
            // Concatenation shares the level of plus and minus and groups to the left, so 'A' || 1
            // + 2 is read as ('A' || 1) + 2.
            if (Op("+") || Op("-") || Op("||")) {
                QByteArray op = Cur().text.toLatin1();
                Next();
                l = Bin(op.constData(), std::move(l), ParseMultiplicative());
            } else {
                return l;
            }
        }
    }

    ExprP ParseMultiplicative()
    {
        ExprP l = ParseUnary();
        for (;;) {
            if (Op("*") || Op("/")) {
                QByteArray op = Cur().text.toLatin1();
                Next();
                l = Bin(op.constData(), std::move(l), ParseUnary());
            } else {
                return l;
            }
        }
    }

    ExprP ParseUnary()
    {
        if (Kw("PRIOR")) {
            auto e = Make(Expr::Unary, Cur());
            e->text = QStringLiteral("PRIOR");
            Next();
            // PRIOR binds to a single operand, so PRIOR A = B compares the parent row's A with B.
            e->args.push_back(ParseUnary());
            Finish(*e);
            return e;
        }
        if (Kw("CONNECT_BY_ROOT"))
            NotSupported(QStringLiteral("CONNECT_BY_ROOT"));
        if (Op("-") || Op("+")) {
            auto e = Make(Expr::Unary, Cur());
            e->text = Cur().text;
            Next();
            // Signs recurse directly, as in - - 1, so each one counts as a nesting level. A
            // negative number is stored as a sign node over a positive literal.
            Nested nested(*this);
            e->args.push_back(ParseUnary());
            Finish(*e);
            return e;
        }
        return ParsePrimary();
    }

    ExprP ParsePrimary()
    {
        // The reference stays usable after Next(), because the token list does not change while
        // parsing; t keeps meaning the first token of the expression.
        const Token& t = Cur();
        switch (t.kind) {
        case Tok::Number: {
            auto e = Make(Expr::NumberLit, t);
            e->text = t.text;
            Next();
            return e;
        }
        case Tok::String: {
            // Oracle treats the empty string as NULL, so '' becomes a null literal here and later
            // code need not know the special case.
            auto e = Make(t.text.isEmpty() ? Expr::NullLit : Expr::StringLit, t);
            e->text = t.text;
            Next();
            return e;
        }
        case Tok::Bind: {
            auto e = Make(Expr::Bind, t);
            e->text = t.text;
            Next();
            return e;
        }
        case Tok::Op:
            if (t.text == QLatin1String("(")) {
                auto open = Cur();
                Next();
                // One token of lookahead separates a scalar sub-query from a parenthesised
                // expression.
                if (Kw("SELECT") || Kw("WITH")) {
                    auto e = Make(Expr::Subquery, open);
                    e->sub = ParseQuery();
                    Expect(")");
                    Finish(*e);
                    return e;
                }
                ExprP e = ParseExpr();
                Expect(")");
                // Parentheses create no node of their own; the inner expression is widened to
                // include them. Bin copies its range from its operands, so the source text of (A +
                // B) * C starts at the parenthesis.
                e->srcBegin = open.offset;
                Finish(*e);
                return e;
            }
            if (t.kind == Tok::Op && t.text == QLatin1String("*"))
                Fail(QStringLiteral("ORA-00936: missing expression"));
            Fail(QStringLiteral("ORA-00936: missing expression"));
        case Tok::End:
            Fail(QStringLiteral("ORA-00936: missing expression"));
        case Tok::Ident:
        case Tok::QuotedIdent:
            break;
        }
        // Special words are looked for only in unquoted identifiers. A quoted "CASE" or "NULL"
        // falls through and becomes a plain name.
        if (t.kind == Tok::Ident) {
            if (t.text == QLatin1String("NULL")) {
                auto e = Make(Expr::NullLit, t);
                Next();
                return e;
            }
            if (t.text == QLatin1String("CASE"))
                return ParseCase();
            if (t.text == QLatin1String("EXISTS")) {
                auto e = Make(Expr::Exists, t);
                Next();
                Expect("(");
                e->sub = ParseQuery();
                Expect(")");
                Finish(*e);
                return e;
            }
            // SYSDATE, USER and ROWNUM are special only when they stand alone. Before a dot or a
            // parenthesis they are read as part of a name or as a function.
            if (!Peek().IsOp("(") && !Peek().IsOp(".")) {
                if (t.text == QLatin1String("SYSDATE") || t.text == QLatin1String("USER") ||
                    t.text == QLatin1String("ROWNUM")) {
                    auto e = Make(t.text == QLatin1String("SYSDATE") ? Expr::SysDate
                                  : t.text == QLatin1String("USER")  ? Expr::User
                                                                     : Expr::RowNum,
                                  t);
                    Next();
                    return e;
                }
            }
            // DATE and TIMESTAMP start a literal only when a string follows, so both still work as
            // column names.
            if ((t.text == QLatin1String("DATE") || t.text == QLatin1String("TIMESTAMP")) && Peek().kind == Tok::String)
                return ParseDateLiteral();
            if (t.text == QLatin1String("EXTRACT") && Peek().IsOp("("))
                return ParseExtract();
            if (t.text == QLatin1String("TRIM") && Peek().IsOp("("))
                return ParseTrim();
            if ((t.text == QLatin1String("CAST") || t.text == QLatin1String("TREAT") ||
                 t.text == QLatin1String("MULTISET")) && Peek().IsOp("("))
                NotSupported(t.text);
            // Must stay after the branches for NULL, CASE and EXISTS, which are reserved too. It
            // makes SELECT FROM T report a missing expression instead of reading FROM as a column.
            if (IsReserved(t.text))
                Fail(QStringLiteral("ORA-00936: missing expression"));
        }
        auto e = Make(Expr::Name, t);
        e->parts.push_back(t.text);
        Next();
        // Collects the dotted parts in order, so S.T.C gives three entries. Whether a part is a
        // schema, table, package or column is not decided here.
        while (Op(".") && (Peek().kind == Tok::Ident || Peek().kind == Tok::QuotedIdent)) {
            Next();
            e->parts.push_back(Cur().text);
            Next();
        }
        // The empty call f() is split off because the argument loop demands at least one
        // expression.
        if (Op("(") && !Peek().IsOp(")")) {
            e->kind = Expr::Call;
            Next();
            if (Op("*")) {
                e->args.push_back(Make(Expr::Star, Cur()));
                Next();
            } else {
                if (AcceptKw("DISTINCT"))
                    e->distinct = true;
                else
                    AcceptKw("ALL");
                do
                    e->args.push_back(ParseExpr());
                while (Accept(","));
            }
            Expect(")");
        } else if (Op("(") && Peek().IsOp(")")) {
            e->kind = Expr::Call;  // f() with no arguments
            Next();
            Next();
        } else if (Accept("(+)")) {
            e->outerMark = true;
        }
        if (e->kind == Expr::Call) {
            // Neither word is reserved, so without this check a select item would take it as its
            // alias.
            if (Kw("WITHIN") || Kw("KEEP"))
                NotSupported(Cur().text + QStringLiteral(" GROUP"));
            if (AcceptKw("OVER"))
                e->over = ParseWindow();
        }
        Finish(*e);
        return e;
    }

    // DATE 'YYYY-MM-DD', TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.fraction]' (kept to the second, as
    // every date here is a DATE).
    ExprP ParseDateLiteral()
    {
        // Needs the cursor on the keyword with a string right behind it, which ParsePrimary has
        // checked. The keyword is noted before Next() leaves it.
        const bool timestamp = Cur().text == QLatin1String("TIMESTAMP");
        auto e = Make(Expr::DateLit, Cur());
        Next();
        static const QRegularExpression date(QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
        static const QRegularExpression stamp(QStringLiteral(
            "^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d{0,9})?)?)?\\s*$"));
        const QRegularExpressionMatch m = (timestamp ? stamp : date).match(Cur().text);
        QString canonical;
        // Missing time parts yield an empty capture, which converts to 0: TIMESTAMP '2024-3-5
        // 7:30' becomes 2024-03-05 07:30:00, and a plain date gets midnight.
        if (m.hasMatch())
            canonical = QStringLiteral("%1-%2-%3 %4:%5:%6")
                            .arg(m.captured(1).toInt(), 4, 10, QLatin1Char('0'))
                            .arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'))
                            .arg(m.captured(3).toInt(), 2, 10, QLatin1Char('0'))
                            .arg(m.captured(4).toInt(), 2, 10, QLatin1Char('0'))
                            .arg(m.captured(5).toInt(), 2, 10, QLatin1Char('0'))
                            .arg(m.captured(6).toInt(), 2, 10, QLatin1Char('0'));
        toolkit::TDateTime value = 0;
        // The patterns check only the shape, so whether the date itself is acceptable depends on
        // ParseCanonicalDate; year 0 is refused separately. The cursor is still on the string, so
        // the error points at it.
        if (!m.hasMatch() || !ParseCanonicalDate(canonical, value) || canonical.startsWith(QLatin1String("0000")))
            Fail(QStringLiteral("ORA-01861: literal does not match format string"));
        e->text = canonical;
        Next();
        Finish(*e);
        return e;
    }

    // EXTRACT(YEAR|MONTH|DAY FROM d)
    ExprP ParseExtract()
    {
        // Produces an ordinary Call node named EXTRACT, with the field in text and the source as
        // its one argument. It needs its own method because FROM separates the two.
        auto e = Make(Expr::Call, Cur());
        e->parts.push_back(Cur().text);
        Next();
        Expect("(");
        if (!(Kw("YEAR") || Kw("MONTH") || Kw("DAY"))) {
            // These are valid fields in Oracle, but not for a DATE, so they get a more telling
            // error than an unknown word.
            if (Kw("HOUR") || Kw("MINUTE") || Kw("SECOND") || Kw("TIMEZONE_HOUR") || Kw("TIMEZONE_MINUTE"))
                Fail(QStringLiteral("ORA-30076: invalid extract field for extract source"));
            Fail(QStringLiteral("ORA-00907: missing right parenthesis"));
        }
        e->text = Cur().text;
        Next();
        ExpectKw("FROM");
        e->args.push_back(ParseExpr());
        Expect(")");
        Finish(*e);
        return e;
    }

    // TRIM(s), TRIM([LEADING|TRAILING|BOTH] [c] FROM s): args s, c; the side in text.
    ExprP ParseTrim()
    {
        auto e = Make(Expr::Call, Cur());
        e->parts.push_back(Cur().text);
        Next();
        Expect("(");
        e->text = QStringLiteral("BOTH");
        bool side = false;
        if (Kw("LEADING") || Kw("TRAILING") || Kw("BOTH")) {
            e->text = Cur().text;
            Next();
            side = true;
        }
        // The first expression may be the character to trim or the string itself, and only the
        // FROM after it tells which. TRIM('x' FROM S) gives args S, 'x'; TRIM(S) gives just S;
        // TRIM(LEADING FROM S) leaves this empty.
        ExprP set;
        if (!Kw("FROM"))
            set = ParseExpr();
        if (AcceptKw("FROM")) {
            e->args.push_back(ParseExpr());
            if (set) {
                // Only a literal has a length that can be checked while parsing; any other
                // expression passes through.
                if (set->kind == Expr::StringLit && set->text.size() != 1)
                    Fail(QStringLiteral("ORA-30001: trim set should have only one character"));
                e->args.push_back(std::move(set));
            }
        } else {
            // Once a side has been named, FROM is mandatory, so TRIM(LEADING S) is refused.
            if (side || !set)
                Missing("FROM");
            e->args.push_back(std::move(set));
        }
        Expect(")");
        Finish(*e);
        return e;
    }

    std::unique_ptr<Window> ParseWindow()
    {
        auto w = std::make_unique<Window>();
        Expect("(");
        if (AcceptKw("PARTITION")) {
            ExpectKw("BY");
            do
                w->partition.push_back(ParseExpr());
            while (Accept(","));
        }
        if (Kw("ORDER")) {
            if (ParseOrderBy(w->order))
                Fail(QStringLiteral("ORA-30929: ORDER SIBLINGS BY clause not allowed here"));
        }
        if (Kw("ROWS") || Kw("RANGE")) {
            // A frame is defined by the row order, so one without ORDER BY is refused.
            if (w->order.empty())
                Fail(QStringLiteral("ORA-30485: missing ORDER BY expression in the window specification"));
            w->unit = Cur().text;
            Next();
            // Without BETWEEN only the start bound is read, and the end keeps its initial value.
            // The flag tells the two forms apart.
            w->between = AcceptKw("BETWEEN");
            ParseBound(w->start, w->startOffset);
            if (w->between) {
                ExpectKw("AND");
                ParseBound(w->end, w->endOffset);
            }
        }
        Expect(")");
        return w;
    }

    void ParseBound(Window::Bound& bound, QString& offset)
    {
        if (AcceptKw("UNBOUNDED")) {
            if (AcceptKw("PRECEDING"))
                bound = Window::UnboundedPreceding;
            else if (AcceptKw("FOLLOWING"))
                bound = Window::UnboundedFollowing;
            else
                Fail(QStringLiteral("ORA-00905: missing keyword PRECEDING or FOLLOWING"));
        } else if (AcceptKw("CURRENT")) {
            ExpectKw("ROW");
            bound = Window::CurrentRow;
        } else if (Cur().kind == Tok::Number) {
            // The offset is kept as text and is filled only for a numeric bound, so it means
            // something only together with Preceding or Following.
            offset = Cur().text;
            Next();
            if (AcceptKw("PRECEDING"))
                bound = Window::Preceding;
            else if (AcceptKw("FOLLOWING"))
                bound = Window::Following;
            else
                Fail(QStringLiteral("ORA-00905: missing keyword PRECEDING or FOLLOWING"));
        } else if (Kw("INTERVAL")) {
            NotSupported(QStringLiteral("an INTERVAL window offset"));
        } else {
            Fail(QStringLiteral("ORA-00905: missing keyword UNBOUNDED, CURRENT ROW or a number"));
        }
    }

    ExprP ParseCase()
    {
        // All parts go into one flat list: the optional operand, the WHEN and THEN pairs, then the
        // optional ELSE. CASE X WHEN 1 THEN 'a' ELSE 'b' END gives X, 1, 'a', 'b', and the two
        // flags are needed to tell where the pairs begin and end.
        auto e = Make(Expr::Case, Cur());
        Next();
        if (!Kw("WHEN")) {
            e->hasOperand = true;
            e->args.push_back(ParseExpr());
        }
        // At least one branch is required; without this test CASE X END would pass with no pairs
        // at all.
        if (!Kw("WHEN"))
            Fail(QStringLiteral("ORA-00905: missing keyword WHEN"));
        while (AcceptKw("WHEN")) {
            e->args.push_back(ParseExpr());
            ExpectKw("THEN");
            e->args.push_back(ParseExpr());
        }
        if (AcceptKw("ELSE")) {
            e->hasElse = true;
            e->args.push_back(ParseExpr());
        }
        if (!AcceptKw("END"))
            Fail(QStringLiteral("ORA-00905: missing keyword END"));
        Finish(*e);
        return e;
    }

    // Filled by the constructor and not changed afterwards, which is what keeps the token
    // references held by the parsing methods valid.
    std::vector<Token> toks_;
    size_t i_ = 0;
};

} // namespace

StatementP Parse(const QString& sql)
{
    // Each call gets its own Parser, so no cursor or depth count carries over from one statement
    // to the next, not even after an exception.
    return Parser(sql).Run();
}

} // namespace db::oracle
