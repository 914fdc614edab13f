// A fresh database file with one Oracle-dialect connection, and compact forms of results.
#pragma once

#include "common/DbValues.h"
#include "common/TestSupport.h"
#include "db/sqlite/SqliteCatalog.h"
#include "db/sqlite/SqliteDriver.h"
#include "db/oracle/Translator.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

namespace trtest {

using testsupport::Num;
using testsupport::Show;

// Rows as "a|b" lines joined with "; ".
inline QString ShowRows(const db::ResultSet& r)
{
    QStringList rows;
    for (const auto& row : r.rows) {
        QStringList cells;
        for (const auto& c : row)
            cells << Show(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1String("; "));
}

// The message of the database error `run` throws; empty when it throws none.
inline QString ErrorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const db::EDatabaseError& e) {
        return e.Message();
    }
    return {};
}

class TestDb {
public:
    explicit TestDb(const QString& user = {}) : path_(dir_.Path(QStringLiteral("test.db")))
    {
        conn = db::sqlite::Open(path_, user);
    }

    std::unique_ptr<db::sqlite::SqliteConnection> OpenAnother() { return db::sqlite::Open(path_); }

    db::ResultSet Run(const QString& sql, const std::vector<db::BoundParam>& params = {})
    {
        return conn->Execute(sql, params);
    }

    QString Rows(const QString& sql, const std::vector<db::BoundParam>& params = {})
    {
        return ShowRows(Run(sql, params));
    }

    // The error message of a statement that must fail ("" when it did not).
    QString Error(const QString& sql, const std::vector<db::BoundParam>& params = {})
    {
        try {
            conn->Execute(sql, params);
        } catch (const db::EDatabaseError& e) {
            return e.Message();
        }
        return {};
    }

    // The SQLite text the statement becomes.
    QString Translated(const QString& sql)
    {
        db::sqlite::SqliteCatalog catalog(conn->Native());
        auto t = db::oracle::Translate(sql, catalog);
        QStringList s;
        for (const auto& step : t->steps)
            s << step.sql;
        return s.join(QLatin1String(";\n"));
    }

    const QString& Path() const { return path_; }

    std::unique_ptr<db::sqlite::SqliteConnection> conn;

private:
    testsupport::TempDir dir_;
    QString path_;
};

} // namespace trtest

inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

// Failure messages show QStrings as text.
namespace testing::internal {
template <>
class UniversalPrinter<QString> {
public:
    static void Print(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
};
} // namespace testing::internal

namespace trtest {

// Restores the routine registry when the test ends, so stub routines never outlive their test.
class ScopedRegistry {
public:
    ScopedRegistry() : saved_(db::sqlite::Registry::Global()) {}
    ~ScopedRegistry() { db::sqlite::Registry::Global() = saved_; }

private:
    db::sqlite::Registry saved_;
};

inline db::sqlite::Routine Function(const QString& name, std::vector<db::sqlite::SqlType> args,
                                    db::sqlite::SqlType result,
                                    std::function<db::Value(const std::vector<db::Value>&)> impl)
{
    db::sqlite::Routine r;
    r.name = name;
    r.args = std::move(args);
    r.result = result;
    r.impl = [impl](db::sqlite::CallContext&, const std::vector<db::Value>& a) { return impl(a); };
    return r;
}

} // namespace trtest
