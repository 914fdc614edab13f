// The module's statements as checks that run on every engine, on the small accounting database
// of translator_module_support.h with its stand-in routines: `Db` has Run, Rows and Translated
// as trtest::TestDb has; `calls` lists the stand-in procedures called so far, `user` is the
// name the report prints as the user.
#pragma once

#include "translator_module_support.h"

#include <algorithm>
#include <functional>

namespace trtest {

using db::BoundParam;
using db::Value;

// The module's statements, with what the lookup windows make of theirs for a typed word (built by
// the lookup's own code, tested with it): they must run as well.
inline QMap<QString, QString> ModuleStatementsWithLookups()
{
    // Starts from a copy of the catalogue, so the two statements added below are seen by the
    // callers of this function and not by code that asks ModuleStatements() directly.
    QMap<QString, QString> statements = ModuleStatements();
    // Wraps the text of b_filialClick as an inline view, so the quoted alias "Razão Social" of the
    // inner query has to stay as it is for WHERE and ORDER BY to find it. The inner query gives
    // "0|<Matriz>; 2|Acme Sul", and Upper(...) LIKE '%SUL%' keeps the second row, as WindowQueries
    // checks.
    statements.insert("PesquisaGlobal5.busca",
                      "SELECT * FROM (\n" + statements.value("b_filialClick") + "\n)\n/* Clausula WHERE */\n"
                      "WHERE Upper(\"Razão Social\") LIKE '%SUL%' \n/* Clausula ORDER BY */\nORDER BY \"Razão Social\"");
    // The last condition stands after the ORDER BY marker, but the marker is just a comment, so
    // "AND ATIVO = 1" still continues the WHERE clause. LIKE 'Acme%' keeps companies 1 and 2 and
    // drops 'Beta Coligada'; SEL and ATIVO are the constants 0 and 1 of the inner query.
    statements.insert("PesquisaGlobal5Report.busca",
                      "SELECT T.*  FROM (\nSELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\", 0 SEL, 1 ATIVO "
                      "FROM VORTA_FIS.EMPRESA\n) T \n/* Clausula WHERE */\nWHERE \"Razão Social\" LIKE 'Acme%' \n"
                      "/* Clausula ORDER BY */\n AND ATIVO = 1 ");
    return statements;
}

// What a check needs from an engine, filled in this field order by the fixture's run(). The
// database is held by reference and must outlive the struct, while the statements are held by
// value. `calls` is a function, so it gives the log as it stands when asked and not as it was when
// the run was made.
template <class Db>
struct ModuleRun {
    Db& db;
    QMap<QString, QString> statements;
    std::function<QString()> calls;
    QString user;

    // An unknown name gives an empty string from QMap::value; the EXPECT records the name as a
    // failure but does not stop the check, so the empty text still goes back to the caller.
    QString Sql(const char* name)
    {
        QString s = statements.value(QString::fromLatin1(name));
        EXPECT_FALSE(s.isEmpty()) << name;
        return s;
    }
    QString Rows(const char* name, const std::vector<BoundParam>& p = {}) { return db.Rows(Sql(name), p); }

    // Replaces the key set stored under key 1, which the report reads to choose its branches: 0
    // stands for the head office, whose rows have a NULL ID_FILIAL, and 1 for the branch with
    // ID_FILIAL 1.
    void KeySet(std::initializer_list<double> ids)
    {
        // Without this delete a second KeySet in the same check would add to the first, and
        // KeySet({0}) after KeySet({0, 1}) would still include the branch.
        db.Run(Sql("LimpaClausulaIn"), {{"Chave", int64_t(1)}});
        for (double id : ids)
            db.Run(Sql("GravaClausulaIn.numero"), {{"CHAVE", int64_t(1)}, {"DADOS", QString::number(id).replace('.', ',')}});
    }

    // The binds of Q_Relatorio for company 1 in March 2024. An empty Value binds NULL and leaves
    // the level or classification filter off; the level may come as a number or as text.
    // encerramento "S" leaves closing entries out, and semMovimento "S" hides accounts without
    // movement.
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
            // Takes the first nine columns by position and without a bounds check, so the result
            // must have at least nine; TrialBalanceReport asserts the column count before it comes
            // here.
            for (int i = 0; i < 9; ++i)
                cells << trtest::Show(row[size_t(i)]);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1String("; "));
    }

};

// Follows a session from its start: parameters handed over in VORTA_SESSION, connection set-up,
// current company, and then the small routines that several windows share. The order matters,
// since EmpresaAtual reads back what AfterConnect.empresa has set.
template <class Db>
void SessionHandoverAndSharedRoutines(ModuleRun<Db>& m)
{
    // Inserted in reverse name order, so the expected text also proves the sorting. The row
    // 'OUTRO' lacks the *BDE* prefix and must be passed over by both the select and the delete,
    // which is why the delete counts 2 and not 3.
    m.db.Run("INSERT INTO VORTA.VORTA_SESSION VALUES ('*BDE*LANGUAGE', 2, '1')");
    m.db.Run("INSERT INTO VORTA.VORTA_SESSION VALUES ('*BDE*DEFAULT COMPANY', 1, '3')");
    m.db.Run("INSERT INTO VORTA.VORTA_SESSION VALUES ('OUTRO', 0, 'x')");
    EXPECT_EQ(m.Rows("LeParametrosSessao.select"), "*BDE*DEFAULT COMPANY|1|3; *BDE*LANGUAGE|2|1");
    EXPECT_EQ(m.db.Run(m.Sql("LeParametrosSessao.delete")).rowsAffected, 2);

    m.db.Run(m.Sql("AfterConnect.role"));
    m.db.Run(m.Sql("AfterConnect.nls"));
    m.db.Run(m.Sql("AfterConnect.empresa"), {{"empresa", 3.0}});
    EXPECT_EQ(m.calls(), "VORTA.SET_NLS_PARAMETERS");
    EXPECT_EQ(m.Rows("EmpresaAtual"), "3");
    EXPECT_EQ(m.db.Run(m.Sql("EmpresaAtual")).columns[0].name, "EMPRESA");

    EXPECT_EQ(m.Rows("NomeEmpresa", {{"empresa", 2.0}}), "Acme Sul");
    EXPECT_EQ(m.Rows("LogotipoEmpresa"), "NULL");
    db::ResultSet now = m.db.Run(m.Sql("DataHoraServidor"));
    EXPECT_EQ(now.columns[0].name, "Data");
    EXPECT_EQ(now.columns[0].type, db::FieldType::DateTime);
    // Stops the check if the server gave anything but a date, as std::get on the next line would
    // throw.
    ASSERT_TRUE(std::holds_alternative<db::DateValue>(now.rows[0][0]));
    // Dates count in days, so 1.0 / 24 allows one hour between the server's clock and this one.
    EXPECT_NEAR(std::get<db::DateValue>(now.rows[0][0]).days, toolkit::Now(), 1.0 / 24);

    // Each variant turns the same text bind DADOS into a different column: "2,5" becomes the
    // number 2.5 with a decimal comma, "05/03/2024" is read day first as 5 March, and "Sé" stays
    // text. The other two value columns remain NULL in each row.
    m.db.Run(m.Sql("GravaClausulaIn.numero"), {{"CHAVE", int64_t(4)}, {"DADOS", QStringLiteral("2,5")}});
    m.db.Run(m.Sql("GravaClausulaIn.data"), {{"CHAVE", int64_t(4)}, {"DADOS", QStringLiteral("05/03/2024")}});
    m.db.Run(m.Sql("GravaClausulaIn.caracter"), {{"CHAVE", int64_t(4)}, {"DADOS", QStringLiteral("Sé")}});
    // Ordering by ROWID lists the three rows as they were inserted, which the expected text relies
    // on.
    EXPECT_EQ(m.db.Rows("SELECT NUMERO, DATA, CARACTER FROM VORTA.CLAUSULA_IN WHERE CHAVE = 4 ORDER BY ROWID"),
              "2.5|NULL|NULL; NULL|2024-03-05 00:00:00|NULL; NULL|NULL|Sé");
    EXPECT_EQ(m.db.Run(m.Sql("LimpaClausulaIn"), {{"Chave", int64_t(4)}}).rowsAffected, 3);

    // the branch company's head company; a company; neither
    EXPECT_EQ(m.Rows("EmpresaMatriz", {{"codigo_empresa", 2.0}}), "1");
    // The same statement with the bind name in capitals: bind names match whatever their case.
    EXPECT_EQ(m.Rows("EmpresaMatriz", {{"CODIGO_EMPRESA", 1.0}}), "1");
    EXPECT_EQ(m.Rows("EmpresaMatriz", {{"codigo_empresa", 9.0}}), "");
    // Company 3 has a FILIAL row under company 1, but with COLIGADA 1, and it counts as its own
    // head company here.
    EXPECT_EQ(m.Rows("FormShow.matriz", {{"codigo_empresa", 3.0}}), "3");
}

template <class Db>
void ErrorWindowStatements(ModuleRun<Db>& m)
{
    // The later date goes in first and the listing must turn the two round, so key 8 of 1 March is
    // expected in row 0. RPAD makes this description 300 characters long for the length checks
    // below.
    m.db.Run("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (1, TO_DATE('02/03/2024','DD/MM/YYYY'), 7, "
            "'NF', '123', RPAD('x', 300, 'y'))");
    m.db.Run("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (1, TO_DATE('01/03/2024','DD/MM/YYYY'), 8, "
            "'NF', '124', 'curta')");
    // The bind's name is the digit 1, which must work as a name like the others.
    EXPECT_EQ(m.Rows("MensagemErro", {{"1", QStringLiteral("ORA-20001: CTB_ONLINE")}}), "Mensagem: ORA-20001: CTB_ONLINE");
    m.db.Run(m.Sql("GravaInconsistencia"));
    db::ResultSet r = m.db.Run(m.Sql("Q_Inconsistencia"));
    ASSERT_EQ(r.columns.size(), 7u);
    EXPECT_EQ(r.columns[6].name, "DESCRICAO");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(trtest::Show(r.rows[0][2]), "8");
    // The same error text comes twice: column 6 is cut to 250 characters and column 5 keeps the
    // full 300.
    EXPECT_EQ(std::get<QString>(r.rows[1][6]).size(), 250);
    EXPECT_EQ(std::get<QString>(r.rows[1][5]).size(), 300);
    m.db.Run(m.Sql("ZeraInconsistencia"));
    EXPECT_EQ(m.calls(),
              "VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA,"
              "VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    EXPECT_EQ(m.db.Rows("SELECT COUNT(*) FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0");
}

// Runs the queries behind the window's lists and lookups on the untouched schema data, so the
// expected rows can be read off the inserts of CreateModuleSchema.
template <class Db>
void WindowQueries(ModuleRun<Db>& m)
{
    // companies that are ordinary branches are not listed; only the permitted ones are
    EXPECT_EQ(m.Rows("Q_Empresa"), "1|Acme Ltda|( 01) Acme Ltda|12.345.678/0001-99|110.042.490.114; "
                                 "3|Beta Coligada|( 03) Beta Coligada|123|NULL");
    const auto dateParam = BoundParam{"DATA", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}};
    EXPECT_EQ(m.Rows("Q_Impressao", {{"EMPRESA", 1.0}, dateParam}), "7|40|1|Contador|CRC 1|Diretor|12345678901");
    // Company 2 has no CONFIGURACAO_EXERCICIO row, and the result is empty rather than a row of
    // NULLs.
    EXPECT_EQ(m.Rows("Q_Impressao", {{"EMPRESA", 2.0}, dateParam}), "");
    // The head office comes first as <Matriz>, then the branches. The first column is ID_FILIAL
    // plus 1: 2 for branch 1 here and 3 for branch 2 below, with 1 for the head office. The
    // affiliated company 3 is not listed under company 1.
    EXPECT_EQ(m.Rows("Q_Filial", {{"CODIGO_EMPRESA", 1.0}}), "1|1|1|0|<Matriz>; 2|1|2|2|( 02) Acme Sul");
    EXPECT_EQ(m.Rows("Q_Filial", {{"CODIGO_EMPRESA", 3.0}}), "1|1|1|0|<Matriz>; 3|1|3|5|( 05) Beta Coligada");
    // The FILIAL row of company 3 has COLIGADA 1 and that of company 2 has 0, so just the first
    // call finds a row.
    EXPECT_EQ(m.Rows("DBLookupComboBox1CloseUp.coligada", {{"codigo_empresa", 3.0}}), "1");
    EXPECT_EQ(m.Rows("DBLookupComboBox1CloseUp.coligada", {{"codigo_empresa", 2.0}}), "");

    db::ResultSet lookup = m.db.Run(m.Sql("b_filialClick"));
    ASSERT_EQ(lookup.columns.size(), 2u);
    // The lookup statements filter and sort by these quoted aliases, so their accents and capitals
    // must come through unchanged.
    EXPECT_EQ(lookup.columns[0].name, "Código");
    EXPECT_EQ(lookup.columns[1].name, "Razão Social");
    EXPECT_EQ(lookup.columns[0].type, db::FieldType::Float);
    EXPECT_EQ(trtest::ShowRows(lookup), "0|<Matriz>; 2|Acme Sul");
    EXPECT_EQ(m.Rows("PesquisaGlobal5.busca"), "2|Acme Sul");
    EXPECT_EQ(m.Rows("PesquisaGlobal5Report.busca"), "1|Acme Ltda|0|1; 2|Acme Sul|0|1");
}

// Covers the small queries run around the report; the last one changes the year's configuration
// row and is checked by reading the table.
template <class Db>
void TrialBalanceRunStatements(ModuleRun<Db>& m)
{
    // One more than the two FILIAL rows of company 1.
    EXPECT_EQ(m.Rows("QuantidadeFiliais", {{"CODIGO_EMPRESA", 1.0}}), "3");
    // the memo line as typed, compared with the numeric branch code
    EXPECT_EQ(m.Rows("Q_Id", {{"codigo_empresa", 1.0}, {"codigo_filial", QStringLiteral(" 2 ")}}), "1|2-Acme Sul");
    // No FILIAL row has the code 0; it stands for the head office, while an unknown code such as 7
    // below gives no row.
    EXPECT_EQ(m.Rows("Q_Id", {{"codigo_empresa", 1.0}, {"codigo_filial", QStringLiteral("0")}}), "0|< Matriz >");
    EXPECT_EQ(m.Rows("Q_Id", {{"codigo_empresa", 1.0}, {"codigo_filial", QStringLiteral("7")}}), "");
    // The month name is padded with blanks to nine characters: five letters and four blanks.
    EXPECT_EQ(m.Rows("NomeMes"), "Março    ");
    EXPECT_EQ(m.Rows("Q_Liberacao", {{"codigo_empresa", 1.0}, {"data_inicial", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}}}),
              "04/03, 05/03");
    EXPECT_EQ(m.Rows("Q_Liberacao", {{"codigo_empresa", 2.0}, {"data_inicial", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}}}),
              "NULL");
    EXPECT_EQ(m.db.Run(m.Sql("GravaUltimaPagina"), {{"EMPRESA", 1.0}, {"DATA", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}}})
                  .rowsAffected,
              1);
    // The schema starts with 40 here. The new 12 is not among the binds, which carry just the
    // company and the date.
    EXPECT_EQ(m.db.Rows("SELECT ULTIMA_PAGINA FROM VORTA_FIS.CONFIGURACAO_EXERCICIO"), "12");
}

// Checks the report's columns, then its figures, then each filter, changing one thing at a time.
// The key set has to be stored before the report runs, since the report reads its branches from
// there.
template <class Db>
void TrialBalanceReport(ModuleRun<Db>& m)
{
    m.KeySet({0, 1});
    db::ResultSet r = m.db.Run(m.Sql("Q_Relatorio"), m.ReportParams());
    const char* names[] = {"CLASSIFICACAO", "CONTA", "DESCRICAO", "SALDO_ANTERIOR", "SIGLA_SALDO_ANTERIOR", "MOVIMENTO",
                           "SIGLA_MOVIMENTO", "SALDO_ATUAL", "SIGLA_SALDO_ATUAL", "ORDEM", "VALOR_DEBITO", "VALOR_CREDITO",
                           "NIVEL", "P_ENCERRAMENTO", "P_TITULO", "P_IMPRIMIR_TEXTO", "P_EMPRESA", "P_CNPJ",
                           "P_INSCRICAO_ESTADUAL", "P_REFERENCIA", "USUARIO"};
    // An assert, because the loop and the fixed indexes below, up to 20, would run past a shorter
    // result.
    ASSERT_EQ(r.columns.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(r.columns[i].name, QString::fromLatin1(names[i]));
    EXPECT_EQ(r.columns[3].type, db::FieldType::Float);
    EXPECT_EQ(r.columns[4].type, db::FieldType::String);
    EXPECT_EQ(r.columns[12].type, db::FieldType::Float);
    EXPECT_EQ(r.columns[15].type, db::FieldType::String);
    // CAIXA: 10 before, plus 100.10 - 0.10 = 100, makes 110 D. BANCOS: 5 - 50 = -45, shown with
    // its sign and a C. The parents add up their children: 15 + 50 = 65. A zero balance has no
    // letter, the inactive FORNECEDORES is missing, and each level indents by four blanks.
    EXPECT_EQ(m.Balances(r), "1|NULL|ATIVO|15|D|50|D|65|D; "
                           "1.1|NULL|    CIRCULANTE|15|D|50|D|65|D; "
                           "1.1.01|101|        CAIXA|10|D|100|D|110|D; "
                           "1.1.02|102|        BANCOS|5|D|-50|C|-45|C; "
                           "2|NULL|PASSIVO|0|NULL|0|NULL|0|NULL");
    ASSERT_FALSE(r.rows.empty());
    const auto& first = r.rows[0];
    // Debits and credits are summed apart: 100.10 + 0 and 0.10 + 50.
    EXPECT_EQ(trtest::Show(first[10]) + "|" + trtest::Show(first[11]), "100.1|50.1");
    EXPECT_EQ(trtest::Show(first[16]), "Empresa: ( 01) Acme Ltda");
    EXPECT_EQ(trtest::Show(first[17]), "CNPJ: 12345678000199");
    EXPECT_EQ(trtest::Show(first[18]), "Inscr.Estadual: 110.042.490.114");
    EXPECT_EQ(trtest::Show(first[19]), "Referência: Março de 2024");
    EXPECT_EQ(trtest::Show(first[20]), m.user);

    // hiding accounts without movement; closing entries left out; level and classification filters
    EXPECT_EQ(m.db.Run(m.Sql("Q_Relatorio"), m.ReportParams("N", "S")).rows.size(), 4u);
    // Without closing entries the movement is that of LANCAMENTO_CONTABIL: 30 debit in CAIXA and
    // 30 credit in BANCOS, so the parents move by 0. They still appear although "S" hides accounts
    // without movement. The 1000 credit of entry 2, which has ORIGEM 9, is the one left out.
    EXPECT_EQ(m.Balances(m.db.Run(m.Sql("Q_Relatorio"), m.ReportParams("S", "S", 3.0))),
              "1|NULL|ATIVO|15|D|0|NULL|15|D; 1.1|NULL|    CIRCULANTE|15|D|0|NULL|15|D; "
              "1.1.01|101|        CAIXA|10|D|30|D|40|D; 1.1.02|102|        BANCOS|5|D|-30|C|-25|C");
    // The level goes in as text here and must still compare as a number; ATIVO and PASSIVO remain.
    EXPECT_EQ(m.db.Run(m.Sql("Q_Relatorio"), m.ReportParams("N", "N", QStringLiteral("1"))).rows.size(), 2u);
    // One account has the classification 1.1.02, yet three rows come back, so the filter keeps
    // more than the exact match.
    EXPECT_EQ(m.db.Run(m.Sql("Q_Relatorio"), m.ReportParams("N", "N", {}, QStringLiteral("1.1.02"))).rows.size(), 3u);

    // only the head office chosen: the branch's amounts are gone
    m.KeySet({0});
    EXPECT_EQ(m.Balances(m.db.Run(m.Sql("Q_Relatorio"), m.ReportParams("N", "S"))),
              "1|NULL|ATIVO|10|D|100|D|110|D; 1.1|NULL|    CIRCULANTE|10|D|100|D|110|D; "
              "1.1.01|101|        CAIXA|10|D|100|D|110|D");
    // an empty key set: only active accounts, all zero
    m.KeySet({});
    // With no branch chosen the balances are zero throughout, and "S" then hides every account.
    EXPECT_EQ(m.db.Run(m.Sql("Q_Relatorio"), m.ReportParams("N", "S")).rows.size(), 0u);
}

} // namespace trtest
