// A scratch database on the test cluster, with the schemas VORTA and VORTA_FIS and Oracle's
// run-time functions, and one Oracle-dialect connection of the PostgreSQL driver: the same helpers as the database-file tests (tests/db/translator_support.h), so that a
// table of cases runs on both engines.
#pragma once

#include "common/PgTestCluster.h"
#include "db/postgres/PgCatalog.h"
#include "db/postgres/PgDriver.h"
#include "db/postgres/Runtime.h"
#include "db/oracle/Translator.h"
#include "db/translator_support.h"

namespace pgtest {

class PgTestDb {
    ScratchDatabase scratch_;  // made first, dropped after the connection closed

public:
    PgTestDb()
    {
        auto admin = db::postgres::PgSession::Connect(scratch_.Info());
        admin->Script(QStringLiteral("CREATE SCHEMA \"VORTA\"; CREATE SCHEMA \"VORTA_FIS\""));
        db::postgres::InstallOracleRuntime(*admin);
        conn = db::postgres::Open(scratch_.Info());
    }

    std::unique_ptr<db::postgres::PgConnection> OpenAnother() { return db::postgres::Open(scratch_.Info()); }

    db::ResultSet Run(const QString& sql, const std::vector<db::BoundParam>& params = {})
    {
        return conn->Execute(sql, params);
    }
    QString Rows(const QString& sql, const std::vector<db::BoundParam>& params = {})
    {
        return trtest::ShowRows(Run(sql, params));
    }
    QString Error(const QString& sql, const std::vector<db::BoundParam>& params = {})
    {
        return trtest::ErrorOf([&] { conn->Execute(sql, params); });
    }
    // The PostgreSQL text the statement becomes.
    QString Translated(const QString& sql)
    {
        try {
            db::postgres::PgCatalog catalog(conn->Session());
            db::oracle::TranslateOptions options;
            options.planRewrites = false;
            const auto t = db::oracle::Translate(sql, catalog, options);
            QStringList s;
            for (const auto& step : t->steps)
                s << step.sql;
            return s.join(QLatin1String(";\n"));
        } catch (const db::EDatabaseError& e) {
            return e.Message();
        }
    }
    // One value of PostgreSQL's own SQL on the connection's session.
    QString Native(const QString& sql) { return conn->Session().Scalar(sql).value_or(QStringLiteral("NULL")); }

    const ScratchDatabase& Scratch() const { return scratch_; }

    std::unique_ptr<db::postgres::PgConnection> conn;
};

} // namespace pgtest
