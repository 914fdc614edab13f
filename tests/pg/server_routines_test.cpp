// The packages' routines on the server: the registry's signatures, and the results and errors
// of the shared cases the SQLite routines answer too.
#include "ServerPg.h"

#include "server/Routines.h"
#include "server/postgres/PgRoutines.h"

#include "db/postgres/Application.h"

#include "db/sqlite/Runtime.h"

using namespace pgservertest;

namespace {

// Checks the package routines by calling them on a live PostgreSQL server and comparing the
// answers as text. One test reads the C++ registry and compares its signatures with the server's
// catalog. The others open a ServerPg, add the data they need, and run the shared servercases
// tables through db.Call, where SQL null reads as "null" and a procedure's void as an empty
// string. For two routines the inline body registered for use inside statements is run next to the
// function, and the two must agree. Second sessions show what stays private to a session or an
// open transaction.
const char* TypeOnServer(db::sqlite::SqlType t)
{
    // The names are spelled as format_type prints them, because the registry test compares them as
    // text: "timestamp" alone would not match.
    switch (t) {
    case db::sqlite::SqlType::Number: return "numeric";
    case db::sqlite::SqlType::Date: return "timestamp without time zone";
    case db::sqlite::SqlType::Blob: return "bytea";
    // Both kinds map to text, so the signature check cannot tell an Any argument from a Varchar2
    // one.
    case db::sqlite::SqlType::Varchar2:
    case db::sqlite::SqlType::Any: return "text";
    }
    // Reached by a value outside the cases above. No server type prints as "?", so the comparison
    // fails instead of passing unnoticed.
    return "?";
}

// The checker reads the signatures from the C++ registry: the server's functions must agree.
TEST(PgRoutines, EveryRegistryRoutineExistsWithTheRegistrysSignature)
{
    // The registry must be filled before All() is read. The assertion below stops an empty
    // registry from passing a loop that checks nothing.
    server::RegisterRoutines();
    ServerPg db;
    const auto routines = db::sqlite::Registry::Global().All();
    ASSERT_FALSE(routines.empty());
    for (const db::sqlite::Routine* r : routines) {
        SCOPED_TRACE(r->name.toStdString());
        // Only the first dot splits the name, because a package routine keeps its package in the
        // function's own name: VORTA.PKG_VORTA.GET_EMPRESA is function "PKG_VORTA.GET_EMPRESA" in
        // schema "VORTA".
        const qsizetype dot = r->name.indexOf(QLatin1Char('.'));
        // One row per function of that name: the input types in order, the result type, and the
        // number of arguments that have no default.
        const QStringList found = Rows(db.session().Exec(
            QStringLiteral("SELECT array_to_string(ARRAY(SELECT format_type(t, NULL) FROM unnest(p.proargtypes) t), ','),"
                           " format_type(p.prorettype, NULL), p.pronargs - p.pronargdefaults"
                           " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                           " WHERE n.nspname = $1 AND p.proname = $2"),
            {{r->name.left(dot).toUtf8()}, {r->name.mid(dot + 1).toUtf8()}}));
        QStringList args;
        for (db::sqlite::SqlType t : r->args)
            args << QString::fromLatin1(TypeOnServer(t));
        // Built in the same column|column|column form as the row from the catalog. A negative
        // minArgs means that no argument may be left out, so the count is the full list. For
        // example, a Number and a Date with a Varchar2 result and minArgs 1 give
        // "numeric,timestamp without time zone|text|1".
        const QString expected = QStringLiteral("%1|%2|%3")
                                     .arg(args.join(QLatin1Char(',')),
                                          r->procedure ? QStringLiteral("void") : QString::fromLatin1(TypeOnServer(r->result)))
                                     .arg(r->minArgs < 0 ? int(r->args.size()) : r->minArgs);
        // Comparing with a list of one also catches a routine missing on the server (no rows) and
        // an overloaded one (two rows).
        EXPECT_EQ(found, QStringList{expected});
    }
}

TEST(PgRoutines, ChartLevelsKeysAndSubAccounts)
{
    ServerPg db;
    AddSmallGroup(db.session());
    for (const auto& c : servercases::kClassificationCases) {
        SCOPED_TRACE(c.classification);
        const QString arg = SqlString(QString::fromUtf8(c.classification));
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL"), arg), QLatin1String(c.level));
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO"), arg), QLatin1String(c.head));
    }
    // An empty string counts as null, as in Oracle, so both spellings must answer null.
    for (const char* nothing : {"NULL", "''"}) {
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL"), QLatin1String(nothing)), QStringLiteral("null"));
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO"), QLatin1String(nothing)), QStringLiteral("null"));
    }
    for (const auto& c : servercases::kChildrenCases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), QString::number(c.account)),
                  QLatin1String(c.expected));
    }
    // The insert names no parent account, so the classification 1.10.1 is what makes account 16 a
    // child of 14. The call that follows must see the new row, which rules out an answer
    // remembered from before.
    db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"CONTA_CONTABIL\" (\"CODIGO_CONTA_CONTABIL\", \"CODIGO_EMPRESA\", \"CLASSIFICACAO\","
                           " \"DESCRICAO\") VALUES (16, 1, '1.10.1', 'Nova')"));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), QStringLiteral("14")), QStringLiteral("1"));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), QStringLiteral("NULL")), QStringLiteral("null"));

    // The body that statements take in answers as the function does.
    const QString possuiFilhos = QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS");
    // Registration must come before the lookup by name on the next line, which expects the entry
    // to be there.
    server::postgres::RegisterPgInlineRoutines();
    const QString body = db::postgres::ApplicationHooks::Global().inlineRoutines.at(possuiFilhos).body;
    // Inputs the shared cases may not cover: null, a fractional number, an account that does not
    // exist, and the account that has just gained a child.
    QStringList accounts{QStringLiteral("NULL"), QStringLiteral("12.5"), QStringLiteral("99999"), QStringLiteral("14")};
    for (const auto& c : servercases::kChildrenCases)
        accounts << QString::number(c.account);
    // The body holds %1 where the account goes. Both sides are asked of the server now, so the
    // child inserted above counts for both.
    for (const QString& conta : accounts)
        EXPECT_EQ(db.Text(QStringLiteral("SELECT ") + QString(body).arg(conta)), db.Call(possuiFilhos, conta)) << conta.toStdString();
}

// Runs the opening balance three ways: through the function on committed entries, through the
// inline body, and inside a transaction that is rolled back.
TEST(PgRoutines, SaldoAnteriorPerHeadOfficeAndBranch)
{
    ServerPg db;
    AddSmallGroup(db.session());
    // Items are written account:branch:D or C:value, with "null" for no branch. The company comes
    // last because the entries belong to more than one.
    for (const servercases::EntryRow& e : servercases::kBalanceEntries)
        AddEntry(db.session(), e.id, QLatin1String(e.day), {QLatin1String(e.items[0]), QLatin1String(e.items[1])}, e.company);
    const QString saldo = QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR");
    for (const auto& c : servercases::kBalanceCases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.account).arg(c.date).arg(c.selector).toStdString());
        EXPECT_EQ(db.Call(saldo, QStringLiteral("%1, '%2', %3, NULL, NULL, NULL").arg(c.account).arg(c.date).arg(c.selector)),
                  QString::fromLatin1(c.expected));
    }
    // The last three arguments are left to their defaults here, while the shared cases pass them
    // as explicit nulls.
    EXPECT_EQ(db.Call(saldo, QStringLiteral("12, '2024-03-01 00:00:00', 1")), QStringLiteral("807.82"));
    EXPECT_EQ(db.Call(saldo, QStringLiteral("NULL, '2024-03-01 00:00:00', 1")), QStringLiteral("null"));
    EXPECT_EQ(db.Call(saldo, QStringLiteral("12, NULL, 1")), QStringLiteral("null"));
    // A fractional account number must not be rounded to a real account: 12.5 answers null, not
    // the balance of 12 or 13.
    EXPECT_EQ(db.Call(saldo, QStringLiteral("12.5, '2024-03-01 00:00:00', 1")), QStringLiteral("null"));

    // The body that statements take in answers as the function does.
    server::postgres::RegisterPgInlineRoutines();
    const QString body = db::postgres::ApplicationHooks::Global().inlineRoutines.at(saldo).body;
    // The three-argument form of arg() fills %1, %2 and %3 in one pass, so text put in for one
    // marker is not scanned for the next. The values are SQL text, so dates must arrive already
    // quoted.
    const auto inlined = [&](const QString& conta, const QString& data, const QString& seletor) {
        return db.Text(QStringLiteral("SELECT ") + QString(body).arg(conta, data, seletor));
    };
    for (const auto& c : servercases::kBalanceCases)
        EXPECT_EQ(inlined(QString::number(c.account), QStringLiteral("'%1'").arg(c.date), QString::number(c.selector)),
                  QString::fromLatin1(c.expected)) << c.account << " " << c.date << " " << c.selector;
    // Nulls, a fractional account and selectors outside the usual values. No result is written
    // down for them: the rule is that the inline body and the function give the same one.
    for (const auto& [conta, data, seletor] : {std::tuple{"NULL", "'2024-03-01'", "1"}, std::tuple{"12", "NULL", "1"},
                                               std::tuple{"12.5", "'2024-03-01'", "1"}, std::tuple{"12", "'2024-03-01'", "1.5"},
                                               std::tuple{"12", "'2024-03-01'", "0"}, std::tuple{"12", "'2024-03-01'", "NULL"}})
        EXPECT_EQ(inlined(QLatin1String(conta), QLatin1String(data), QLatin1String(seletor)),
                  db.Call(saldo, QStringLiteral("%1, %2, %3").arg(QLatin1String(conta), QLatin1String(data), QLatin1String(seletor))))
            << conta << " " << data << " " << seletor;

    // A transaction sees what it posted before it commits, and nothing of it after a rollback.
    const QString call = QStringLiteral("12, '2024-02-01 00:00:00', 1, NULL, NULL, NULL");
    db.Exec(QStringLiteral("BEGIN"));
    // Changes the items of entry 1 in one statement. The balance of account 12 goes from 800.05 to
    // 1800.05, which is 1000.00 more.
    db.Exec(QStringLiteral("UPDATE \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" SET \"VALOR\" = 2000.10 WHERE \"ID_LANCAMENTO_CONTABIL\" = 1"));
    EXPECT_EQ(db.Call(saldo, call), QStringLiteral("1800.05"));
    // The entry is dated the day before the balance date, so it counts: its debit of 0.01 on
    // account 12 turns 1800.05 into 1800.06. It joins the open transaction, and the rollback below
    // removes it too.
    AddEntry(db.session(), 9, QStringLiteral("2024-01-31"), {"12:null:D:0.01", "31:null:C:0.01"});
    EXPECT_EQ(db.Call(saldo, call), QStringLiteral("1800.06"));
    {
        // This must run while the first session's transaction is still open. It also shows that
        // reading the balance does not wait for the uncommitted change.
        auto other = db.Connect();  // another session sees only what is committed
        EXPECT_EQ(Rows(other->Exec(QStringLiteral("SELECT %1(%2)").arg(RoutineFunction(saldo), call))), QStringList{"800.05"});
    }
    db.Exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(db.Call(saldo, call), QStringLiteral("800.05"));
    // The rollback must leave no pending rows behind, and the entries committed earlier must have
    // left none either.
    EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS\".\"SALDO_CONTA_PENDENTE\"")), QStringLiteral("0"));
}

TEST(PgRoutines, SessionPackageAndReleasedDays)
{
    ServerPg db;
    AddSmallGroup(db.session());
    // Opened before the company is set, so the null it reads later shows that the value belongs to
    // one session and not to the server.
    auto other = db.Connect();
    EXPECT_EQ(db.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("null"));
    // Given as 7.0 and read back as 7: the value is kept as a number and printed without trailing
    // zeros.
    db.Call(QStringLiteral("VORTA.PKG_VORTA.SET_EMPRESA"), QStringLiteral("7.0"));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("7"));
    EXPECT_EQ(Rows(other->Exec(QStringLiteral("SELECT \"VORTA\".\"PKG_VORTA.GET_EMPRESA\"()"))), QStringList{"null"});
    // Setting null clears the company again, and the getter then answers as in a new session.
    db.Call(QStringLiteral("VORTA.PKG_VORTA.SET_EMPRESA"), QStringLiteral("NULL"));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("null"));

    db.Call(QStringLiteral("VORTA.SET_NLS_PARAMETERS"));
    // current_setting raises an error for a name that was not set, so a parameter the procedure
    // leaves out fails here too. In ",." the decimal sign comes first and the group separator
    // second.
    EXPECT_EQ(db.Text(QStringLiteral("SELECT current_setting('vorta.nls_date_format') || ' ' || current_setting('vorta.nls_numeric_characters')"
                                     " || ' ' || current_setting('vorta.nls_date_language')")),
              QStringLiteral("DD/MM/YYYY ,. PORTUGUESE"));

    // The releases are stored at midnight of their day, while the cases below pass their date text
    // as it stands.
    for (const auto& r : servercases::kReleases)
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"LIBERACAO_FECHAMENTO\" (\"CODIGO_EMPRESA\", \"DATA\", \"REPROCESSADO\")"
                               " VALUES (%1, '%2 00:00:00', %3)").arg(r.company).arg(QLatin1String(r.day)).arg(r.reprocessed));
    for (const auto& c : servercases::kReleaseCases)
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.VERIFICA_LIBERACAO"),
                          QStringLiteral("%1, '%2'").arg(c.company).arg(QLatin1String(c.date))),
                  QLatin1String(c.expected)) << c.company << " " << c.date;
}

TEST(PgRoutines, MessagesForTheUserAreTheSqliteRoutines)
{
    ServerPg db;
    for (const auto& c : servercases::kMessageCases)
        EXPECT_EQ(db.Call(QStringLiteral("VORTA.PKG_ERRO.MENSAGEM_ERRO"), SqlString(QString::fromUtf8(c.message))),
                  QString::fromUtf8(c.expected)) << c.message;
    EXPECT_EQ(db.Call(QStringLiteral("VORTA.PKG_ERRO.MENSAGEM_ERRO"), QStringLiteral("NULL")), QStringLiteral("null"));
    // the server's own errors as the session words them
    const QString missingParent = db.ErrorOf(QStringLiteral(
        "INSERT INTO \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_CONTA_CONTABIL\", \"TIPO\", \"VALOR\")"
        " VALUES (99, 12, 'D', 1)"));
    // The text comes from a real failed insert: entry 99 does not exist, and this test adds no
    // data of its own. SqlString turns the message into a literal so it can be passed back as the
    // argument.
    EXPECT_EQ(db.Call(QStringLiteral("VORTA.PKG_ERRO.MENSAGEM_ERRO"), SqlString(missingParent)),
              QStringLiteral("Registro relacionado não encontrado (chave estrangeira inexistente)."));
}

// Follows a refused posting from the error to the stored rows: CONTABILIZA collects the reasons
// and raises, GRAVA_INCONSISTENCIA writes them to the table, and ZERA_INCONSISTENCIA forgets them.
TEST(PgRoutines, PostingChecksRecordTheReasonsOfARefusal)
{
    ServerPg db;
    AddSmallGroup(db.session());
    const QString contabiliza = QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA");
    const QString grava = QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    const QString zera = QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    // The debits 10.10 + 0.20 equal the credit 10.30, so this entry is accepted. The calls below
    // answer void, which reads as an empty string.
    AddEntry(db.session(), 1, QStringLiteral("2024-01-10"), {"12:null:D:10.10", "13:1:D:0.20", "31:null:C:10.30"});
    AddEntry(db.session(), 2, QStringLiteral("2024-01-10"), {"12:1:D:5", "31:1:C:5"}, 2);  // a branch company on the head chart
    EXPECT_EQ(db.Call(contabiliza, QStringLiteral("1")), QString());
    EXPECT_EQ(db.Call(contabiliza, QStringLiteral("2")), QString());

    // Refused inside a transaction that is then rolled back: the reasons are still there to record.
    db.Exec(QStringLiteral("BEGIN"));
    db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_EMPRESA\", \"DATA\","
                           " \"ESPECIE\", \"DOCUMENTO\") VALUES (5, 1, '2024-03-05 00:00:00', 'NF ENTRADA', '000123')"));
    // A branch of 0 in the shared case stands for no branch and is inserted as NULL.
    for (const auto& item : servercases::kRefusedItems)
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\" (\"ID_LANCAMENTO_CONTABIL\", \"CODIGO_CONTA_CONTABIL\","
                               " \"ID_FILIAL\", \"TIPO\", \"VALOR\") VALUES (5, %1, %2, '%3', %4)")
                    .arg(item.account).arg(item.branch ? QString::number(item.branch) : QStringLiteral("NULL"))
                    .arg(QLatin1Char(item.tipo)).arg(QLatin1String(item.value)));
    // The faulty entry is committed before the check, so the rollback further down undoes only the
    // posting attempt and the entry itself stays.
    db.Exec(QStringLiteral("COMMIT"));
    db.Exec(QStringLiteral("BEGIN"));
    const QString error = db.ErrorOf(QStringLiteral("SELECT %1(5)").arg(RoutineFunction(contabiliza)));
    EXPECT_EQ(error, QStringLiteral("ORA-20100: CTB_ONLINE - Lançamento contábil 5 não contabilizado: %1 inconsistência(s).")
                         .arg(servercases::kRefusedCount));
    // After an error PostgreSQL accepts nothing but the end of the transaction. The rollback also
    // discards table rows written by the failed call, so the reasons have to be kept outside the
    // tables until they are recorded.
    db.Exec(QStringLiteral("ROLLBACK"));

    // Runs outside a transaction block, so the rows it writes are committed and visible to other
    // sessions.
    db.Call(grava);
    const QStringList rows = db.Query(QStringLiteral(
        "SELECT \"CODIGO_EMPRESA\", \"DATA\", \"CHAVE\", \"ESPECIE\", \"DOCUMENTO\", \"DESCRICAO_ERRO\""
        " FROM \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\""));
    // One row per reason, matching the count in the error message. It stops here on a mismatch,
    // since the checks below would say little about a wrong set of rows.
    ASSERT_EQ(rows.size(), servercases::kRefusedCount) << Lines(rows);
    for (const QString& row : rows)
        EXPECT_TRUE(row.startsWith(QStringLiteral("1|2024-03-05 00:00:00|5|NF ENTRADA|000123|"))) << row.toStdString();
    // Joined into one text so that each expected reason may be in whichever row it likes: the
    // query sets no order.
    const QString all = rows.join(QLatin1Char('\n'));
    for (const char* expected : servercases::kRefusedReasons)
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // only this session remembers it
    auto other = db.Connect();
    // The other session has no reasons of its own, so its call must add nothing and the count
    // stays as it was.
    other->Exec(QStringLiteral("SELECT %1()").arg(RoutineFunction(grava)));
    EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\"")),
              QString::number(servercases::kRefusedCount));

    // The table is emptied first, so a count of 0 at the end means that the last call had nothing
    // left to write.
    db.Exec(QStringLiteral("DELETE FROM \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\""));
    db.Call(zera);
    db.Call(grava);
    EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\"")), QStringLiteral("0"));

    // An unknown entry and a null one are refused with the same error number. Only the start of
    // the message is compared, so what follows it may differ between the two.
    for (const char* missing : {"77", "NULL"}) {
        const QString e = db.ErrorOf(QStringLiteral("SELECT %1(%2)").arg(RoutineFunction(contabiliza), QLatin1String(missing)));
        EXPECT_TRUE(e.startsWith(QStringLiteral("ORA-20002: Lançamento contábil "))) << e.toStdString();
    }
}

} // namespace
