// A real accounting database file with a demo user, the deployment settings that point at it and
// a host connection prepared the way a host prepares it.
#pragma once

#include "common/DbValues.h"
#include "common/TestSupport.h"
#include "db/ClientSettings.h"
#include "db/sqlite/SqliteDriver.h"
#include "server/Credentials.h"
#include "server/Routines.h"
#include "server/Schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace moduletest {

// Shared by the code that creates the database and the tests that log in to it, so both sides
// agree. Being inline, each constant is one object however many test files include this header.
inline const QString kUser = QStringLiteral("DEMO");
inline const QString kPassword = QStringLiteral("Senha-De-Teste-1");
inline const QString kRolePassword = QStringLiteral("PAPELDETESTE123");

class ModuleDatabase {
public:
    // The order matters: the schema, the user and the role password are written through a raw
    // handle, which is closed before the host logs in as that user. The settings file is saved and
    // announced through the environment, so a module that later opens its own connection finds the
    // same database.
    ModuleDatabase()
    {
        server::RegisterRoutines();
        path_ = dir_.Path(QStringLiteral("contabil.db"));
        sqlite3* raw = nullptr;
        sqlite3_open(path_.toUtf8().constData(), &raw);
        server::CreateSchema(raw);
        server::SetUserPassword(raw, kUser, kPassword, 1000);
        server::SetRolePassword(raw, QStringLiteral("VORTA_USER"), kRolePassword, 1000);
        sqlite3_close(raw);

        settingsPath_ = dir_.Path(QStringLiteral("balancete.ini"));
        db::ClientSettings settings{path_, kUser, kPassword, kRolePassword};
        settings.Save(settingsPath_);
        environment_.Set("VORTA_SETTINGS", settingsPath_.toUtf8().constData());
        host_ = db::sqlite::Open(path_, kUser, kPassword);
    }
    ~ModuleDatabase()
    {
        // Closes the connection before any member is destroyed, the temporary directory holding
        // the database file among them.
        host_.reset();
    }

    db::sqlite::SqliteConnection& Host() { return *host_; }
    const QString& Path() const { return path_; }
    const QString& SettingsPath() const { return settingsPath_; }

    db::ResultSet Run(const QString& sql, std::vector<db::BoundParam> params = {})
    {
        return host_->Execute(sql, params);
    }
    // Gives the first column of the first row as text. No row and a null both come back as an
    // empty string, so a test that must tell them apart has to count rows as well.
    QString Scalar(const QString& sql)
    {
        const db::ResultSet r = Run(sql);
        if (r.rows.empty() || db::IsNull(r.rows[0][0]))
            return {};
        return testsupport::Show(r.rows[0][0]);
    }
    // An empty value is stored as null, which is how a test creates a parameter without a value.
    // The order goes into n_value, and the handover reads the rows sorted by it, not by insertion.
    void AddSessionRow(const QString& name, const QString& value, int order)
    {
        Run(QStringLiteral("INSERT INTO vorta.vorta_session (name, c_value, n_value) VALUES (:n, :v, :o)"),
            {{QStringLiteral("n"), db::Value{name}},
             {QStringLiteral("v"), value.isEmpty() ? db::Value{} : db::Value{value}},
             {QStringLiteral("o"), db::Value{int64_t(order)}}});
    }

private:
    // Declared first and therefore destroyed last, after everything that uses a path inside it.
    testsupport::TempDir dir_;
    QString path_;
    QString settingsPath_;
    testsupport::EnvironmentGuard environment_;
    std::unique_ptr<db::sqlite::SqliteConnection> host_;
};

} // namespace moduletest
