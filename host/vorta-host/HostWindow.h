// The host's main window and its database session.
#pragma once

#include "db/ClientSettings.h"
#include "db/sqlite/SqliteDriver.h"

#include <QMainWindow>
#include <memory>

class ModuleLoader;

// The host's own connection, prepared as the accounting application prepares it: role, national
// settings, current company, and the session parameter rows the module takes over.
class HostSession {
public:
    HostSession(const db::ClientSettings& settings, const QString& language, const QString& company);
    db::Connection* Handle() const { return connection_.get(); }
    QString Describe() const;

private:
    void Run(const QString& sql, const std::vector<db::BoundParam>& params = {});
    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
    QString database_;
    QString company_;
    QString language_;
};

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(HostSession& session, ModuleLoader& module);

private:
    HostSession& session_;
    ModuleLoader& module_;
};
