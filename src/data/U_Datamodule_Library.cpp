#include "U_Datamodule_Library.h"

#include "U_VORTA.h"
#include "data/DeploymentSettings.h"
#include "db/Identifiers.h"
#include "db/postgres/PgDriver.h"
#include "db/sqlite/SqliteDriver.h"
#include "sql/ModuleSql.h"
#include "db/Query.h"
#include "toolkit/FormatSettings.h"
#include "gui/Application.h"

#include <QDir>
#include <QFileInfo>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

const QString kServerName = QStringLiteral("SERVER NAME");

} // namespace

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner),
      siLangDispatcher_Main(new toolkit::LanguageDispatcher(kLanguageDispatcherName,
                                                           {QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                                            QStringLiteral("English")},
                                                           this)),
      Database1(std::make_unique<db::Database>(QStringLiteral("Data_Base")))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Database1->DriverName = QStringLiteral("ORACLE");
    Database1->LoginPrompt = false;
    // An own connection is of the engine the deployment settings name.
    db::sqlite::RegisterDriver();
    db::postgres::RegisterDriver();

    // Without deployment settings the module can still bind to a host; only an own connection
    // needs them, and BeforeConnect then says what is missing.
    try {
        const db::ClientSettings settings = db::ClientSettings::Load(DeploymentSettingsPath(), DeploymentSettingsTexts());
        Database1->SetParams(ConfiguredParams(&settings));
    } catch (const std::exception&) {
        Database1->SetParams(ConfiguredParams(nullptr));
    }
    Database1->BeforeConnect = [this](db::Database* sender) { Database1BeforeConnect(sender); };
    Database1->AfterConnect = [this](db::Database* sender) {
        Q_UNUSED(sender);
        Database1AfterConnect(this);
    };
    toolkit::Application::Run(this, [this] { DataModuleCreate(this); });
}

TDataModule_Library::~TDataModule_Library()
{
    // Destroying the component forgets a bound host handle without closing it.
    Database1.reset();
}

QStringList TDataModule_Library::ConfiguredParams(const db::ClientSettings* settings)
{
    return QStringList{
        kServerName + QLatin1Char('=') + (settings ? settings->server : QString()),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + (settings ? settings->user : QString()),
        QStringLiteral("PASSWORD=") + (settings ? settings->password : QString()),
        QStringLiteral("DEFAULT COMPANY=1"),
    }
    // the engine and, for a server, where it is (the database is the server name above), the
    // time limits and TLS
    + (settings ? db::ConnectionParams::FromSettings(*settings) : db::ConnectionParams{}).ServerLines();
}

QString TDataModule_Library::TranslationFilePath()
{
    // The folder of the host's executable, whatever the current folder is.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir(QFileInfo(exe).absolutePath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    const QString path = TranslationFilePath();
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer.LoadFromFile(path);  // an unreadable file raises; the localizer stays inactive
    cxLocalizer.SetLanguageIndex(1);
    cxLocalizer.SetActive(true);
}

void TDataModule_Library::Database1BeforeConnect(db::Database* sender)
{
    if (!sender->ParamValue(kServerName).isEmpty())
        return;
    // No server to connect to: say why, rather than letting the engine open an empty name.
    db::ClientSettings::Load(DeploymentSettingsPath(), DeploymentSettingsTexts());
    throw db::EDatabaseError(QStringLiteral("A conexão própria do módulo não tem servidor configurado (%1).")
                                 .arg(DeploymentSettingsPath()));
}

void TDataModule_Library::Database1AfterConnect(QObject* Sender)
{
    Q_UNUSED(Sender);
    // The role password is read only now, and only for the statement that needs it.
    const db::ClientSettings settings = db::ClientSettings::Load(DeploymentSettingsPath(), DeploymentSettingsTexts());

    db::Query q(*Database1);
    // The role password is an identifier of the statement: quoted, it keeps its case and can
    // never be read as more SQL.
    q.SQL().SetText(module_sql::Text(module_sql::DefinePapel(db::QuoteIdentifier(settings.rolePassword))));
    q.ExecSQL();

    q.SQL().Clear();
    q.SQL().SetText(module_sql::Text(module_sql::DefineNls()));
    q.ExecSQL();

    double empresa = 1;
    if (!toolkit::TryStrToFloat(Database1->ParamValue(QStringLiteral("DEFAULT COMPANY")), empresa))
        empresa = 1;
    q.SQL().Clear();
    q.SQL().SetText(module_sql::Text(module_sql::DefineEmpresa()));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query q(QStringLiteral("Data_Base"));
    q.SQL().SetText(module_sql::Text(module_sql::DefineEmpresa()));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigo_empresa);
    q.ExecSQL();
}

void TDataModule_Library::AssumeHostSession(db::Connection* handle)
{
    Database1->CloseDataSets();
    Database1->Close();
    Database1->SetHandle(handle);
    const QString text = LeParametrosSessao();
    // The parameter list of a connected component cannot change: unbind, replace, bind again.
    Database1->SetHandle(nullptr);
    Database1->Close();
    QStringList params = text.split(QStringLiteral("\r\n"));
    if (!params.isEmpty() && params.last().isEmpty())
        params.removeLast();
    Database1->SetParams(params);
    Database1->SetHandle(handle);

    int64_t language = 1;
    if (!toolkit::TryStrToInt(Database1->ParamValue(QStringLiteral("LANGUAGE")), language))
        language = 1;
    siLangDispatcher_Main->SetActiveLanguage(int(language));
}
