// The server routines as the module's statements call them.
#include "ServerDb.h"

#include "server/Credentials.h"
#include "server/ErrorMessages.h"

using servertest::AddEntry;
using servertest::AddSmallGroup;
using servertest::ServerDb;

// Call gives every result back as text, so levels and heads are compared as strings and a SQL null
// arrives as the word null. Both routines get the same classification, which makes one row of the
// case table check the pair.
TEST(ContaContabil, LevelsAndOrderingKeyHead)
{
    ServerDb db;
    for (const auto& c : servercases::kClassificationCases) {
        SCOPED_TRACE(c.classification);
        // The apostrophes that make the argument a SQL string are added here and nothing is
        // escaped, so a classification in the case table must not contain one.
        const QString arg = QStringLiteral("'%1'").arg(QLatin1String(c.classification));
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL"), arg), QLatin1String(c.level));
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO"), arg), QLatin1String(c.head));
    }
    // NULL goes in without apostrophes, as the SQL null and not a four-letter text, and null must
    // come out rather than an error or level 0.
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL"), QStringLiteral("NULL")), QStringLiteral("null"));
}

TEST(ContaContabil, SubAccountsAreFoundByClassificationWithinTheChart)
{
    ServerDb db;
    AddSmallGroup(db);
    for (const auto& c : servercases::kChildrenCases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), QString::number(c.account)),
                  QLatin1String(c.expected));
    }
    // Account 16, classified 1.10.1, is added only after the table of cases has run, so those
    // cases see the chart as AddSmallGroup left it. With the new row in place, account 14 must
    // report sub-accounts.
    db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.CONTA_CONTABIL\" (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, DESCRICAO) VALUES (16, 1, '1.10.1', 'Nova')"));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), QStringLiteral("14")), QStringLiteral("1"));
}

TEST(PkgVorta, CurrentCompanyIsPerConnectionAndNullUntilSet)
{
    testsupport::TempDir dir;
    ServerDb a(dir.Path(QStringLiteral("a.db")));
    // The same path as a, so the two objects share one database file and differ only in their
    // connection.
    ServerDb b(dir.Path(QStringLiteral("a.db")), false);
    EXPECT_EQ(a.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("null"));
    a.Call(QStringLiteral("VORTA.PKG_VORTA.SET_EMPRESA"), QStringLiteral("7"));
    EXPECT_EQ(a.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("7"));
    // Company 7 was set through a, and b still reads null. The current company must therefore live
    // in the state of the connection; kept in a table of the shared file, it would show up here.
    EXPECT_EQ(b.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("null"));
}

TEST(PkgVorta, NlsParametersArePortuguese)
{
    ServerDb db;
    // Date format, decimal sign and language are first moved away from the expected values, so the
    // checks below cannot pass merely because the defaults already were Portuguese. The group sign
    // is not moved; its check only pins the result.
    db.state().nls.dateFormat = QStringLiteral("YYYY-MM-DD");
    db.state().nls.decimalChar = QLatin1Char('.');
    db.state().nls.dateLanguage = QStringLiteral("ENGLISH");
    db.Call(QStringLiteral("VORTA.SET_NLS_PARAMETERS"));
    EXPECT_EQ(db.state().nls.dateFormat, QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(db.state().nls.decimalChar, QLatin1Char(','));
    EXPECT_EQ(db.state().nls.groupChar, QLatin1Char('.'));
    EXPECT_EQ(db.state().nls.dateLanguage, QStringLiteral("PORTUGUESE"));
}

TEST(VerificaLiberacao, ListsTheMonthsReleasedDaysNotReprocessed)
{
    ServerDb db;
    AddSmallGroup(db);
    // The day is stored with 00:00:00 appended, the same text form the posting dates further down
    // use, while the routine is called with the date as the case table gives it.
    for (const auto& r : servercases::kReleases)
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.LIBERACAO_FECHAMENTO\" (CODIGO_EMPRESA, DATA, REPROCESSADO) VALUES (%1, '%2 00:00:00', %3)")
                    .arg(r.company).arg(QLatin1String(r.day)).arg(r.reprocessed));
    const QString f = QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.VERIFICA_LIBERACAO");
    for (const auto& c : servercases::kReleaseCases)
        EXPECT_EQ(db.Call(f, QStringLiteral("%1, '%2'").arg(c.company).arg(QLatin1String(c.date))), QLatin1String(c.expected))
            << c.company << " " << c.date;
}

TEST(Contabiliza, ABalancedEntryOnLeafAccountsPasses)
{
    ServerDb db;
    AddSmallGroup(db);
    // Debits 10.10 + 0.20 meet the credit 10.30. As doubles the sum is not exactly 10.30, so a
    // balance check that compared raw double sums for equality would refuse this entry.
    AddEntry(db, 1, QStringLiteral("2024-01-10"), {"12:null:D:10.10", "13:1:D:0.20", "31:null:C:10.30"});
    AddEntry(db, 2, QStringLiteral("2024-01-10"), {"12:1:D:5", "31:1:C:5"}, 2);  // the branch company posts on the head chart
    // Null is what an accepted posting returns. A refusal arrives as a raised error instead, as
    // the next test shows.
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"), QStringLiteral("1")), QStringLiteral("null"));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"), QStringLiteral("2")), QStringLiteral("null"));
}

// The posting is tried, its reasons are written to the table and read back, and then the clearing
// is checked. The order matters, because the rows read in the middle come from the refusal at the
// start and the final count relies on both the table and the pending reasons having been emptied.
TEST(Contabiliza, ARefusedPostingIsRecordedAndCleared)
{
    ServerDb db;
    AddSmallGroup(db);
    // Company, date, kind and document number given here come back in each recorded inconsistency,
    // so these values and the row prefix checked below must change together.
    db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO)"
                           " VALUES (5, 1, '2024-03-05 00:00:00', 'NF ENTRADA', '000123')"));
    // unbalanced; a parent account; an inactive account; another company's account; unknown branch
    for (const auto& item : servercases::kRefusedItems)
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_CONTA_CONTABIL, ID_FILIAL, TIPO, VALOR)"
                               " VALUES (5, %1, %2, '%3', %4)")
                    .arg(item.account).arg(item.branch ? QString::number(item.branch) : QStringLiteral("NULL"))
                    .arg(QLatin1Char(item.tipo)).arg(QLatin1String(item.value)));
    // The routine is called inside a plain SELECT under its registered SQL name, and ErrorOf hands
    // back the message, so the test can look at the text of the refusal.
    const QString error = db.ErrorOf(QStringLiteral("SELECT %1(5)").arg(db::sqlite::RoutineSqlName(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"))));
    EXPECT_TRUE(error.contains(QStringLiteral("CTB_ONLINE"))) << error.toStdString();

    db.Call(QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"));
    const QStringList rows = db.Query(QStringLiteral(
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO FROM \"VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO\""));
    // An ASSERT, so that a missing or surplus reason stops the test here with the rows printed,
    // before the checks on their contents.
    ASSERT_EQ(rows.size(), servercases::kRefusedCount) << rows.join(QLatin1Char('\n')).toStdString();
    // Columns are joined with a bar in SELECT order. The prefix ends before DESCRICAO_ERRO, the
    // one column that differs from reason to reason; the 5 in third place is the id of the entry.
    for (const QString& row : rows)
        EXPECT_TRUE(row.startsWith(QStringLiteral("1|2024-03-05 00:00:00|5|NF ENTRADA|000123|"))) << row.toStdString();
    // Searching the joined text leaves the order of the reasons open. The row count above is what
    // rules out extra ones.
    const QString all = rows.join(QLatin1Char('\n'));
    for (const char* expected : servercases::kRefusedReasons)
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;

    // The rows are deleted directly first, so anything counted at the end could only have been
    // written by the last GRAVA_INCONSISTENCIA. A count of 0 shows that no reason was still
    // pending after ZERA_INCONSISTENCIA.
    db.Exec(QStringLiteral("DELETE FROM \"VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO\""));
    db.Call(QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"));
    db.Call(QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"));
    EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO\"")), QStringLiteral("0"));

    // No entry 77 was added. That is a different failure from an inconsistent entry, so it carries
    // its own error number and lacks the CTB_ONLINE mark.
    const QString missing = db.ErrorOf(QStringLiteral("SELECT %1(77)").arg(db::sqlite::RoutineSqlName(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"))));
    EXPECT_TRUE(missing.startsWith(QStringLiteral("ORA-20002"))) << missing.toStdString();
    EXPECT_FALSE(missing.contains(QStringLiteral("CTB_ONLINE")));
}

TEST(MensagemErro, EngineMessagesBecomeSentencesForTheUser)
{
    for (const auto& c : servercases::kMessageCases)
        EXPECT_EQ(server::MensagemErro(QString::fromUtf8(c.message)), QString::fromUtf8(c.expected)) << c.message;

    ServerDb db;
    // The same translation reached through SQL, which also checks that the routine is registered
    // under this name and that accented text survives the way back.
    EXPECT_EQ(db.Call(QStringLiteral("VORTA.PKG_ERRO.MENSAGEM_ERRO"), QStringLiteral("'ORA-01476: divisor is equal to zero'")),
              QStringLiteral("Divisão por zero."));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA.PKG_ERRO.MENSAGEM_ERRO"), QStringLiteral("NULL")), QStringLiteral("null"));
}

TEST(Credentials, PasswordsAreSaltedHashesCheckedAtLogonAndSetRole)
{
    // RFC 7914's PBKDF2-HMAC-SHA256 test vectors: one iteration, and many (two output blocks each).
    EXPECT_EQ(server::Pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(server::Pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
    // A hash stored in this format before (120,000 iterations) still opens.
    const QString earlier = QStringLiteral("pbkdf2-sha256$120000$AAECAwQFBgcICQoLDA0ODw==$wWaRCpQ417J7PUYw5v8yVXPe0IMUHHjV+wnuECKktXE=");
    // VerifyPassword is given no iteration count, so it has to take 120000 from the stored text.
    // That is why new hashes may use another count without locking out old ones. The second check
    // differs in the case of one letter only.
    EXPECT_TRUE(server::VerifyPassword(QStringLiteral("S3nha"), earlier));
    EXPECT_FALSE(server::VerifyPassword(QStringLiteral("S3nhA"), earlier));

    ServerDb db;
    // PBKDF2 takes time in proportion to its iteration count, and 1000 keeps the checks below
    // quick. The count travels with the stored hash, so the hooks need not be told about it.
    server::SetUserPassword(db.handle(), QStringLiteral("demo"), QStringLiteral("S3nha"), 1000);
    server::SetRolePassword(db.handle(), QStringLiteral("VORTA_USER"), QStringLiteral("ROLEPASS"), 1000);
    // The user was given as demo and is looked up as DEMO, so the name must be folded to upper
    // case when it is stored.
    const QString stored = db.Text(QStringLiteral("SELECT SENHA FROM \"VORTA.CREDENCIAL\" WHERE NOME = 'DEMO'"));
    EXPECT_FALSE(stored.contains(QStringLiteral("S3nha")));
    EXPECT_NE(stored, server::HashPassword(QStringLiteral("S3nha"), 1000));  // random salt

    // The hooks belong to one registry for the whole process. Which database they consult is
    // decided by the CallContext passed to them, here the one built on db's state.
    auto& registry = db::sqlite::Registry::Global();
    db::sqlite::CallContext call{db.state()};
    // An empty string means the logon was accepted; otherwise the result is the message of the
    // database error. Any other exception type passes through and fails the test.
    auto logon = [&](const char* user, const char* password) -> QString {
        try {
            registry.logonHook(call, QString::fromUtf8(user), QString::fromUtf8(password));
        } catch (const db::EDatabaseError& e) {
            return e.Message();
        }
        return {};
    };
    auto role = [&](const char* name, const char* password) -> QString {
        try {
            registry.setRoleHook(call, QString::fromUtf8(name), QString::fromUtf8(password));
        } catch (const db::EDatabaseError& e) {
            return e.Message();
        }
        return {};
    };
    // A wrong password, an empty one and an unknown user must all give this same text, so the
    // answer does not tell whether the user name exists.
    const QString denied = QStringLiteral("ORA-01017: invalid username/password; logon denied");
    EXPECT_EQ(logon("DEMO", "S3nha"), QString());
    // Names ignore case while passwords do not, as the next line shows with s3nha. The role checks
    // below follow the same rule.
    EXPECT_EQ(logon("demo", "S3nha"), QString());
    EXPECT_EQ(logon("DEMO", "s3nha"), denied);
    EXPECT_EQ(logon("DEMO", ""), denied);
    EXPECT_EQ(logon("OUTRO", "S3nha"), denied);
    EXPECT_EQ(role("VORTA_USER", "ROLEPASS"), QString());
    EXPECT_EQ(role("vorta_user", "ROLEPASS"), QString());
    // Roles, unlike users, do tell the two failures apart: ORA-01979 for a wrong password,
    // ORA-01919 for a role that is not there.
    EXPECT_EQ(role("VORTA_USER", "rolepass"), QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'"));
    EXPECT_TRUE(role("OUTRO_PAPEL", "x").startsWith(QStringLiteral("ORA-01919")));

    // A single draw could begin with a letter by chance, so the rule is tried fifty times.
    for (int i = 0; i < 50; ++i) {
        const QString password = server::RandomPassword(29);
        ASSERT_EQ(password.size(), 29);
        ASSERT_TRUE(password[0].isLetter()) << password.toStdString();
        // Upper-casing must change nothing. Digits pass this check, lower-case letters do not.
        ASSERT_EQ(password.toUpper(), password);
    }

    // The same hook, now pointed at a database in which no password was set. It must throw; having
    // no stored user may not count as a successful logon.
    ServerDb empty(QStringLiteral(":memory:"), false);
    db::sqlite::CallContext emptyCall{empty.state()};
    EXPECT_THROW(registry.logonHook(emptyCall, QStringLiteral("DEMO"), QStringLiteral("S3nha")), db::EDatabaseError);
}
