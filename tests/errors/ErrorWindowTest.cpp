// The module's exception handler against a real database: the error window with the translated
// message, and a refused posting listed in the inconsistency report. With VORTA_SHOT_DIR set,
// pictures of both windows and the printed report are kept there for a person to look at.
#include "module/ModuleFixture.h"
#include "common/KeyboardSupport.h"
#include "report/ReportTestSupport.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"
#include "db/Query.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "module/ModuleLifetime.h"
#include "report/Report.h"
#include "toolkit/DateTime.h"
#include "toolkit/Exceptions.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTreeView>
#include <QTest>
#include <QTimer>

namespace {

using moduletest::ModuleDatabase;

// Empty means the variable is unset, and callers then keep no pictures. A named folder is created
// on each call, parents included, so that a picture can be saved there without another check.
QString ShotFolder()
{
    const QString folder = qEnvironmentVariable("VORTA_SHOT_DIR");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// The text of the exception a statement on Data_Base raises.
QString ErrorOf(const QString& sql)
{
    // The query runs outside `Application::Dispatch`, so the exception arrives here and no window
    // opens.
    try {
        db::Query query(QStringLiteral("Data_Base"));
        query.SQL().Add(sql);
        query.Open();
    } catch (const std::exception& e) {
        return toolkit::ExceptionMessage(e);
    }
    // Reached only when the statement opens without an error, so a caller that needs the message
    // has to check for an empty result first.
    return QString();
}

// Runs the module's start and shutdown around each test. GoogleTest builds a new fixture object
// per test, so every test has its own `database`, and since members are destroyed after
// `TearDown`, that database outlives the module using it.
class ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module is started before anything touches `F_Erro`. A failed assertion here makes
        // GoogleTest skip the test body, which would otherwise dereference a null window, while
        // `TearDown` still runs.
        IniciaModulo();
        ASSERT_NE(F_Erro, nullptr);
        SincronizaModulo(&database.Host());
    }
    void TearDown() override { FinalizaModulo(); }

    // Runs `body` as a handler of a window runs. Once the window that `find` returns is up,
    // `whileShown` is called and the window closed; any other modal window that comes up is closed
    // too, so that no test hangs on a window nobody answers.
    static void RunHandler(const std::function<void()>& body, const std::function<QWidget*()>& find,
                           const std::function<void(QWidget*)>& whileShown)
    {
        // `Dispatch` does not return while a modal window is open, but this timer keeps firing in
        // the window's own event loop. That is how the test gets to act on a window that blocks
        // its caller.
        QTimer watch;
        bool done = false;
        // `whileShown` may process events itself, for example while waiting for a printed file,
        // and the timer then fires again within it. This flag keeps such a nested tick from
        // calling `whileShown` a second time.
        bool inside = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* target = find();
            // Being visible is not enough: the callbacks check focus and send keys, so the window
            // must be active as well. `done` limits the callback to one call per run.
            if (!done && !inside && target && target->isVisible() && target->isActiveWindow()) {
                inside = true;
                whileShown(target);
                inside = false;
                done = true;
            }
            // Outside the callback, a modal window is closed when it is not the target or when the
            // target has had its turn. A target that is up but not yet active is left open for a
            // later tick. Inside the callback only a window on top of the target is closed, so the
            // callback can go on with the target.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && (done || modal != target) && !inside)
                modal->close();
            else if (modal && inside && modal != target)
                modal->close();
        });
        // Has to start before `Dispatch`, because nothing after that call runs until the modal
        // window is gone.
        watch.start(20);
        toolkit::Application::Dispatch([&](QObject*) { body(); }, nullptr);
        // Handles the events still pending after the handler, such as the deferred deletion of a
        // released window. The tests that expect `F_ProcessarContabilizacaoInconsistencia` to be
        // null afterwards depend on it.
        toolkit::Application::ProcessMessages();
    }

    // Counts the whole table with no filter by company, so 0 means that nobody's rows are left.
    int InconsistencyRows()
    {
        return database.Scalar(QStringLiteral("select count(*) from vorta_fis.inconsistencia_contabilizacao")).toInt();
    }

    // Account 11 ('1.1') has a null `conta` and is the synthetic one that a posting may not use;
    // account 12 below it has a number. The last call makes company 1 the current one of the
    // session, so the company row is inserted first.
    void AddCompanyAndAccounts()
    {
        database.Run(QStringLiteral("insert into vorta_fis.empresa (codigo_empresa, razao_social, cgc)"
                                    " values (1, 'Comercial Exemplo Ltda', '11222333000181')"));
        database.Run(QStringLiteral(
            "insert into vorta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, classificacao, descricao,"
            " conta, ativa) values (11, 1, '1.1', 'ATIVO CIRCULANTE', null, 1)"));
        database.Run(QStringLiteral(
            "insert into vorta_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, classificacao, descricao,"
            " conta, ativa) values (12, 1, '1.1.1', 'Caixa', '12', 1)"));
        database.Run(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;"));
    }

    // `date` is text in the form dd/mm/yyyy. Company 1, key 90 and document DOC-90 are the same
    // for each row, so tests tell rows apart by date, species and description. The texts are bound
    // as parameters and need no quoting.
    void AddInconsistency(const QString& date, const QString& species, const QString& description)
    {
        database.Run(QStringLiteral("insert into vorta_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave,"
                                    " especie, documento, descricao_erro)"
                                    " values (1, to_date(:d, 'dd/mm/yyyy'), 90, :e, 'DOC-90', :t)"),
                     {{QStringLiteral("d"), db::Value{date}},
                      {QStringLiteral("e"), db::Value{species}},
                      {QStringLiteral("t"), db::Value{description}}});
    }

    ModuleDatabase database;
};

TEST_F(ErrorHandlerTest, ADatabaseErrorShowsItsTranslationAndCopiesBothTexts)
{
    const QString statement = QStringLiteral("select * from vorta_fis.tabela_que_nao_existe");
    // The same statement is run once without the handler to learn the exact database text, which
    // is later compared with the technical message.
    const QString raw = ErrorOf(statement);
    ASSERT_FALSE(raw.isEmpty());
    // The expected translation comes from the database package itself, so the test does not repeat
    // its wording. The check for "não existe" below makes sure that a translation took place and
    // the raw text was not just handed back.
    const db::ResultSet result = database.Run(QStringLiteral("select vorta.pkg_erro.mensagem_erro(:m) from dual"),
                                              {{QStringLiteral("m"), db::Value{raw}}});
    const QString translated = std::get<QString>(result.rows.at(0).at(0));
    ASSERT_TRUE(translated.contains(QStringLiteral("não existe"))) << translated.toStdString();

    QString shown;
    QString clipboard;
    bool closedByEnter = false;
    RunHandler(
        [&] {
            // Same connection name and statement as in `ErrorOf`, so that the error raised here
            // has the same text as `raw`.
            db::Query query(QStringLiteral("Data_Base"));
            query.SQL().Add(statement);
            query.Open();
        },
        [] { return F_Erro; },
        [&](QWidget*) {
            shown = F_Erro->Memo1->toPlainText();
            if (!ShotFolder().isEmpty())
                F_Erro->grab().save(QDir(ShotFolder()).filePath(QStringLiteral("error-window.png")));
            // The keys below are sent to the memo, so a user could only use them without a click
            // first if the memo has the focus on opening.
            EXPECT_TRUE(F_Erro->Memo1->hasFocus());
            // Ctrl+Shift+C copies the displayed and the technical message together. The clipboard
            // is read at once, while the window is still open.
            QTest::keyClick(F_Erro->Memo1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            clipboard = QGuiApplication::clipboard()->text();
            QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
            // Read straight after the key, before the timer of `RunHandler` gets a chance to close
            // the window itself.
            closedByEnter = !F_Erro->isVisible();
        });

    EXPECT_EQ(shown, translated);
    // `F_Erro` is only hidden by closing, not released, so its fields and its result can still be
    // read here.
    EXPECT_EQ(F_Erro->sMensagemTecnica, raw);
    EXPECT_EQ(clipboard, QStringLiteral("****** Mensagem Exibida ******\r\n") + translated
                             + QStringLiteral("\r\n\r\n\r\n****** Mensagem Técnica ******\r\n") + raw
                             + QStringLiteral("\r\n"));
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(F_Erro->result(), QDialog::Accepted);
}

TEST_F(ErrorHandlerTest, WindowAndMessageCasesReachTheUserAsTheyShould)
{
    // One way for a handler to fail, with what the user should see. `displayed` is compared only
    // when `windowShown` is true.
    struct Case {
        const char* name;
        std::function<void()> body;
        bool windowShown;
        QString displayed;  // the text of the memo, one line per line
    };
    // Holds the marker in small letters, so it must end in the plain error window. The same marker
    // in capitals leads to the inconsistency report instead, as
    // `NothingRecordedShowsNoWindowAndStillCleansUp` exercises.
    const QString marker = QStringLiteral("Falha ctb_online na contabilização");
    const QString lost = QStringLiteral("ORA-03113: end-of-file on communication channel");
    const Case cases[] = {
        // the marker is matched with its capitals only
        {"small letters", [&] { throw toolkit::Exception(marker); }, true, marker},
        // a text the database passes on unchanged keeps its lines, whatever its line breaks
        {"lines", [] { throw toolkit::Exception(QStringLiteral("Primeira linha\r\nSegunda linha\r\n")); }, true,
         QStringLiteral("Primeira linha\nSegunda linha")},
        // the translation itself cannot be had: the raw message is shown rather than nothing
        {"no translation",
         [&] {
             DataModule_Library->Database1->Close();  // the host connection is gone; no own one can be opened
             throw toolkit::Exception(lost);
         },
         true, lost},
        {"silent abort", [] { toolkit::Abort(); }, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated for each case because the "no translation" case closes `Database1`, and the
        // case after it must not start from that state.
        SincronizaModulo(&database.Host());
        // A known old value shows whether the handler wrote the technical message: each case with
        // a window must replace it, and the silent abort must leave it alone.
        F_Erro->sMensagemTecnica = QStringLiteral("anterior");
        toolkit::DialogRecorder boxes;
        bool shown = false;
        QString displayed;
        RunHandler(c.body, [] { return F_Erro; }, [&](QWidget*) {
            shown = true;
            displayed = F_Erro->Memo1->toPlainText();
        });
        EXPECT_EQ(shown, c.windowShown);
        // A handler that fails itself falls back to a plain message box, so an empty list shows
        // that the handler coped, even without a connection.
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
        if (c.windowShown) {
            EXPECT_EQ(displayed, c.displayed);
            EXPECT_NE(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
        } else {
            EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
        }
    }
}

TEST_F(ErrorHandlerTest, ARefusedPostingIsListedPrintedAndCleared)
{
    // The accounts come first, since the posting item below refers to account 11.
    AddCompanyAndAccounts();
    database.Run(QStringLiteral("insert into vorta_fis.lancamento_contabil (id_lancamento_contabil, codigo_empresa,"
                                " data, especie, documento) values (5, 1, to_date('05/03/2024', 'dd/mm/yyyy'),"
                                " 'NF ENTRADA', '000123')"));
    // a synthetic account and a debit without its credit
    database.Run(QStringLiteral("insert into vorta_fis.item_lancamento_contabil (id_lancamento_contabil,"
                                " codigo_conta_contabil, id_filial, tipo, valor) values (5, 11, null, 'D', 10)"));
    // rows already recorded: an earlier day, and the same day under a species that sorts first
    QString longText;
    // Each word is padded to three digits and takes 11 characters with its space, so the loop
    // stops after 28 words at 308 characters.
    for (int i = 1; longText.size() < 300; ++i)
        longText += QStringLiteral("palavra%1 ").arg(i, 3, 10, QLatin1Char('0'));
    // Leaves 27 whole words (297 characters) and "pal", a length above the 250 characters that the
    // grid shows.
    longText = longText.left(300);
    // The two rows tell the sort keys apart: by date ZZ comes before AA, by species alone it would
    // come last.
    AddInconsistency(QStringLiteral("04/03/2024"), QStringLiteral("ZZ ULTIMA ESPECIE"), longText);
    AddInconsistency(QStringLiteral("05/03/2024"), QStringLiteral("AA PRIMEIRA ESPECIE"), QStringLiteral("Outra."));

    // The process id in the name keeps test runs at the same time from writing to one file.
    const QString pdf = QDir(ShotFolder().isEmpty() ? QDir::tempPath() : ShotFolder())
                            .filePath(QStringLiteral("inconsistencias-%1.pdf").arg(QCoreApplication::applicationPid()));
    QStringList species;
    QStringList descriptions;
    QString footer;
    bool errorWindowShown = false;
    bool closedByEscape = false;
    RunHandler(
        [] {
            db::Query query(QStringLiteral("Data_Base"));
            query.SQL().Add(QStringLiteral("BEGIN VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(:id); END;"));
            query.ParamByName(QStringLiteral("id")).SetAsFloat(5);
            query.ExecSQL();
        },
        [] { return F_ProcessarContabilizacaoInconsistencia; },
        [&](QWidget*) {
            // Noted while the report window is up, because a refused posting must bring up this
            // window in place of the error window, not both.
            errorWindowShown = F_Erro->isVisible();
            TF_ProcessarContabilizacaoInconsistencia* window = F_ProcessarContabilizacaoInconsistencia;
            const QAbstractItemModel* model = window->cxGrid1DBTableView1->model();
            // The values are copied out here, as the window and its model are gone once the
            // handler has finished. Column 3 holds the species and column 5 the description.
            for (int row = 0; row < model->rowCount(); ++row) {
                species << model->index(row, 3).data().toString();
                descriptions << model->index(row, 5).data().toString();
            }
            footer = window->cxGrid1DBTableView1Footer->text();
            if (!ShotFolder().isEmpty())
                window->grab().save(QDir(ShotFolder()).filePath(QStringLiteral("inconsistency-window.png")));
            window->Relatorio->SetShowPrintDialog(false);
            window->Relatorio->Printer().setOutputFormat(QPrinter::PdfFormat);
            window->Relatorio->Printer().setOutputFileName(pdf);
            // By keys: Alt+I prints, Esc closes.
            EXPECT_EQ(testsupport::MnemonicClashes(window), "");
            QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
            // The window must stay open until the file has content; closing it straight after the
            // key could come before the printing.
            EXPECT_TRUE(testsupport::WaitFor([&] { return QFileInfo(pdf).size() > 0; }));
            // Sent to the focused control, as a real key press would be, so the test also covers
            // Esc being passed on from there to the window.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
            closedByEscape = !window->isVisible();
        });

    EXPECT_FALSE(errorWindowShown);
    EXPECT_TRUE(closedByEscape);
    // Stops the test on a wrong count, since the lines below index the list. The four rows are the
    // two recorded beforehand and two from the posting: the synthetic account and the debit
    // without its credit.
    ASSERT_EQ(species.size(), 4);
    EXPECT_EQ(species[0], QStringLiteral("ZZ ULTIMA ESPECIE"));
    EXPECT_EQ(species[1], QStringLiteral("AA PRIMEIRA ESPECIE"));
    EXPECT_EQ(species[2], QStringLiteral("NF ENTRADA"));
    EXPECT_EQ(species[3], QStringLiteral("NF ENTRADA"));
    // The grid gets the first 250 of the 300 characters.
    EXPECT_EQ(descriptions[0], longText.left(250));
    // The two rows of the posting share date and species, so the test does not fix which of them
    // names the synthetic account and searches the joined text.
    EXPECT_TRUE(descriptions.join('\n').contains(QStringLiteral("sintética")));
    EXPECT_EQ(footer, QStringLiteral("Total:4"));

    // The printed page: the header, the whole description, the footer.
    const QString text = testreport::PdfPageText(pdf, 1).simplified();
    // The text has been extracted by now, so the file can go. With a picture folder it stays, and
    // its first page is also turned into a PNG at 80 dpi.
    if (ShotFolder().isEmpty())
        QFile::remove(pdf);
    else
        testreport::RunTool(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                             QDir(ShotFolder()).filePath(QStringLiteral("inconsistency-report"))});
    EXPECT_TRUE(text.contains(QStringLiteral("Relação Inconsistências Contabilização"))) << text.toStdString();
    // The company was stored as 'Comercial Exemplo Ltda'; the report prints it in capitals.
    EXPECT_TRUE(text.contains(QStringLiteral("Empresa: COMERCIAL EXEMPLO LTDA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("palavra001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(longText.split(' ', Qt::SkipEmptyParts).last())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Vorta - Sistemas Corporativos - RB"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pag.: 1"))) << text.toStdString();

    // Showing the report uses the rows up: those recorded before the posting are deleted as well.
    EXPECT_EQ(InconsistencyRows(), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(ErrorHandlerTest, NothingRecordedShowsNoWindowAndStillCleansUp)
{
    toolkit::DialogRecorder boxes;
    bool shown = false;
    // The marker in capitals sends the message down the report path although the table is empty.
    // Any modal window counts as the target here, so an error window would set `shown` too.
    RunHandler([] { throw toolkit::Exception(QStringLiteral("ORA-20100: CTB_ONLINE - nada a registrar")); },
               [] { return QApplication::activeModalWidget(); },
               [&](QWidget*) { shown = true; });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);  // created, then released
    EXPECT_EQ(InconsistencyRows(), 0);
}

TEST_F(ErrorHandlerTest, ReportWindowFooterAndHeaderFollowTheSession)
{
    // Set before the window is built, since its footer and period are formatted with these
    // settings: pt_BR groups thousands with a point, giving "1.234".
    testsupport::FormatSettingsGuard brazil(toolkit::FormatSettings::ForLocale(QStringLiteral("pt_BR")));
    // Company 0 stands for all companies: the header reads "<Todas>", and the rows of company 1
    // are all counted.
    database.Run(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(0); END;"));
    // More than 999 rows are needed for the thousands separator to appear in the footer.
    for (int i = 0; i < 1234; ++i)
        AddInconsistency(QStringLiteral("01/03/2024"), QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("Linha %1").arg(i));
    TF_ProcessarContabilizacaoInconsistencia window;
    EXPECT_EQ(window.cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:1.234"));
    EXPECT_EQ(window.sEmpresaContabil, QStringLiteral("<Todas>"));
    // The expected day comes from the server's clock, and with no period chosen the header runs
    // from that day to the same day.
    const QString today = toolkit::DateToStr(DataHoraServidor());
    EXPECT_EQ(window.sPeriodoContabil, today + QStringLiteral(" a ") + today);
    const QHeaderView* header = window.cxGrid1DBTableView1->header();
    const int widths[] = {76, 74, 69, 126, 146};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(header->sectionSize(c), widths[c]) << c;
    window.show();
    // Positions are final only after the window system has shown the window and the layout has
    // run, so the checks below wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.ToolButton1->x(), 66);
    EXPECT_EQ(window.B_Imprime->x(), 74);
    EXPECT_EQ(window.B_Imprime->size(), QSize(65, 26));
}

} // namespace
