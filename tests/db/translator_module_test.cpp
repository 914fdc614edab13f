// Every statement the module sends parses, checks and runs, with the results the module relies
// on, on a small accounting database with stand-in server routines.
#include "translator_module_support.h"

#include <algorithm>

namespace {

using db::BoundParam;
using db::Value;

class ModuleStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        statements = trtest::ModuleStatements();
        // What the lookup windows make of their statements for a typed word (built by the
        // lookup's own code, tested with it): they must run as well.
        statements.insert("PesquisaGlobal5.busca",
                          "SELECT * FROM (\n" + statements.value("b_filialClick") + "\n)\n/* Clausula WHERE */\n"
                          "WHERE Upper(\"Razão Social\") LIKE '%SUL%' \n/* Clausula ORDER BY */\nORDER BY \"Razão Social\"");
        statements.insert("PesquisaGlobal5Report.busca",
                          "SELECT T.*  FROM (\nSELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\", 0 SEL, 1 ATIVO "
                          "FROM VORTA_FIS.EMPRESA\n) T \n/* Clausula WHERE */\nWHERE \"Razão Social\" LIKE 'Acme%' \n"
                          "/* Clausula ORDER BY */\n AND ATIVO = 1 ");
        server.withChildren = {1, 2, 5};
        server.previousBalance = {{{3, 1}, 10.0}, {{4, 2}, 5.0}};
        server.Install();
        db = std::make_unique<trtest::TestDb>();
        trtest::CreateModuleSchema(*db->conn);
    }

    QString Sql(const char* name)
    {
        QString s = statements.value(QString::fromLatin1(name));
        EXPECT_FALSE(s.isEmpty()) << name;
        return s;
    }
    QString Rows(const char* name, const std::vector<BoundParam>& p = {}) { return db->Rows(Sql(name), p); }

    void KeySet(std::initializer_list<double> ids)
    {
        db->Run(Sql("LimpaClausulaIn"), {{"Chave", int64_t(1)}});
        for (double id : ids)
            db->Run(Sql("GravaClausulaIn.numero"), {{"CHAVE", int64_t(1)}, {"DADOS", QString::number(id).replace('.', ',')}});
    }

    std::vector<BoundParam> ReportParams(const QString& encerramento = "N", const QString& semMovimento = "N",
                                         Value nivel = {}, Value classificacao = {})
    {
        return {{"P_DATA_INICIAL", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}},
                {"P_CODIGO_EMPRESA", 1.0},
                {"P_CODIGO_EMPRESA_MATRIZ", 1.0},
                {"P_ORDEM", QStringLiteral("C")},
                {"classificacao", classificacao},
                {"P_NIVEL", nivel},
                {"P_ENCERRAMENTO", encerramento},
                {"P_SEM_MOVIMENTO", semMovimento},
                {"P_TITULO", QStringLiteral("Balancete")},
                {"P_REFERENCIA", QStringLiteral("Referência: Março de 2024")},
                {"P_IMPRIMIR_TEXTO", QStringLiteral("T")}};
    }

    // CLASSIFICACAO|CONTA|DESCRICAO|SALDO_ANTERIOR|SIGLA|MOVIMENTO|SIGLA|SALDO_ATUAL|SIGLA per row
    static QString Balances(const db::ResultSet& r)
    {
        QStringList rows;
        for (const auto& row : r.rows) {
            QStringList cells;
            for (int i = 0; i < 9; ++i)
                cells << trtest::Show(row[size_t(i)]);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1String("; "));
    }

    QMap<QString, QString> statements;
    trtest::ScopedRegistry registry;
    trtest::StubServer server;
    std::unique_ptr<trtest::TestDb> db;
};

TEST_F(ModuleStatements, EveryStatementTranslates)
{
    ASSERT_GE(statements.size(), 30);
    for (auto it = statements.begin(); it != statements.end(); ++it) {
        try {
            db->Translated(it.value());
        } catch (const db::EDatabaseError& e) {
            ADD_FAILURE() << it.key() << ": " << e.Message();
        }
    }
}

TEST_F(ModuleStatements, SessionHandoverAndSharedRoutines)
{
    db->Run("INSERT INTO VORTA.VORTA_SESSION VALUES ('*BDE*LANGUAGE', 2, '1')");
    db->Run("INSERT INTO VORTA.VORTA_SESSION VALUES ('*BDE*DEFAULT COMPANY', 1, '3')");
    db->Run("INSERT INTO VORTA.VORTA_SESSION VALUES ('OUTRO', 0, 'x')");
    EXPECT_EQ(Rows("LeParametrosSessao.select"), "*BDE*DEFAULT COMPANY|1|3; *BDE*LANGUAGE|2|1");
    EXPECT_EQ(db->Run(Sql("LeParametrosSessao.delete")).rowsAffected, 2);

    db->Run(Sql("AfterConnect.role"));
    db->Run(Sql("AfterConnect.nls"));
    db->Run(Sql("AfterConnect.empresa"), {{"empresa", 3.0}});
    EXPECT_EQ(server.calls.join(","), "VORTA.SET_NLS_PARAMETERS");
    EXPECT_EQ(Rows("EmpresaAtual"), "3");
    EXPECT_EQ(db->Run(Sql("EmpresaAtual")).columns[0].name, "EMPRESA");

    EXPECT_EQ(Rows("NomeEmpresa", {{"empresa", 2.0}}), "Acme Sul");
    EXPECT_EQ(Rows("LogotipoEmpresa"), "NULL");
    db::ResultSet now = db->Run(Sql("DataHoraServidor"));
    EXPECT_EQ(now.columns[0].name, "Data");
    EXPECT_EQ(now.columns[0].type, db::FieldType::DateTime);
    ASSERT_TRUE(std::holds_alternative<db::DateValue>(now.rows[0][0]));
    EXPECT_NEAR(std::get<db::DateValue>(now.rows[0][0]).days, toolkit::Now(), 1.0 / 24);

    db->Run(Sql("GravaClausulaIn.numero"), {{"CHAVE", int64_t(4)}, {"DADOS", QStringLiteral("2,5")}});
    db->Run(Sql("GravaClausulaIn.data"), {{"CHAVE", int64_t(4)}, {"DADOS", QStringLiteral("05/03/2024")}});
    db->Run(Sql("GravaClausulaIn.caracter"), {{"CHAVE", int64_t(4)}, {"DADOS", QStringLiteral("Sé")}});
    EXPECT_EQ(db->Rows("SELECT NUMERO, DATA, CARACTER FROM VORTA.CLAUSULA_IN WHERE CHAVE = 4 ORDER BY ROWID"),
              "2.5|NULL|NULL; NULL|2024-03-05 00:00:00|NULL; NULL|NULL|Sé");
    EXPECT_EQ(db->Run(Sql("LimpaClausulaIn"), {{"Chave", int64_t(4)}}).rowsAffected, 3);

    // the branch company's head company; a company; neither
    EXPECT_EQ(Rows("EmpresaMatriz", {{"codigo_empresa", 2.0}}), "1");
    EXPECT_EQ(Rows("EmpresaMatriz", {{"CODIGO_EMPRESA", 1.0}}), "1");
    EXPECT_EQ(Rows("EmpresaMatriz", {{"codigo_empresa", 9.0}}), "");
    EXPECT_EQ(Rows("FormShow.matriz", {{"codigo_empresa", 3.0}}), "3");
}

TEST_F(ModuleStatements, ErrorWindowStatements)
{
    db->Run("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (1, TO_DATE('02/03/2024','DD/MM/YYYY'), 7, "
            "'NF', '123', RPAD('x', 300, 'y'))");
    db->Run("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (1, TO_DATE('01/03/2024','DD/MM/YYYY'), 8, "
            "'NF', '124', 'curta')");
    EXPECT_EQ(Rows("MensagemErro", {{"1", QStringLiteral("ORA-20001: CTB_ONLINE")}}), "Mensagem: ORA-20001: CTB_ONLINE");
    db->Run(Sql("GravaInconsistencia"));
    db::ResultSet r = db->Run(Sql("Q_Inconsistencia"));
    ASSERT_EQ(r.columns.size(), 7u);
    EXPECT_EQ(r.columns[6].name, "DESCRICAO");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(trtest::Show(r.rows[0][2]), "8");
    EXPECT_EQ(std::get<QString>(r.rows[1][6]).size(), 250);
    EXPECT_EQ(std::get<QString>(r.rows[1][5]).size(), 300);
    db->Run(Sql("ZeraInconsistencia"));
    EXPECT_EQ(server.calls.join(","),
              "VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA,"
              "VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0");
}

TEST_F(ModuleStatements, WindowQueries)
{
    // companies that are ordinary branches are not listed; only the permitted ones are
    EXPECT_EQ(Rows("Q_Empresa"), "1|Acme Ltda|( 01) Acme Ltda|12.345.678/0001-99|110.042.490.114; "
                                 "3|Beta Coligada|( 03) Beta Coligada|123|NULL");
    const auto dateParam = BoundParam{"DATA", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}};
    EXPECT_EQ(Rows("Q_Impressao", {{"EMPRESA", 1.0}, dateParam}), "7|40|1|Contador|CRC 1|Diretor|12345678901");
    EXPECT_EQ(Rows("Q_Impressao", {{"EMPRESA", 2.0}, dateParam}), "");
    EXPECT_EQ(Rows("Q_Filial", {{"CODIGO_EMPRESA", 1.0}}), "1|1|1|0|<Matriz>; 2|1|2|2|( 02) Acme Sul");
    EXPECT_EQ(Rows("Q_Filial", {{"CODIGO_EMPRESA", 3.0}}), "1|1|1|0|<Matriz>; 3|1|3|5|( 05) Beta Coligada");
    EXPECT_EQ(Rows("DBLookupComboBox1CloseUp.coligada", {{"codigo_empresa", 3.0}}), "1");
    EXPECT_EQ(Rows("DBLookupComboBox1CloseUp.coligada", {{"codigo_empresa", 2.0}}), "");

    db::ResultSet lookup = db->Run(Sql("b_filialClick"));
    ASSERT_EQ(lookup.columns.size(), 2u);
    EXPECT_EQ(lookup.columns[0].name, "Código");
    EXPECT_EQ(lookup.columns[1].name, "Razão Social");
    EXPECT_EQ(lookup.columns[0].type, db::FieldType::Float);
    EXPECT_EQ(trtest::ShowRows(lookup), "0|<Matriz>; 2|Acme Sul");
    EXPECT_EQ(Rows("PesquisaGlobal5.busca"), "2|Acme Sul");
    EXPECT_EQ(Rows("PesquisaGlobal5Report.busca"), "1|Acme Ltda|0|1; 2|Acme Sul|0|1");
}

TEST_F(ModuleStatements, TrialBalanceRunStatements)
{
    EXPECT_EQ(Rows("QuantidadeFiliais", {{"CODIGO_EMPRESA", 1.0}}), "3");
    // the memo line as typed, compared with the numeric branch code
    EXPECT_EQ(Rows("Q_Id", {{"codigo_empresa", 1.0}, {"codigo_filial", QStringLiteral(" 2 ")}}), "1|2-Acme Sul");
    EXPECT_EQ(Rows("Q_Id", {{"codigo_empresa", 1.0}, {"codigo_filial", QStringLiteral("0")}}), "0|< Matriz >");
    EXPECT_EQ(Rows("Q_Id", {{"codigo_empresa", 1.0}, {"codigo_filial", QStringLiteral("7")}}), "");
    EXPECT_EQ(Rows("NomeMes"), "Março    ");
    EXPECT_EQ(Rows("Q_Liberacao", {{"codigo_empresa", 1.0}, {"data_inicial", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}}}),
              "04/03, 05/03");
    EXPECT_EQ(Rows("Q_Liberacao", {{"codigo_empresa", 2.0}, {"data_inicial", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}}}),
              "NULL");
    EXPECT_EQ(db->Run(Sql("GravaUltimaPagina"), {{"EMPRESA", 1.0}, {"DATA", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}}})
                  .rowsAffected,
              1);
    EXPECT_EQ(db->Rows("SELECT ULTIMA_PAGINA FROM VORTA_FIS.CONFIGURACAO_EXERCICIO"), "12");
}

TEST_F(ModuleStatements, TrialBalanceReport)
{
    KeySet({0, 1});
    db::ResultSet r = db->Run(Sql("Q_Relatorio"), ReportParams());
    const char* names[] = {"CLASSIFICACAO", "CONTA", "DESCRICAO", "SALDO_ANTERIOR", "SIGLA_SALDO_ANTERIOR", "MOVIMENTO",
                           "SIGLA_MOVIMENTO", "SALDO_ATUAL", "SIGLA_SALDO_ATUAL", "ORDEM", "VALOR_DEBITO", "VALOR_CREDITO",
                           "NIVEL", "P_ENCERRAMENTO", "P_TITULO", "P_IMPRIMIR_TEXTO", "P_EMPRESA", "P_CNPJ",
                           "P_INSCRICAO_ESTADUAL", "P_REFERENCIA", "USUARIO"};
    ASSERT_EQ(r.columns.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(r.columns[i].name, QString::fromLatin1(names[i]));
    EXPECT_EQ(r.columns[3].type, db::FieldType::Float);
    EXPECT_EQ(r.columns[4].type, db::FieldType::String);
    EXPECT_EQ(r.columns[12].type, db::FieldType::Float);
    EXPECT_EQ(r.columns[15].type, db::FieldType::String);
    EXPECT_EQ(Balances(r), "1|NULL|ATIVO|15|D|50|D|65|D; "
                           "1.1|NULL|    CIRCULANTE|15|D|50|D|65|D; "
                           "1.1.01|101|        CAIXA|10|D|100|D|110|D; "
                           "1.1.02|102|        BANCOS|5|D|-50|C|-45|C; "
                           "2|NULL|PASSIVO|0|NULL|0|NULL|0|NULL");
    ASSERT_FALSE(r.rows.empty());
    const auto& first = r.rows[0];
    EXPECT_EQ(trtest::Show(first[10]) + "|" + trtest::Show(first[11]), "100.1|50.1");
    EXPECT_EQ(trtest::Show(first[16]), "Empresa: ( 01) Acme Ltda");
    EXPECT_EQ(trtest::Show(first[17]), "CNPJ: 12345678000199");
    EXPECT_EQ(trtest::Show(first[18]), "Inscr.Estadual: 110.042.490.114");
    EXPECT_EQ(trtest::Show(first[19]), "Referência: Março de 2024");
    EXPECT_EQ(trtest::Show(first[20]), "VORTA");

    // hiding accounts without movement; closing entries left out; level and classification filters
    EXPECT_EQ(db->Run(Sql("Q_Relatorio"), ReportParams("N", "S")).rows.size(), 4u);
    EXPECT_EQ(Balances(db->Run(Sql("Q_Relatorio"), ReportParams("S", "S", 3.0))),
              "1|NULL|ATIVO|15|D|0|NULL|15|D; 1.1|NULL|    CIRCULANTE|15|D|0|NULL|15|D; "
              "1.1.01|101|        CAIXA|10|D|30|D|40|D; 1.1.02|102|        BANCOS|5|D|-30|C|-25|C");
    EXPECT_EQ(db->Run(Sql("Q_Relatorio"), ReportParams("N", "N", QStringLiteral("1"))).rows.size(), 2u);
    EXPECT_EQ(db->Run(Sql("Q_Relatorio"), ReportParams("N", "N", {}, QStringLiteral("1.1.02"))).rows.size(), 3u);

    // only the head office chosen: the branch's amounts are gone
    KeySet({0});
    EXPECT_EQ(Balances(db->Run(Sql("Q_Relatorio"), ReportParams("N", "S"))),
              "1|NULL|ATIVO|10|D|100|D|110|D; 1.1|NULL|    CIRCULANTE|10|D|100|D|110|D; "
              "1.1.01|101|        CAIXA|10|D|100|D|110|D");
    // an empty key set: only active accounts, all zero
    KeySet({});
    EXPECT_EQ(db->Run(Sql("Q_Relatorio"), ReportParams("N", "S")).rows.size(), 0u);
}

TEST_F(ModuleStatements, TrialBalanceSameWithPlainTranslation)
{
    // Classifications that a prefix range could get wrong: wildcards, accents, capitals, NULL.
    for (const char* sql : {
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (7, 1, '1.1%', 'CURINGA', '103', 1)",
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (8, 1, '1_1', 'SUBLINHADO', '104', 1)",
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (9, 1, 'Ação', 'ACENTO', '105', 1)",
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (10, 1, 'AÇÃO', 'CAPITAIS', '106', 0)",
             "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (11, 1, NULL, 'SEM CLASSIFICACAO', '107', 1)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (7, TO_DATE('11/03/2024','DD/MM/YYYY'), NULL, 7, 0)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (8, TO_DATE('12/03/2024','DD/MM/YYYY'), 1, 0, 8)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (9, TO_DATE('13/03/2024','DD/MM/YYYY'), NULL, 9, 0)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (10, TO_DATE('14/03/2024','DD/MM/YYYY'), 1, 10, 0)",
             "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (11, TO_DATE('14/03/2024','DD/MM/YYYY'), NULL, 0, 11)",
         })
        db->Run(QString::fromUtf8(sql));
    server.previousBalance[{7, 1}] = 70;
    server.previousBalance[{9, 2}] = -90;

    auto plain = db->OpenAnother();
    db::sqlite::TranslateOptions options;
    options.planRewrites = false;
    plain->SetTranslateOptions(options);
    for (auto* c : {static_cast<db::Connection*>(db->conn.get()), static_cast<db::Connection*>(plain.get())}) {
        c->Execute(Sql("LimpaClausulaIn"), {{"Chave", int64_t(1)}});
        for (const char* id : {"0", "1"})
            c->Execute(Sql("GravaClausulaIn.numero"), {{"CHAVE", int64_t(1)}, {"DADOS", QString::fromLatin1(id)}});
    }
    const QString report = Sql("Q_Relatorio");
    const std::vector<std::vector<BoundParam>> runs = {
        ReportParams("N", "N"),
        ReportParams("N", "S"),
        ReportParams("S", "N"),
        ReportParams("N", "N", 2.0),
        ReportParams("N", "N", {}, QStringLiteral("1.1")),
        ReportParams("N", "N", {}, QStringLiteral("1_")),
        ReportParams("N", "N", {}, QStringLiteral("A")),
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const QString rows = trtest::ShowRows(db->Run(report, runs[i]));
        EXPECT_FALSE(rows.isEmpty()) << "run " << i;
        EXPECT_EQ(rows, trtest::ShowRows(plain->Execute(report, runs[i]))) << "run " << i;
    }
    // By hand: 1.1 sums 1.1 itself, 1.1.01, 1.1.02 and 1.1% (100 + 0 - 50 + 7 = 57 this month).
    const auto rows = db->Run(report, ReportParams("N", "N")).rows;
    auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return trtest::Show(r[0]) == "1.1"; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(trtest::Show((*row)[5]), QStringLiteral("57"));
}

} // namespace
