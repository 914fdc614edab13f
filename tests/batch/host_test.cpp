// The demo host as `scripts/run.sh` starts it on a new machine: no settings and no database yet.
#include "common/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int status = -1;
    QString out;
    QString err;
};

HostRun RunHost(const testsupport::TempDir& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORTA_SETTINGS"), home.Path(QStringLiteral("balancete.ini")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.Path(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VORTA_HOST), {QStringLiteral("--quit-after"), QStringLiteral("300")});
    HostRun r;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

} // namespace

TEST(DemoHost, TheFirstRunMakesTheDemoBooksAndTheNextUsesThem)
{
    testsupport::TempDir home;
    const QString demo = home.Path(QStringLiteral("data/vorta/demo.db"));
    const HostRun first = RunHost(home);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith(QStringLiteral("Criando o banco de demonstração em ") + demo)) << first.out.toStdString();
    EXPECT_TRUE(QFileInfo(demo).size() > 0);
    EXPECT_TRUE(QFileInfo::exists(home.Path(QStringLiteral("balancete.ini"))));

    const HostRun again = RunHost(home);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.out.toStdString(), "");
}
