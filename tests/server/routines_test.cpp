// The server routines as the module's statements call them.
#include "ServerDb.h"

#include "server/Credentials.h"
#include "server/ErrorMessages.h"

using servertest::AddEntry;
using servertest::AddSmallGroup;
using servertest::ServerDb;

TEST(ContaContabil, LevelsAndOrderingKeyHead)
{
    ServerDb db;
    struct Case {
        const char* classification;
        const char* level;
        const char* head;
    } cases[] = {
        {"1", "1", "1"},
        {"1.1", "2", "3"},
        {"1.1.01.001", "4", "10"},
        {"1.1.01.001.0005", "5", "10"},
        {"2.3.1.01.001.07", "6", "8"},
        {"10.20", "2", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classification);
        const QString arg = QStringLiteral("'%1'").arg(QLatin1String(c.classification));
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL"), arg), QLatin1String(c.level));
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO"), arg), QLatin1String(c.head));
    }
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL"), QStringLiteral("NULL")), QStringLiteral("null"));
}

TEST(ContaContabil, SubAccountsAreFoundByClassificationWithinTheChart)
{
    ServerDb db;
    AddSmallGroup(db);
    struct Case {
        int account;
        const char* expected;
    } cases[] = {
        {10, "1"},   // '1' has '1.1'
        {11, "1"},   // '1.1' has '1.1.1'; '1.10' is not below it
        {12, "0"},
        {14, "0"},   // '1.10'
        {20, "1"},
        {100, "1"},  // the other company's chart: '1' has '1.1' there
        {101, "0"},
        {999, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), QString::number(c.account)),
                  QLatin1String(c.expected));
    }
    db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.CONTA_CONTABIL\" (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, DESCRICAO) VALUES (16, 1, '1.10.1', 'Nova')"));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), QStringLiteral("14")), QStringLiteral("1"));
}

TEST(PkgVorta, CurrentCompanyIsPerConnectionAndNullUntilSet)
{
    testsupport::TempDir dir;
    ServerDb a(dir.Path(QStringLiteral("a.db")));
    ServerDb b(dir.Path(QStringLiteral("a.db")), false);
    EXPECT_EQ(a.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("null"));
    a.Call(QStringLiteral("VORTA.PKG_VORTA.SET_EMPRESA"), QStringLiteral("7"));
    EXPECT_EQ(a.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("7"));
    EXPECT_EQ(b.Call(QStringLiteral("VORTA.PKG_VORTA.GET_EMPRESA")), QStringLiteral("null"));
}

TEST(PkgVorta, NlsParametersArePortuguese)
{
    ServerDb db;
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
    db.Exec(QStringLiteral(R"(INSERT INTO "VORTA_FIS.LIBERACAO_FECHAMENTO" (CODIGO_EMPRESA, DATA, REPROCESSADO) VALUES
        (1, '2024-03-20 00:00:00', 0), (1, '2024-03-05 00:00:00', 0), (1, '2024-03-10 00:00:00', 1),
        (1, '2024-04-01 00:00:00', 0), (1, '2024-02-29 00:00:00', 0), (4, '2024-03-07 00:00:00', 0))"));
    const QString f = QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.VERIFICA_LIBERACAO");
    EXPECT_EQ(db.Call(f, QStringLiteral("1, '2024-03-01 00:00:00'")), QStringLiteral("05/03/2024, 20/03/2024"));
    EXPECT_EQ(db.Call(f, QStringLiteral("1, '2024-03-31 00:00:00'")), QStringLiteral("05/03/2024, 20/03/2024"));
    EXPECT_EQ(db.Call(f, QStringLiteral("1, '2024-02-01 00:00:00'")), QStringLiteral("29/02/2024"));
    EXPECT_EQ(db.Call(f, QStringLiteral("4, '2024-03-01 00:00:00'")), QStringLiteral("07/03/2024"));
    EXPECT_EQ(db.Call(f, QStringLiteral("1, '2024-05-01 00:00:00'")), QStringLiteral("null"));
    EXPECT_EQ(db.Call(f, QStringLiteral("2, '2024-03-01 00:00:00'")), QStringLiteral("null"));
}

TEST(Contabiliza, ABalancedEntryOnLeafAccountsPasses)
{
    ServerDb db;
    AddSmallGroup(db);
    AddEntry(db, 1, QStringLiteral("2024-01-10"), {"12:null:D:10.10", "13:1:D:0.20", "31:null:C:10.30"});
    AddEntry(db, 2, QStringLiteral("2024-01-10"), {"12:1:D:5", "31:1:C:5"}, 2);  // the branch company posts on the head chart
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"), QStringLiteral("1")), QStringLiteral("null"));
    EXPECT_EQ(db.Call(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"), QStringLiteral("2")), QStringLiteral("null"));
}

TEST(Contabiliza, ARefusedPostingIsRecordedAndCleared)
{
    ServerDb db;
    AddSmallGroup(db);
    db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO)"
                           " VALUES (5, 1, '2024-03-05 00:00:00', 'NF ENTRADA', '000123')"));
    // unbalanced; a parent account; an inactive account; another company's account; unknown branch
    for (const char* item : {"11, NULL, 'D', 10", "15, NULL, 'D', 1", "101, NULL, 'D', 1", "12, 9, 'C', 5"})
        db.Exec(QStringLiteral("INSERT INTO \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_CONTA_CONTABIL, ID_FILIAL, TIPO, VALOR) VALUES (5, %1)")
                    .arg(QLatin1String(item)));
    const QString error = db.ErrorOf(QStringLiteral("SELECT %1(5)").arg(db::sqlite::RoutineSqlName(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"))));
    EXPECT_TRUE(error.contains(QStringLiteral("CTB_ONLINE"))) << error.toStdString();

    db.Call(QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"));
    const QStringList rows = db.Query(QStringLiteral(
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO FROM \"VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO\""));
    ASSERT_EQ(rows.size(), 5) << rows.join(QLatin1Char('\n')).toStdString();
    for (const QString& row : rows)
        EXPECT_TRUE(row.startsWith(QStringLiteral("1|2024-03-05 00:00:00|5|NF ENTRADA|000123|"))) << row.toStdString();
    const QString all = rows.join(QLatin1Char('\n'));
    for (const char* expected : {"sintética", "inativa", "não pertence ao plano de contas", "Filial 9 não cadastrada",
                                 "Total de débitos (12,00) diferente do total de créditos (5,00)"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;

    db.Exec(QStringLiteral("DELETE FROM \"VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO\""));
    db.Call(QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"));
    db.Call(QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"));
    EXPECT_EQ(db.Text(QStringLiteral("SELECT count(*) FROM \"VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO\"")), QStringLiteral("0"));

    const QString missing = db.ErrorOf(QStringLiteral("SELECT %1(77)").arg(db::sqlite::RoutineSqlName(QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"))));
    EXPECT_TRUE(missing.startsWith(QStringLiteral("ORA-20002"))) << missing.toStdString();
    EXPECT_FALSE(missing.contains(QStringLiteral("CTB_ONLINE")));
}

TEST(MensagemErro, EngineMessagesBecomeSentencesForTheUser)
{
    struct Case {
        const char* message;
        const char* expected;
    } cases[] = {
        {"ORA-20001: Período contábil encerrado.", "Período contábil encerrado."},
        {"ORA-20015: Conta inválida\nORA-06512: at line 3", "Conta inválida"},
        {"Erro ao gravar: ORA-20100: CTB_ONLINE - falhou ORA-06512: at \"X\"", "CTB_ONLINE - falhou"},
        {"ORA-01722: invalid number", "Número inválido: um texto informado não pôde ser convertido em número."},
        {"ORA-01017: invalid username/password; logon denied", "Usuário ou senha inválidos. Acesso ao banco de dados negado."},
        {"ORA-00001: unique constraint (X) violated", "Registro duplicado: já existe um registro com esta chave."},
        {"database is locked", "O banco de dados está bloqueado por outra operação. Aguarde alguns instantes e tente novamente."},
        {"database or disk is full", "Não há espaço em disco para gravar no banco de dados. Libere espaço e tente novamente."},
        {"UNIQUE constraint failed: VORTA_FIS.EMPRESA.CODIGO_EMPRESA",
         "Registro duplicado: já existe um registro com esta chave (VORTA_FIS.EMPRESA.CODIGO_EMPRESA)."},
        {"no such table: VORTA_FIS.XPTO", "A tabela ou visão VORTA_FIS.XPTO não existe no banco de dados."},
        {"no such column: SALDO", "A coluna SALDO não existe."},
        {"CHECK constraint failed: TIPO IN ('D', 'C')", "Um valor informado não respeita as regras de validação da tabela."},
        {"Falha desconhecida 42", "Falha desconhecida 42"},
        {"ORA-99999: something", "ORA-99999: something"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::MensagemErro(QString::fromUtf8(c.message)), QString::fromUtf8(c.expected)) << c.message;

    ServerDb db;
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
    EXPECT_TRUE(server::VerifyPassword(QStringLiteral("S3nha"), earlier));
    EXPECT_FALSE(server::VerifyPassword(QStringLiteral("S3nhA"), earlier));

    ServerDb db;
    server::SetUserPassword(db.handle(), QStringLiteral("demo"), QStringLiteral("S3nha"), 1000);
    server::SetRolePassword(db.handle(), QStringLiteral("VORTA_USER"), QStringLiteral("ROLEPASS"), 1000);
    const QString stored = db.Text(QStringLiteral("SELECT SENHA FROM \"VORTA.CREDENCIAL\" WHERE NOME = 'DEMO'"));
    EXPECT_FALSE(stored.contains(QStringLiteral("S3nha")));
    EXPECT_NE(stored, server::HashPassword(QStringLiteral("S3nha"), 1000));  // random salt

    auto& registry = db::sqlite::Registry::Global();
    db::sqlite::CallContext call{db.state()};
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
    const QString denied = QStringLiteral("ORA-01017: invalid username/password; logon denied");
    EXPECT_EQ(logon("DEMO", "S3nha"), QString());
    EXPECT_EQ(logon("demo", "S3nha"), QString());
    EXPECT_EQ(logon("DEMO", "s3nha"), denied);
    EXPECT_EQ(logon("DEMO", ""), denied);
    EXPECT_EQ(logon("OUTRO", "S3nha"), denied);
    EXPECT_EQ(role("VORTA_USER", "ROLEPASS"), QString());
    EXPECT_EQ(role("vorta_user", "ROLEPASS"), QString());
    EXPECT_EQ(role("VORTA_USER", "rolepass"), QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'"));
    EXPECT_TRUE(role("OUTRO_PAPEL", "x").startsWith(QStringLiteral("ORA-01919")));

    for (int i = 0; i < 50; ++i) {
        const QString password = server::RandomPassword(29);
        ASSERT_EQ(password.size(), 29);
        ASSERT_TRUE(password[0].isLetter()) << password.toStdString();
        ASSERT_EQ(password.toUpper(), password);
    }

    ServerDb empty(QStringLiteral(":memory:"), false);
    db::sqlite::CallContext emptyCall{empty.state()};
    EXPECT_THROW(registry.logonHook(emptyCall, QStringLiteral("DEMO"), QStringLiteral("S3nha")), db::EDatabaseError);
}
