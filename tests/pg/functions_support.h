// The ora_* case tables of tests/db/functions_cases.h evaluated on PostgreSQL: one scratch
// database per test program with the run-time installed, a session per test with
// search_path = vorta_ora, public, and the outcome compared by its text (numbers in C notation,
// a whole numeric without decimals, booleans as 1 and 0).
#pragma once

#include "common/PgTestCluster.h"
#include "db/functions_suite.h"
#include "db/postgres/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace functionstest::pg {

using db::postgres::PgParam;
using db::postgres::PgSession;

// What an expression evaluated to on PostgreSQL.
struct PgOutcome {
    bool error = false;
    bool null = false;
    bool number = false;  // numeric, integer, double or boolean
    std::string text;     // the value's text (numbers normalised), or the error message
};

// The database of this test program, with the run-time installed once.
inline const pgtest::ScratchDatabase& RuntimeDatabase()
{
    static pgtest::ScratchDatabase database(QStringLiteral("ora_functions"));
    static const bool installed = [] {
        auto session = PgSession::Connect(database.Info());
        db::postgres::InstallOracleRuntime(*session);
        return true;
    }();
    (void)installed;
    return database;
}

// "12.500" -> "12.5", "3.000" -> "3", "-0.00" -> "0".
inline std::string NormalisedNumber(std::string text)
{
    if (text.find('.') != std::string::npos && text.find_first_of("eE") == std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return text;
}

class Session {
public:
    Session() : session_(PgSession::Connect(RuntimeDatabase().Info()))
    {
        session_->Exec(QStringLiteral("SET search_path = vorta_ora, public"));
    }

    PgSession& Native() { return *session_; }

    // ALTER SESSION SET NLS_...: the custom setting the run-time reads ("nls_date_format", ...).
    void SetNls(const char* name, const QString& value)
    {
        session_->Exec(QStringLiteral("SELECT set_config($1, $2, false)"),
                       {PgParam{QByteArray("vorta.") + name, 0}, PgParam{value.toUtf8(), 0}});
    }

    // SELECT <expression>
    PgOutcome Eval(const std::string& expression) { return Query("SELECT " + expression); }

    PgOutcome Query(const std::string& sql)
    {
        PgOutcome out;
        try {
            const db::postgres::PgResult r = session_->Exec(QString::fromStdString(sql));
            if (r.Rows() == 0 || r.IsNull(0, 0)) {
                out.null = true;
                return out;
            }
            const unsigned type = r.ColumnType(0);
            out.text = r.Text(0, 0).toStdString();
            if (type == db::postgres::kPgBool) {
                out.number = true;
                out.text = out.text == "t" ? "1" : "0";
            } else if (type == db::postgres::kPgNumeric || type == db::postgres::kPgInt2 || type == db::postgres::kPgInt4
                       || type == db::postgres::kPgInt8 || type == db::postgres::kPgFloat4
                       || type == db::postgres::kPgFloat8) {
                out.number = true;
                out.text = NormalisedNumber(out.text);
            }
        } catch (const db::EDatabaseError& e) {
            out.error = true;
            out.text = e.Message().toStdString();
            // the statement failed: a transaction the test opened is over
            if (session_->InTransaction())
                session_->Script(QStringLiteral("ROLLBACK"));
        }
        return out;
    }

private:
    std::unique_ptr<PgSession> session_;
};

// Empty when the outcome matches, else a description of the mismatch.
inline std::string Check(const Case& c, const PgOutcome& o)
{
    const Expect& e = c.expect;
    bool ok = false;
    switch (e.kind) {
    case Expect::Text:
        ok = !o.error && !o.null && !o.number && o.text == e.text;
        break;
    case Expect::Null:
        ok = !o.error && o.null;
        break;
    case Expect::Error:
        ok = o.error && o.text.rfind(e.text, 0) == 0;
        break;
    case Expect::Integer:
        ok = !o.error && !o.null && o.number && o.text == e.text;
        break;
    case Expect::Real:
        ok = !o.error && !o.null && o.number && std::strtod(o.text.c_str(), nullptr) == e.number;
        break;
    }
    if (ok)
        return {};
    const std::string got = o.error ? "error '" + o.text + "'"
                            : o.null ? std::string("NULL")
                                     : std::string(o.number ? "number" : "text") + " '" + o.text + "'";
    return c.expression + ": expected " + Described(e) + ", got " + got;
}

// Evaluates every case that PostgreSQL can run and reports each mismatch.
inline void ExpectAll(Session& session, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        if (!c.sqliteOnly)
            EXPECT_EQ(Check(c, session.Eval(c.expression)), "");
    }
}

} // namespace functionstest::pg
