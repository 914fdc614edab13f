// The throw-away PostgreSQL cluster the suite starts for the tests that need a server
// (scripts/pg-cluster.sh, run by ctest as the fixture "pg"; VORTA_PG_CLUSTER names its folder),
// and scratch databases on it, one per test.
#pragma once

#include "db/Identifiers.h"
#include "db/postgres/PgSession.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTextStream>
#include <stdexcept>

namespace pgtest {

// The cluster's superuser: host (the socket's folder), port, user and password from the folder
// (`clusterDir`, else the suite's cluster).
inline db::postgres::PgConnectInfo Superuser(const QString& clusterDir = {})
{
    const QString dir = clusterDir.isEmpty() ? qEnvironmentVariable("VORTA_PG_CLUSTER") : clusterDir;
    if (dir.isEmpty())
        throw std::runtime_error("VORTA_PG_CLUSTER is not set: run these tests through ctest, which starts the cluster");
    db::postgres::PgConnectInfo info;
    QFile env(dir + QStringLiteral("/cluster.env"));
    if (!env.open(QIODevice::ReadOnly))
        throw std::runtime_error("no PostgreSQL cluster in " + dir.toStdString());
    QString passfile;
    for (const QString& line : QString::fromUtf8(env.readAll()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0), value = line.section(QLatin1Char('='), 1);
        if (key == QLatin1String("PGHOST"))
            info.host = value;
        else if (key == QLatin1String("PGPORT"))
            info.port = value.toInt();
        else if (key == QLatin1String("PGUSER"))
            info.user = value;
        else if (key == QLatin1String("PGPASSFILE"))
            passfile = value;
    }
    QFile pass(passfile);
    if (pass.open(QIODevice::ReadOnly))
        info.password = QString::fromUtf8(pass.readAll()).trimmed().section(QLatin1Char(':'), 4);
    info.database = QStringLiteral("postgres");
    return info;
}

// A database of its own for one test: created empty, dropped with its sessions at the end.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString& prefix = QStringLiteral("t"))
        : name_(QStringLiteral("%1_%2").arg(prefix).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
    {
        auto admin = db::postgres::PgSession::Connect(Superuser());
        admin->Script(QStringLiteral("CREATE DATABASE %1").arg(db::SqlIdentifier(name_)));
    }
    ~ScratchDatabase()
    {
        try {
            auto admin = db::postgres::PgSession::Connect(Superuser());
            admin->Script(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::SqlIdentifier(name_)));
        } catch (...) {
        }
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& Name() const { return name_; }
    // The superuser on this database.
    db::postgres::PgConnectInfo Info() const
    {
        auto info = Superuser();
        info.database = name_;
        return info;
    }

private:
    QString name_;
};

} // namespace pgtest
