// The module's data module: the database component every query runs through ("Data_Base"), the
// language dispatcher of the report windows and the grid's localizer; the host session handover.
#pragma once

#include "db/ClientSettings.h"
#include "db/Database.h"
#include "gui/Language.h"
#include "gui/Localizer.h"

#include <QObject>
#include <QString>
#include <memory>

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    toolkit::LanguageDispatcher* siLangDispatcher_Main;
    std::unique_ptr<db::Database> Database1;
    toolkit::Localizer cxLocalizer;

    void DataModuleCreate(QObject* Sender);
    void Database1AfterConnect(QObject* Sender);
    void SetEmpresa(double codigo_empresa);

    // Takes over the host's connection: binds Database1 to it, replaces the parameter list with
    // the host's session parameter rows (deleting them) and sets the active language.
    void AssumeHostSession(db::Connection* handle);

    // "traducaodevexpress.ini" in the folder of the host's executable.
    static QString TranslationFilePath();

    // The parameter list Database1 has before any host replaces it.
    static QStringList ConfiguredParams(const db::ClientSettings* settings);

private:
    void Database1BeforeConnect(db::Database* sender);
};

// Name under which report windows find the dispatcher.
inline const QString kLanguageDispatcherName = QStringLiteral("DataModule_Library.siLangDispatcher_Main");

extern TDataModule_Library* DataModule_Library;
