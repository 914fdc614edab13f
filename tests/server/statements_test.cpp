// The module's own statements that read or call the accounting objects, run through the SQL
// layer (Oracle dialect) on the demo books, as the module's connection runs them.
#include "ServerDb.h"

#include "common/DbValues.h"
#include "db/sqlite/SqliteDriver.h"
#include "server/CreateCommand.h"
#include "db/ClientSettings.h"
#include "toolkit/DateTime.h"

#include <QDate>

namespace {

using db::BoundParam;
using db::DateValue;
using db::Value;

class ModuleStatements : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new testsupport::TempDir;
        server::CreateRequest request;
        request.file = dir_->Path(QStringLiteral("demo.db"));
        request.demo = true;
        const server::CreatedDatabase created = server::CreateDatabase(request);
        *settings_ = {created.path, created.user, created.userPassword, created.rolePassword};
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override
    {
        con_ = db::sqlite::Open(settings_->server, settings_->user, settings_->password);
        Exec(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + settings_->rolePassword);
        Exec(QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;"));
        Exec(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 1.0}});
    }

    db::ResultSet Exec(const QString& sql, const std::vector<BoundParam>& params = {})
    {
        return con_->Execute(sql, params);
    }

    static Value Day(int y, int m, int d) { return DateValue{toolkit::EncodeDate(y, m, d)}; }
    static int Year() { return QDate::currentDate().year() - 2; }

    static QString Text(const Value& v)
    {
        static const db::ValueTextForms forms{
            QStringLiteral("null"),
            [](double x) { return QString::number(x, 'f', 2); },
            [](toolkit::TDateTime) { return QStringLiteral("?"); },
            [](const QByteArray&) { return QStringLiteral("?"); },
            {},
        };
        return db::ValueText(v, forms);
    }

    static testsupport::TempDir* dir_;
    static db::ClientSettings* settings_;
    std::unique_ptr<db::sqlite::SqliteConnection> con_;
};

testsupport::TempDir* ModuleStatements::dir_ = nullptr;
db::ClientSettings* ModuleStatements::settings_ = new db::ClientSettings;

} // namespace

TEST_F(ModuleStatements, LogonAndRoleAreChecked)
{
    EXPECT_THROW(db::sqlite::Open(settings_->server, settings_->user, QStringLiteral("errada")), db::EDatabaseError);
    try {
        Exec(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ERRADA"));
        ADD_FAILURE() << "a wrong role password was accepted";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'"));
    }
    EXPECT_EQ(Text(Exec(QStringLiteral("SELECT TRIM(USER) U FROM DUAL")).rows.at(0).at(0)), QStringLiteral("DEMO"));
}

TEST_F(ModuleStatements, CompanyListBranchesAndHeadCompany)
{
    const auto empresas = Exec(QStringLiteral(
        "SELECT /*PRG # 8364*/ * FROM (SELECT CODIGO_EMPRESA, RAZAO_SOCIAL,"
        " '('||to_char(codigo_empresa,'09')||') '||razao_social EMPRESA, INSCRICAO_ESTADUAL"
        " FROM VORTA_FIS.EMPRESA WHERE CODIGO_EMPRESA NOT IN(SELECT CODIGO_EMPRESA_FILIAL FROM VORTA_FIS.FILIAL"
        " WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0) ORDER BY RAZAO_SOCIAL)"
        " WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM VORTA.EMPRESAS_PERMITIDAS)"));
    ASSERT_EQ(empresas.rows.size(), 3u);
    EXPECT_EQ(Text(empresas.rows[0][2]), QString::fromUtf8("( 04) ALVORADA ATACADO E LOGÍSTICA S.A."));

    const auto filiais = Exec(QStringLiteral(
        "SELECT /*PRG # 8364*/ * FROM (SELECT F.ID_FILIAL + 1 ID_FILIAL, F.CODIGO_FILIAL FROM VORTA_FIS.FILIAL F, VORTA_FIS.EMPRESA E"
        " WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA AND F.CODIGO_EMPRESA = :CODIGO_EMPRESA AND F.PADRAO = 1 AND F.ATIVO = 1 AND F.COLIGADA = 0"
        " UNION SELECT (1),(0) FROM DUAL) ORDER BY CODIGO_FILIAL"),
        {{QStringLiteral("CODIGO_EMPRESA"), 1.0}});
    ASSERT_EQ(filiais.rows.size(), 3u);

    const auto count = Exec(QStringLiteral("SELECT /*PRG # 8364*/ COUNT(*) + 1 QTDE FROM VORTA_FIS.FILIAL \n WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n   AND ATIVO = 1 "),
                            {{QStringLiteral("CODIGO_EMPRESA"), 1.0}});
    EXPECT_EQ(Text(count.rows.at(0).at(0)), QStringLiteral("4"));

    for (const char* code : {"0", "1", "2", "3"}) {
        const auto id = Exec(QStringLiteral(
            "select f.id_filial, f.codigo_filial || '-' || e.razao_social razao_filial from vorta_fis.filial f, vorta_fis.empresa e"
            " where f.codigo_empresa_filial = e.codigo_empresa and f.codigo_empresa = :codigo_empresa"
            " and f.codigo_filial = :codigo_filial and f.ativo = 1"
            " union all select 0, '< Matriz >' from dual where :codigo_filial = 0"),
            {{QStringLiteral("codigo_empresa"), 1.0}, {QStringLiteral("codigo_filial"), QString::fromLatin1(code)}});
        EXPECT_EQ(id.rows.size(), 1u) << code;
    }

    const auto matriz = Exec(QStringLiteral(
        " select codigo_empresa from ( select codigo_empresa\nfrom vorta_fis.filial\nwhere codigo_empresa_filial = :codigo_empresa\n"
        "union all\nselect codigo_empresa\nfrom vorta_fis.empresa\nwhere codigo_empresa = :codigo_empresa\n ) where rownum = 1 "),
        {{QStringLiteral("codigo_empresa"), 4.0}});
    EXPECT_EQ(Text(matriz.rows.at(0).at(0)), QStringLiteral("1"));

    EXPECT_EQ(Text(Exec(QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual")).rows.at(0).at(0)), QStringLiteral("1"));
    const auto logo = Exec(QStringLiteral("SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA"));
    ASSERT_EQ(logo.rows.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<QByteArray>(logo.rows[0][0]));
}

TEST_F(ModuleStatements, FiscalYearReleaseDaysAndErrors)
{
    const auto impressao = Exec(QStringLiteral(
        "SELECT /*PRG # 8364*/ * FROM( SELECT NUMERO_LIVRO, ULTIMA_PAGINA, CODIGO_EMPRESA, CONTADOR_NOME, CONTADOR_CRC,"
        " DIRETOR_NOME, DIRETOR_CPF FROM VORTA_FIS.CONFIGURACAO_EXERCICIO CE WHERE CE.CODIGO_EMPRESA = :EMPRESA"
        " AND :DATA BETWEEN CE.DATA_INICIO AND CE.DATA_FINAL )"),
        {{QStringLiteral("EMPRESA"), 1.0}, {QStringLiteral("DATA"), Day(Year() + 1, 3, 1)}});
    ASSERT_EQ(impressao.rows.size(), 1u);
    EXPECT_EQ(Text(impressao.rows[0][3]), QString::fromUtf8("Marcos Antônio Ferreira"));

    const auto liberacao = Exec(QStringLiteral(
        "SELECT/*PRG # 8364*/ trim(vorta_fis.pkg_contabilizacao.verifica_liberacao(:codigo_empresa, :data_inicial)) datas FROM dual"),
        {{QStringLiteral("codigo_empresa"), 1.0}, {QStringLiteral("data_inicial"), Day(Year() + 1, 11, 1)}});
    EXPECT_EQ(Text(liberacao.rows.at(0).at(0)), QStringLiteral("14/11/%1").arg(Year() + 1));

    const auto mensagem = Exec(QStringLiteral("select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                               {{QStringLiteral("1"), QStringLiteral("ORA-01722: invalid number")}});
    EXPECT_EQ(Text(mensagem.rows.at(0).at(0)), QString::fromUtf8("Número inválido: um texto informado não pôde ser convertido em número."));
}

TEST_F(ModuleStatements, RefusedPostingIsRecordedListedAndCleared)
{
    Exec(QStringLiteral("INSERT INTO VORTA_FIS.LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA) VALUES (900000, 1, :d)"),
         {{QStringLiteral("d"), Day(Year() + 1, 12, 30)}});
    Exec(QStringLiteral("INSERT INTO VORTA_FIS.ITEM_LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, CODIGO_CONTA_CONTABIL, TIPO, VALOR) VALUES (900000, 1, 'D', 10)"));
    try {
        Exec(QStringLiteral("BEGIN VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(900000); END;"));
        ADD_FAILURE() << "an inconsistent posting passed";
    } catch (const db::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("CTB_ONLINE"))) << e.what();
    }
    Exec(QStringLiteral("BEGIN") + QStringLiteral("  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") + QStringLiteral("END;"));
    const auto rows = Exec(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao from vorta_fis.inconsistencia_contabilizacao i order by i.data, i.especie"));
    EXPECT_EQ(rows.rows.size(), 2u);  // a parent account; debits without credits
    Exec(QStringLiteral("BEGIN") + QStringLiteral("  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
         + QStringLiteral("  DELETE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
    EXPECT_TRUE(Exec(QStringLiteral("select * from vorta_fis.inconsistencia_contabilizacao")).rows.empty());
    Exec(QStringLiteral("DELETE VORTA_FIS.LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL = 900000"));
}

// The previous balances of the trial balance: key set 1 holds the chosen branches (0 for the
// head office), summed over the branches and the head office as the report query does.
TEST_F(ModuleStatements, PreviousBalancesOverTheKeySet)
{
    Exec(QStringLiteral("DELETE VORTA.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("Chave"), int64_t(1)}});
    for (const char* id : {"0", "1", "2"})
        Exec(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
             {{QStringLiteral("CHAVE"), int64_t(1)}, {QStringLiteral("DADOS"), QString::fromLatin1(id)}});
    const auto balances = Exec(QStringLiteral(
        "SELECT /*PRG # 8364*/ SUM(NVL((SELECT SUM(VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(C.CODIGO_CONTA_CONTABIL, :P_DATA_INICIAL, I.ID_FILIAL + 1, NULL, NULL, NULL))"
        "   FROM VORTA_FIS.FILIAL I WHERE I.ID_FILIAL IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)), 0)"
        " + NVL((SELECT VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(C.CODIGO_CONTA_CONTABIL, :P_DATA_INICIAL, 1, NULL, NULL, NULL) FROM DUAL"
        "   WHERE 0 IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)), 0)) SALDO,"
        " COUNT(*) CONTAS"
        " FROM VORTA_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = :P_CODIGO_EMPRESA_MATRIZ"
        " AND VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"
        " AND VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO) = 5"),
        {{QStringLiteral("P_DATA_INICIAL"), Day(Year() + 1, 3, 1)}, {QStringLiteral("P_CODIGO_EMPRESA_MATRIZ"), 1.0}});
    ASSERT_EQ(balances.rows.size(), 1u);
    EXPECT_EQ(Text(balances.rows[0][0]), QStringLiteral("0.00"));  // the books balance to the cent
    EXPECT_GT(Text(balances.rows[0][1]).toInt(), 100);
}

// The report query of the trial balance, as the window binds it for the whole group in March of
// the second year: every row's current balance is its previous balance plus its movement, and
// the top-level groups balance out.
namespace {

struct ReportRow {
    QString classificacao;
    double anterior, movimento, atual;
    int nivel;
};

} // namespace

static std::vector<ReportRow> RunTrialBalance(db::sqlite::SqliteConnection& con, const QStringList& branchIds,
                                              const Value& month, const QString& encerramento)
{
    con.Execute(QStringLiteral("DELETE VORTA.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("Chave"), int64_t(1)}});
    for (const QString& id : branchIds)
        con.Execute(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
                    {{QStringLiteral("CHAVE"), int64_t(1)}, {QStringLiteral("DADOS"), id}});
    const QString sql = QStringLiteral(R"(
SELECT /*PRG # 8364*/ P.* FROM (
SELECT CLASSIFICACAO, CONTA, DESCRICAO,
       SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ SALDO_ANTERIOR,
       DECODE(SIGN(SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ), -1, 'C', 1, 'D', '') SIGLA_SALDO_ANTERIOR,
       MOVIMENTO,
       DECODE(SIGN(MOVIMENTO), -1, 'C', 1, 'D', '') SIGLA_MOVIMENTO,
       SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ + MOVIMENTO SALDO_ATUAL,
       DECODE(SIGN(SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ + MOVIMENTO), -1, 'C', 1, 'D', '') SIGLA_SALDO_ATUAL,
       DECODE(:P_ORDEM, 'C', CLASSIFICACAO,
              CASE WHEN CONTA <> 0 AND VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(CLASSIFICACAO) >= 5
                   THEN SUBSTR(CLASSIFICACAO, 1, (VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO(CLASSIFICACAO)))||TRIM(DESCRICAO)
                   ELSE CLASSIFICACAO END) ORDEM,
       VALOR_DEBITO, VALOR_CREDITO, VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(CLASSIFICACAO) NIVEL
FROM (
SELECT C.CLASSIFICACAO,
       SUBSTR(RPAD(' ', (4*(VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO)-1)))||C.DESCRICAO,1,90) DESCRICAO,
       DECODE(VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL),0,C.CONTA) CONTA,
       NVL(SUM((SELECT SUM(VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(F.CODIGO_CONTA_CONTABIL, :P_DATA_INICIAL, I.ID_FILIAL + 1, NULL, NULL, NULL))
                FROM VORTA_FIS.FILIAL I WHERE I.ID_FILIAL IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1))),0) SALDO_ANTERIOR_FILIAL,
       NVL(SUM((SELECT VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(F.CODIGO_CONTA_CONTABIL, :P_DATA_INICIAL, 1, NULL, NULL, NULL)
                FROM DUAL WHERE 0 IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1))),0) SALDO_ANTERIOR_MATRIZ,
       NVL(SUM(S.VALOR_DEBITO),0) VALOR_DEBITO, NVL(SUM(S.VALOR_CREDITO),0) VALOR_CREDITO, NVL(SUM(S.MOVIMENTO),0) MOVIMENTO,
       NVL(F.ATIVA,0) CONTA_ATIVA_F, NVL(C.ATIVA,0) CONTA_ATIVA_C
FROM (SELECT CODIGO_CONTA_CONTABIL, SUM(TOTAL_DEBITO) VALOR_DEBITO, SUM(TOTAL_CREDITO) VALOR_CREDITO,
             SUM(TOTAL_DEBITO - TOTAL_CREDITO) MOVIMENTO
      FROM VORTA_FIS.SALDO_CONTA S
      WHERE DATA BETWEEN :P_DATA_INICIAL AND LAST_DAY(:P_DATA_INICIAL)
      AND NVL(ID_FILIAL,0) IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)
      AND    :P_ENCERRAMENTO = 'N'
      GROUP BY CODIGO_CONTA_CONTABIL
      UNION ALL
      SELECT I.CODIGO_CONTA_CONTABIL, SUM(DECODE(I.TIPO,'D',I.VALOR,0)), SUM(DECODE(I.TIPO,'C',I.VALOR,0)),
             SUM(DECODE(I.TIPO,'D',I.VALOR,0)) - SUM(DECODE(I.TIPO,'C',I.VALOR,0))
      FROM VORTA_FIS.LANCAMENTO_CONTABIL L, VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I
      WHERE L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL
      AND L.DATA BETWEEN :P_DATA_INICIAL AND LAST_DAY(:P_DATA_INICIAL)
      AND NVL(I.ID_FILIAL,0) IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)
      AND L.ORIGEM <> 9
      AND :P_ENCERRAMENTO = 'S'
      GROUP BY I.CODIGO_CONTA_CONTABIL) S,
     VORTA_FIS.CONTA_CONTABIL C, VORTA_FIS.CONTA_CONTABIL F
WHERE C.CODIGO_EMPRESA = :P_CODIGO_EMPRESA_MATRIZ
AND VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO) <= TO_NUMBER(DECODE(:P_NIVEL, NULL, VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO), :P_NIVEL))
AND F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO||'%'
AND S.CODIGO_CONTA_CONTABIL(+) = F.CODIGO_CONTA_CONTABIL
AND F.CLASSIFICACAO like :CLASSIFICACAO || '%'
GROUP BY C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.CODIGO_CONTA_CONTABIL, NVL(F.ATIVA,0), NVL(C.ATIVA,0)
) WHERE ABS(SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ) + ABS(VALOR_DEBITO) + ABS(VALOR_CREDITO) <> 0
ORDER BY ORDEM) P)");
    const auto report = con.Execute(sql, {{QStringLiteral("P_DATA_INICIAL"), month},
                                  {QStringLiteral("P_CODIGO_EMPRESA_MATRIZ"), 1.0},
                                  {QStringLiteral("P_ORDEM"), QStringLiteral("C")},
                                  {QStringLiteral("CLASSIFICACAO"), Value()},
                                  {QStringLiteral("P_NIVEL"), Value()},
                                  {QStringLiteral("P_ENCERRAMENTO"), encerramento}});
    const auto number = testsupport::Num;
    std::vector<ReportRow> rows;
    for (const auto& row : report.rows) {
        rows.push_back({std::get<QString>(row[0]), number(row[3]), number(row[5]), number(row[7]), int(number(row[12]))});
        EXPECT_EQ(qRound64((rows.back().anterior + rows.back().movimento) * 100), qRound64(rows.back().atual * 100))
            << rows.back().classificacao.toStdString();
        const QString sign = db::IsNull(row[4]) ? QString() : std::get<QString>(row[4]);
        EXPECT_EQ(sign, rows.back().anterior > 0.004 ? QStringLiteral("D") : rows.back().anterior < -0.004 ? QStringLiteral("C") : QString());
    }
    return rows;
}

static qint64 GroupCents(const std::vector<ReportRow>& rows, const QString& group, double ReportRow::*amount)
{
    for (const auto& r : rows)
        if (r.classificacao == group)
            return qRound64(r.*amount * 100);
    return 0;
}

TEST_F(ModuleStatements, TrialBalanceQueryRuns)
{
    // The whole group in March: the top-level groups balance out.
    const auto march = RunTrialBalance(*con_, {"0", "1", "2"}, Day(Year() + 1, 3, 1), QStringLiteral("N"));
    ASSERT_GT(march.size(), 50u);
    EXPECT_EQ(march.front().classificacao, QStringLiteral("1"));
    qint64 total = 0;
    for (const auto& r : march)
        if (r.nivel == 1)
            total += qRound64(r.atual * 100);
    EXPECT_EQ(total, 0);
    EXPECT_LT(GroupCents(march, QStringLiteral("4"), &ReportRow::anterior), 0);  // two months of revenue so far

    // December: with the closing entries the result accounts end at zero; leaving them out
    // shows the year's result.
    const auto closed = RunTrialBalance(*con_, {"0", "1", "2"}, Day(Year(), 12, 1), QStringLiteral("N"));
    EXPECT_EQ(GroupCents(closed, QStringLiteral("4"), &ReportRow::atual), 0);
    EXPECT_EQ(GroupCents(closed, QStringLiteral("5"), &ReportRow::atual), 0);
    const auto open = RunTrialBalance(*con_, {"0", "1", "2"}, Day(Year(), 12, 1), QStringLiteral("S"));
    EXPECT_LT(GroupCents(open, QStringLiteral("4"), &ReportRow::atual), 0);
    EXPECT_GT(GroupCents(open, QStringLiteral("5"), &ReportRow::atual), 0);
    EXPECT_EQ(GroupCents(open, QStringLiteral("1"), &ReportRow::atual), GroupCents(closed, QStringLiteral("1"), &ReportRow::atual));

    // The affiliate alone: its branch id on the group's chart.
    const auto affiliate = RunTrialBalance(*con_, {"3"}, Day(Year() + 1, 6, 1), QStringLiteral("N"));
    EXPECT_GT(GroupCents(affiliate, QStringLiteral("1"), &ReportRow::atual), 0);
    EXPECT_EQ(GroupCents(affiliate, QStringLiteral("1"), &ReportRow::atual) + GroupCents(affiliate, QStringLiteral("2"), &ReportRow::atual)
                  + GroupCents(affiliate, QStringLiteral("3"), &ReportRow::atual) + GroupCents(affiliate, QStringLiteral("4"), &ReportRow::atual)
                  + GroupCents(affiliate, QStringLiteral("5"), &ReportRow::atual),
              0);
}
