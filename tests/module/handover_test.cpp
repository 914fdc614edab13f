// The host session handover and the module's own connection, against a real database file.
#include "ModuleFixture.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"
#include "db/Query.h"
#include "module/ModuleLifetime.h"
#include "gui/Dialogs.h"

#include <QDir>
#include <QFile>

namespace {

using moduletest::ModuleDatabase;

// The member order carries meaning: the database comes first, so the settings variable is set
// before the data module exists, and the data module is destroyed before the host connection it
// may be bound to. Each test gets a fresh pair.
class HandoverTest : public ::testing::Test {
protected:
    ModuleDatabase database;
    TDataModule_Library dataModule;

    int Language() const { return dataModule.siLangDispatcher_Main->ActiveLanguage(); }
    QStringList Params() const { return dataModule.Database1->Params(); }
    // Counts through the host's connection, so it shows what the handover left behind as the host
    // sees it.
    int SessionRows() { return database.Scalar(QStringLiteral("select count(*) from vorta.vorta_session")).toInt(); }
};

TEST_F(HandoverTest, TakesParametersInOrderAndDeletesTheirRows)
{
    // Inserted before the company but with a higher order number, so the expected list fails if
    // the rows are taken in insertion order.
    database.AddSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 2);
    database.AddSessionRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("7"), 1);
    database.AddSessionRow(QStringLiteral("OUTRO*BDE*LANGUAGE"), QStringLiteral("2"), 0);  // prefix not at the start
    database.AddSessionRow(QStringLiteral("*BDE*A*BDE*B"), QStringLiteral("x"), 3);       // prefix twice

    dataModule.AssumeHostSession(&database.Host());

    // Sorted by order number 1, 2, 3. The prefix is removed wherever it occurs in a name that
    // starts with it, so *BDE*A*BDE*B becomes AB.
    EXPECT_EQ(Params(), (QStringList{"DEFAULT COMPANY=7", "LANGUAGE=3", "AB=x"}));
    EXPECT_EQ(Language(), 3);
    EXPECT_TRUE(dataModule.Database1->HandleIsBound());
    // Scalar reads just one row, so the count that follows is needed to prove that the row without
    // a leading prefix is the sole survivor.
    EXPECT_EQ(database.Scalar(QStringLiteral("select name from vorta.vorta_session")), QStringLiteral("OUTRO*BDE*LANGUAGE"));
    EXPECT_EQ(SessionRows(), 1);
}

TEST_F(HandoverTest, MissingOrBadLanguageFallsBackToPortuguese)
{
    struct Case {
        QString value;
        QString line;
    } cases[] = {{QString(), "LANGUAGE="}, {QStringLiteral("dois"), "LANGUAGE=dois"}, {QStringLiteral("2"), "LANGUAGE=2"}};
    for (const Case& c : cases) {
        // Starts each round from a language that no case expects, so a result of 1 has to come
        // from the fallback and not from an earlier value.
        dataModule.siLangDispatcher_Main->SetActiveLanguage(3);
        database.AddSessionRow(QStringLiteral("*BDE*LANGUAGE"), c.value, 1);
        dataModule.AssumeHostSession(&database.Host());
        // A single line is expected in every round because the handover deleted the row of the
        // round before and replaced the old list.
        EXPECT_EQ(Params(), QStringList{c.line});
        EXPECT_EQ(Language(), c.value == QLatin1String("2") ? 2 : 1) << c.line.toStdString();
    }
}

TEST_F(HandoverTest, NoRowsLeaveAnEmptyListAndQueriesKeepRunningOnTheHandle)
{
    // Set to something other than 1, so the check below shows that a handover without rows resets
    // the language too.
    dataModule.siLangDispatcher_Main->SetActiveLanguage(2);
    dataModule.AssumeHostSession(&database.Host());
    EXPECT_TRUE(Params().isEmpty());
    EXPECT_EQ(Language(), 1);
    // The host's session is the module's: a key set written by the module is visible to the host.
    LimpaClausulaIn(1);
    // Written through the module's query and read back through the host's connection, which works
    // without a commit in between because both use one session.
    GravaClausulaIn(1, toolkit::Variant::Double(2));
    EXPECT_EQ(database.Scalar(QStringLiteral("select numero from vorta.clausula_in where chave = 1")), QStringLiteral("2"));
}

TEST_F(HandoverTest, RefusesAHandleOfAnotherSession)
{
    // Same file and same user; the session name is what differs from the host's connection, so the
    // refusal must rest on it.
    auto foreign = db::sqlite::Open(database.Path(), moduletest::kUser, moduletest::kPassword, QStringLiteral("Outra"));
    EXPECT_THROW(dataModule.AssumeHostSession(foreign.get()), db::EDatabaseError);
    EXPECT_FALSE(dataModule.Database1->Connected());
}

TEST_F(HandoverTest, AFailingReadKeepsTheHandleBoundAndTheParameters)
{
    // This handover finds no rows. The next one brings LANGUAGE=2, which gives the failing
    // handover a known state to preserve.
    dataModule.AssumeHostSession(&database.Host());
    database.AddSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    dataModule.AssumeHostSession(&database.Host());
    ASSERT_EQ(Language(), 2);
    database.Run(QStringLiteral("DROP TABLE vorta.vorta_session"));  // the host's session table is gone
    // The read fails after a working handover. The checks below show that the parameters and the
    // language keep their previous values instead of being emptied first.
    EXPECT_THROW(dataModule.AssumeHostSession(&database.Host()), db::EDatabaseError);
    EXPECT_TRUE(dataModule.Database1->HandleIsBound());
    EXPECT_EQ(Params(), QStringList{"LANGUAGE=2"});
    EXPECT_EQ(Language(), 2);
}

TEST_F(HandoverTest, OwnConnectionIsPreparedWithRoleNlsAndDefaultCompany)
{
    // Never bound: the first query opens the module's own connection with the configured list.
    EXPECT_EQ(EmpresaAtual().ToInt64(), 1);
    // A connection is open by now, yet it is the module's own: the flag tells a handle taken from
    // the host apart from one the module opened.
    EXPECT_FALSE(dataModule.Database1->HandleIsBound());
    db::Query q(QStringLiteral("Data_Base"));
    // The date is given without a format, so the result depends on the session's date setting: day
    // first yields 2024-03-05, month first would yield 2024-05-03.
    q.SQL().Add(QStringLiteral("select user u, to_char(to_date('05/03/2024'), 'yyyy-mm-dd') d from dual"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("U")).AsString(), moduletest::kUser);
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("2024-03-05"));

    // After a handover the list is the host's; a later own connection uses DEFAULT COMPANY from it.
    database.AddSessionRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("7"), 1);
    // The handover replaces the whole list, so the server, user and password must come as rows
    // too, or the later own connection would have nothing to log in with.
    database.AddSessionRow(QStringLiteral("*BDE*SERVER NAME"), database.Path(), 2);
    database.AddSessionRow(QStringLiteral("*BDE*USER NAME"), moduletest::kUser, 3);
    database.AddSessionRow(QStringLiteral("*BDE*PASSWORD"), moduletest::kPassword, 4);
    dataModule.AssumeHostSession(&database.Host());
    // Lets go of the host's handle, so the next query opens an own connection from the list just
    // received and the company changes from 1 to 7.
    dataModule.Database1->Close();
    EXPECT_EQ(EmpresaAtual().ToInt64(), 7);
}

TEST_F(HandoverTest, WrongRolePasswordFailsTheConnectionAttempt)
{
    // The file is changed after the data module was built but before its first query, so the test
    // relies on the settings being read when the connection is opened.
    db::ClientSettings settings = db::ClientSettings::Load(database.SettingsPath());
    settings.rolePassword = QStringLiteral("ERRADA");
    settings.Save(database.SettingsPath());
    try {
        EmpresaAtual();
        FAIL() << "the connection must be refused";
    } catch (const db::EDatabaseError& e) {
        // ORA-01979 is Oracle's error for a missing or invalid role password, so the login itself
        // went through and the role was what failed.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-01979"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(dataModule.Database1->Connected());
}

TEST(OwnConnectionSettings, MissingSettingsFileIsAClearError)
{
    testsupport::TempDir dir;
    testsupport::EnvironmentGuard environment;
    // Has to be set before the first query below, which looks for the settings file under this
    // path.
    environment.Set("VORTA_SETTINGS", dir.Path(QStringLiteral("nao-existe.ini")).toUtf8().constData());
    {
        TDataModule_Library dataModule;
        try {
            EmpresaAtual();
            FAIL() << "no settings, no connection";
        } catch (const db::EDatabaseError& e) {
            // The message must name the file that was looked for, so that whoever installs the
            // module can see which path is wrong.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("nao-existe.ini"))) << e.Message().toStdString();
        }
    }
}

TEST(TranslationFile, UnreadableFileIsReportedAndTheDataModuleStillExists)
{
    const QString path = TDataModule_Library::TranslationFilePath();
    // Stops before the cleanup object exists, so a translation file that was already there is not
    // deleted by this test.
    ASSERT_FALSE(QFile::exists(path)) << "a translation file is in the way: " << path.toStdString();
    // Whatever happens below, nothing is left beside the test executable for the next run.
    struct Cleanup {
        QString path;
        ~Cleanup()
        {
            // The path may be a file, a directory or absent, depending on where the test stopped.
            // Both removals are tried, and the one that does not fit simply fails.
            QFile::remove(path);
            QDir().rmdir(path);
        }
    } cleanup{path};
    {
        TDataModule_Library missing;  // no file: nothing happens
        EXPECT_FALSE(missing.cxLocalizer.Active());
    }
    {
        // The inner block closes the file, and so flushes it, before the next data module reads
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[English]\nNoData=No data\n[Portuguese]\nNoData=Sem dados\n");
    }
    {
        TDataModule_Library loaded;
        EXPECT_TRUE(loaded.cxLocalizer.Active());
        // The question mark is the fallback text, so getting "Sem dados" proves that the entry was
        // found and that the Portuguese section was used.
        EXPECT_EQ(loaded.cxLocalizer.Text(QStringLiteral("NoData"), QStringLiteral("?")), QStringLiteral("Sem dados"));
    }
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkdir(path));  // exists, cannot be read as a file (whoever runs the test)
    {
        // Must exist before the data module, because the message is shown while that is being
        // constructed.
        toolkit::DialogRecorder recorder;
        TDataModule_Library unreadable;
        EXPECT_FALSE(unreadable.cxLocalizer.Active());
        ASSERT_EQ(recorder.Shown().size(), 1u);
        EXPECT_TRUE(recorder.Shown()[0].text.contains(QStringLiteral("traducaodevexpress.ini")));
    }
}

TEST(ModuleLifetime, LibExitTwiceAndNothingAfterIt)
{
    ModuleDatabase database;
    IniciaModulo();
    struct Release {
        // Declared after the database, so it runs first and the module is released while the
        // host's connection is still open. On the normal path this is one more repeated call,
        // after the two in the test.
        ~Release() { FinalizaModulo(); }  // even when an assertion ends the test early
    } release;
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_EQ(EstadoModulo(), ModuleState::Loaded);
    // its message boxes speak as the desktop of its users
    {
        toolkit::DialogRecorder recorder;
        toolkit::MessageBox(QStringLiteral("?"), QStringLiteral("T"), toolkit::MessageBoxButtons::YesNoCancel,
                            toolkit::MessageBoxIcon::Question);
        ASSERT_EQ(recorder.Shown().size(), 1u);
        EXPECT_EQ(recorder.Shown()[0].buttons, (QStringList{"&Sim", QString::fromUtf8("&Não"), "Cancelar"}));
    }
    SincronizaModulo(&database.Host());
    EXPECT_EQ(EstadoModulo(), ModuleState::Bound);
    // The state stays Bound and nothing is thrown, so a host may synchronise again without
    // releasing the module first.
    SincronizaModulo(&database.Host());  // a second DBSync repeats the handover
    EXPECT_EQ(EstadoModulo(), ModuleState::Bound);
    FinalizaModulo();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(EstadoModulo(), ModuleState::Released);
    FinalizaModulo();
    EXPECT_EQ(EstadoModulo(), ModuleState::Released);
    // Released is final for this path: a later synchronisation throws instead of loading the data
    // module again.
    EXPECT_THROW(SincronizaModulo(&database.Host()), toolkit::Exception);
    // The host's connection outlives the module.
    EXPECT_EQ(database.Scalar(QStringLiteral("select 1 from dual")), QStringLiteral("1"));
}

} // namespace

namespace {

// The module's own connection names the engine of the deployment settings and, for a server,
// where it is; the database file stays the engine of settings that name none.
TEST(ConfiguredParams, NameTheEngineAndTheServer)
{
    // The four positional values are server name, user, password and role password; engine, host
    // and port are set by name afterwards.
    db::ClientSettings server{QStringLiteral("contabil"), QStringLiteral("ana"), QStringLiteral("p"), QStringLiteral("r")};
    server.engine = db::Engine::Postgres;
    server.host = QStringLiteral("db.escritorio");
    server.port = 5433;
    const QStringList params = TDataModule_Library::ConfiguredParams(&server);
    // Looks for each line on its own, so neither the order of the list nor further entries in it
    // matter here.
    for (const char* line : {"ENGINE=POSTGRES", "SERVER NAME=contabil", "HOST NAME=db.escritorio", "PORT=5433", "USER NAME=ana"})
        EXPECT_TRUE(params.contains(QString::fromLatin1(line))) << line;
    const db::ClientSettings file{QStringLiteral("/dados/a.db"), QStringLiteral("ana"), {}, {}};
    EXPECT_TRUE(TDataModule_Library::ConfiguredParams(&file).contains(QStringLiteral("ENGINE=SQLITE")));
    // Without any settings the list still names an engine, the same one as for settings that leave
    // it out.
    EXPECT_TRUE(TDataModule_Library::ConfiguredParams(nullptr).contains(QStringLiteral("ENGINE=SQLITE")));
}

} // namespace
