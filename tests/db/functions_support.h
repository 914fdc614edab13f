// A raw SQLite connection with the ora_* functions installed, and one-value evaluation of SQL.
#pragma once

#include "db/functions_suite.h"
#include "db/sqlite/Runtime.h"

#include <sqlite3.h>
#include <gtest/gtest.h>

#include <QString>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace functionstest {

// What an expression evaluated to: its SQLite type and text, or the error message.
struct Outcome {
    bool error = false;
    int type = SQLITE_NULL;
    std::string text;  // the value as SQLite prints it, or the error message
    double number = 0;
};

class Db {
public:
    Db()
    {
        sqlite3_open(":memory:", &db_);
        state.userName = QStringLiteral("VORTA");
        db::sqlite::RegisterOracleFunctions(db_, state);
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    sqlite3* handle() const { return db_; }

    // ALTER SESSION SET <name> = '<value>' (nls_numeric_characters, nls_date_format, nls_date_language).
    void SetNls(const char* name, const QString& value)
    {
        const std::string setting(name);
        if (setting == "nls_numeric_characters") {
            state.nls.decimalChar = value.at(0);
            state.nls.groupChar = value.at(1);
        } else if (setting == "nls_date_format") {
            state.nls.dateFormat = value;
        } else if (setting == "nls_date_language") {
            state.nls.dateLanguage = value;
        } else {
            throw std::invalid_argument("no such NLS setting: " + setting);
        }
    }

    // SELECT <expression>
    Outcome Eval(const std::string& expression) { return Query("SELECT " + expression); }

    // First column of the first row of a statement.
    Outcome Query(const std::string& sql)
    {
        Outcome out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            out.error = true;
            out.text = sqlite3_errmsg(db_);
            return out;
        }
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out.type = sqlite3_column_type(stmt, 0);
            out.number = sqlite3_column_double(stmt, 0);
            if (auto* t = sqlite3_column_text(stmt, 0))
                out.text = reinterpret_cast<const char*>(t);
        } else if (rc != SQLITE_DONE) {
            out.error = true;
            out.text = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return out;
    }

    void Exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string message = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(message + " in " + sql);
        }
    }

    db::sqlite::SessionState state;

private:
    sqlite3* db_ = nullptr;
};

// Empty when the outcome matches, else a description of the mismatch.
inline std::string Check(const Case& c, const Outcome& o)
{
    auto got = [&] {
        if (o.error)
            return "error '" + o.text + "'";
        static const char* kTypes[] = {"", "INTEGER", "REAL", "TEXT", "BLOB", "NULL"};
        return std::string(kTypes[o.type]) + " '" + o.text + "'";
    };
    const Expect& e = c.expect;
    bool ok = false;
    switch (e.kind) {
    case Expect::Text:
        ok = !o.error && o.type == SQLITE_TEXT && o.text == e.text;
        break;
    case Expect::Null:
        ok = !o.error && o.type == SQLITE_NULL;
        break;
    case Expect::Error:
        ok = o.error && o.text.rfind(e.text, 0) == 0;
        break;
    case Expect::Integer:
        ok = !o.error && o.type == SQLITE_INTEGER && o.text == e.text;
        break;
    case Expect::Real:
        ok = !o.error && (o.type == SQLITE_FLOAT || o.type == SQLITE_INTEGER) && o.number == e.number;
        break;
    }
    if (ok)
        return {};
    return c.expression + ": expected " + Described(e) + ", got " + got();
}

// Evaluates every case (SELECT <expression>), those only SQLite runs too, and reports each mismatch.
inline void ExpectAll(Db& db, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(Check(c, db.Eval(c.expression)), "");
}

} // namespace functionstest
