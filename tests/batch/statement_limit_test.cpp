// The statement time limit of the deployment settings reaches both connections a run can use: the
// host's prepared one and the module's own. A statement that runs longer ends as cancelled, and
// the connection goes on.
#include "BatchFixture.h"

#include "common/HostSession.h"
#include "data/U_Datamodule_Library.h"
#include "db/Query.h"
#include "server/Routines.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>

using batchtest::BatchDatabase;

namespace {

const QString kCounting = QStringLiteral(
    "WITH C (X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < 1000000000000) SELECT COUNT(*) FROM C");

TEST(StatementTimeLimit, SettingsLimitEndsALongStatementOnEitherConnection)
{
    server::RegisterRoutines();
    BatchDatabase books;
    db::ClientSettings settings = db::ClientSettings::Load(books.SettingsPath());
    settings.statementTimeout = 1;
    settings.Save(books.SettingsPath());
    testsupport::EnvironmentGuard environment;
    environment.Set("VORTA_SETTINGS", books.SettingsPath().toUtf8().constData());

    struct Path {
        const char* name;
        std::function<void(const QString& sql)> run;
    };
    RegisterDatabaseDrivers();
    HostSession host(db::ClientSettings::Load(books.SettingsPath()), QStringLiteral("1"), QStringLiteral("1"));
    TDataModule_Library dataModule;  // its own connection, opened from the settings
    const Path paths[] = {
        {"host", [&](const QString& sql) { host.Handle()->Execute(sql, {}); }},
        {"module", [](const QString& sql) {
             db::Query q(QStringLiteral("Data_Base"));
             q.SQL().SetText(sql);
             q.Open();
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            path.run(kCounting);
        } catch (const db::EDatabaseError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, "ORA-01013: user requested cancel of current operation");
        EXPECT_GE(clock.elapsed(), 1000);
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_NO_THROW(path.run(QStringLiteral("SELECT COUNT(*) FROM vorta_fis.empresa")));
    }
}

} // namespace
