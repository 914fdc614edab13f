// The demo host as `scripts/run.sh` starts it on a new machine: no settings and no database yet.
#include "BatchFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Settings file and data folder both point into the caller's folder, so two calls with the same
// home share what the first one left there, while a new home starts with neither settings nor
// database.
batchtest::Result RunHost(const testsupport::TempDir& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORTA_SETTINGS"), home.Path(QStringLiteral("balancete.ini")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.Path(QStringLiteral("data")));
    // The offscreen platform draws without a display server; DISPLAY is removed too, so the result
    // does not depend on the desktop session running the tests.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VORTA_HOST), {QStringLiteral("--quit-after"), QStringLiteral("300")});
    return batchtest::Finish(process);
}

} // namespace

TEST(DemoHost, TheFirstRunMakesTheDemoBooksAndTheNextUsesThem)
{
    testsupport::TempDir home;
    const QString demo = home.Path(QStringLiteral("data/vorta/demo.db"));
    const batchtest::Result first = RunHost(home);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(first.out).startsWith(QStringLiteral("Criando o banco de demonstração em ") + demo)) << first.out.toStdString();
    EXPECT_TRUE(QFileInfo(demo).size() > 0);
    EXPECT_TRUE(QFileInfo::exists(home.Path(QStringLiteral("balancete.ini"))));

    // Same home, so settings and database now exist: the creation line must not come again and
    // standard output stays empty.
    const batchtest::Result again = RunHost(home);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.out.toStdString(), "");
}
