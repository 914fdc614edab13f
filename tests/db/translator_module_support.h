// The module's statements (its catalogue) and a small accounting database they run on, with
// stand-in server routines.
#pragma once

#include "translator_support.h"

#include "sql/Catalogue.h"

#include <QFile>
#include <QMap>
#include <map>
#include <set>

namespace trtest {

// Gives the tests their statements, the schema those run on and C++ answers for the server
// routines they call. A fixture installs a StubServer in the routine registry, opens a database
// and runs CreateModuleSchema on it; a statement that then calls a package routine ends up in one
// of the stub's lambdas. The stub's fields are the state shared between the two sides: a test sets
// them to steer the answers and reads `calls` to see what was run.
inline QMap<QString, QString> ModuleStatements() { return module_sql::Catalogue(); }

// Stand-ins of the accounting database's routines, answering from plain C++ state.
struct StubServer {
    // Company 1 is current until a statement calls SET_EMPRESA.
    double currentCompany = 1;
    // One entry per logged call, in call order: the routine's name, followed by its arguments
    // separated by blanks.
    QStringList calls;
    std::map<std::pair<int, int>, double> previousBalance;  // (account, branch selector) -> balance
    // Codes of the accounts that have accounts below them. They are kept by hand and must agree
    // with the chart in CreateModuleSchema.
    std::set<int> withChildren;

    void Install()
    {
        using db::sqlite::SqlType;
        auto& reg = db::sqlite::Registry::Global();
        reg.schemaOwner = QStringLiteral("VORTA");
        // Registers a procedure that does nothing but log itself. The inner lambda keeps the bare
        // `name` pointer, which is sound for string literals, as used below, and not for a
        // temporary string.
        auto proc = [&](const char* name, std::vector<SqlType> args) {
            db::sqlite::Routine r = Function(QString::fromLatin1(name), std::move(args), SqlType::Any,
                                             [this, name](const std::vector<db::Value>& a) {
                                                 QString c = QString::fromLatin1(name);
                                                 for (const auto& v : a)
                                                     c += QLatin1Char(' ') + Show(v);
                                                 calls << c;
                                                 // An empty value, as a procedure has no result; the
                                                 // type Any above goes with it.
                                                 return db::Value();
                                             });
            // Marks the routine as a procedure before it is added; Function() alone describes a
            // function.
            r.procedure = true;
            reg.Add(r);
        };
        // Without arguments the log entry is the bare name, which is what the checks compare with.
        proc("VORTA.SET_NLS_PARAMETERS", {});
        proc("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {});
        proc("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {});
        // Registered directly and not through `proc`, so the call changes currentCompany and
        // leaves no trace in `calls`.
        reg.Add(Function("VORTA.PKG_VORTA.SET_EMPRESA", {SqlType::Number}, SqlType::Any,
                         [this](const std::vector<db::Value>& a) {
                             currentCompany = Num(a[0]);
                             return db::Value();
                         }));
        // Reads the field at each call, so it answers with whatever SET_EMPRESA stored last.
        reg.Add(Function("VORTA.PKG_VORTA.GET_EMPRESA", {}, SqlType::Number,
                         [this](const std::vector<db::Value>&) { return db::Value(currentCompany); }));
        reg.Add(Function("VORTA.PKG_ERRO.MENSAGEM_ERRO", {SqlType::Varchar2}, SqlType::Varchar2,
                         [](const std::vector<db::Value>& a) { return db::Value("Mensagem: " + Show(a[0])); }));
        // The level is the number of dots plus one: "1" gives 1 and "1.1.01" gives 3. A NULL
        // classification shows as "NULL", has no dot and so counts as level 1.
        reg.Add(Function("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL", {SqlType::Varchar2}, SqlType::Number,
                         [](const std::vector<db::Value>& a) {
                             return db::Value(int64_t(Show(a[0]).count(QLatin1Char('.')) + 1));
                         }));
        // Answers 1 or 0 as a number, for SQL has no boolean to return here. An account missing
        // from the set counts as a leaf.
        reg.Add(Function("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", {SqlType::Number}, SqlType::Number,
                         [this](const std::vector<db::Value>& a) {
                             return db::Value(int64_t(withChildren.count(int(Num(a[0]))) ? 1 : 0));
                         }));
        // The same answer whatever the argument, so results do not depend on the text passed in.
        reg.Add(Function("VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO", {SqlType::Varchar2}, SqlType::Number,
                         [](const std::vector<db::Value>&) { return db::Value(int64_t(4)); }));
        // Looks up the first argument, the account, and the third, the branch selector; the date
        // and the last three arguments are ignored. The balance is therefore the same for any
        // month, and a pair that is not in the map gives 0 rather than NULL.
        reg.Add(Function("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR",
                         {SqlType::Number, SqlType::Date, SqlType::Number, SqlType::Any, SqlType::Any, SqlType::Any},
                         SqlType::Number, [this](const std::vector<db::Value>& a) {
                             auto it = previousBalance.find({int(Num(a[0])), int(Num(a[2]))});
                             return db::Value(it == previousBalance.end() ? 0.0 : it->second);
                         }));
        reg.Add(Function("VORTA_FIS.PKG_CONTABILIZACAO.VERIFICA_LIBERACAO", {SqlType::Number, SqlType::Date},
                         SqlType::Varchar2, [](const std::vector<db::Value>& a) {
                             // The blanks at both ends are there for the statement to trim.
                             // Companies other than 1 get NULL.
                             return Num(a[0]) == 1 ? db::Value(QStringLiteral(" 04/03, 05/03 ")) : db::Value();
                         }));
    }
};

// The accounting objects the statements read, with one head company, a branch and a chart.
inline void CreateModuleSchema(db::Connection& c)
{
    // Run in this order, tables before their rows. The amounts are set so that a wrong choice
    // shows: in SALDO_CONTA account 3 belongs to the head office (NULL branch) and account 4 to
    // branch 1, the 999 lies in February, outside the reported month, and the 1000 belongs to the
    // entry with ORIGEM 9, which the report can leave out. Account 6 is inactive. CLAUSULA_IN
    // preserves its rows on commit, so a key set written by one statement is still there for the
    // next.
    const char* ddl[] = {
        "CREATE TABLE VORTA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4), RAZAO_SOCIAL VARCHAR2(60), CGC VARCHAR2(18), "
        "INSCRICAO_ESTADUAL VARCHAR2(20), LOGOTIPO BLOB)",
        "CREATE TABLE VORTA_FIS.FILIAL (ID_FILIAL NUMBER, CODIGO_EMPRESA NUMBER(4), CODIGO_EMPRESA_FILIAL NUMBER(4), "
        "CODIGO_FILIAL NUMBER(4), PADRAO NUMBER(1), ATIVO NUMBER(1), COLIGADA NUMBER(1))",
        "CREATE TABLE VORTA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA NUMBER(4))",
        "CREATE TABLE VORTA_FIS.CONFIGURACAO_EXERCICIO (CODIGO_EMPRESA NUMBER(4), DATA_INICIO DATE, DATA_FINAL DATE, "
        "NUMERO_LIVRO NUMBER, ULTIMA_PAGINA NUMBER, CONTADOR_NOME VARCHAR2(60), CONTADOR_CRC VARCHAR2(20), "
        "DIRETOR_NOME VARCHAR2(60), DIRETOR_CPF VARCHAR2(14))",
        "CREATE TABLE VORTA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL NUMBER, CODIGO_EMPRESA NUMBER(4), "
        "CLASSIFICACAO VARCHAR2(30), DESCRICAO VARCHAR2(80), CONTA VARCHAR2(10), ATIVA NUMBER(1))",
        "CREATE TABLE VORTA_FIS.SALDO_CONTA (CODIGO_CONTA_CONTABIL NUMBER, DATA DATE, ID_FILIAL NUMBER, "
        "TOTAL_DEBITO NUMBER(15,2), TOTAL_CREDITO NUMBER(15,2))",
        "CREATE TABLE VORTA_FIS.LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL NUMBER, DATA DATE, ORIGEM NUMBER)",
        "CREATE TABLE VORTA_FIS.ITEM_LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL NUMBER, CODIGO_CONTA_CONTABIL NUMBER, "
        "ID_FILIAL NUMBER, TIPO CHAR(1), VALOR NUMBER(15,2))",
        "CREATE TABLE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMBER(4), DATA DATE, CHAVE NUMBER, "
        "ESPECIE VARCHAR2(30), DOCUMENTO VARCHAR2(30), DESCRICAO_ERRO VARCHAR2(2000))",
        "CREATE GLOBAL TEMPORARY TABLE VORTA.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(200)) "
        "ON COMMIT PRESERVE ROWS",
        "CREATE GLOBAL TEMPORARY TABLE VORTA.VORTA_SESSION (NAME VARCHAR2(60), N_VALUE NUMBER, C_VALUE VARCHAR2(200))",
        // companies: 1 head, 2 its ordinary branch company, 3 an affiliated company of 1's group
        "INSERT INTO VORTA_FIS.EMPRESA VALUES (1, 'Acme Ltda', '12345678000199', '110.042.490.114', NULL)",
        "INSERT INTO VORTA_FIS.EMPRESA VALUES (2, 'Acme Sul', '12345678000280', NULL, NULL)",
        "INSERT INTO VORTA_FIS.EMPRESA VALUES (3, 'Beta Coligada', '123', NULL, NULL)",
        "INSERT INTO VORTA_FIS.FILIAL VALUES (1, 1, 2, 2, 1, 1, 0)",
        "INSERT INTO VORTA_FIS.FILIAL VALUES (2, 1, 3, 5, 1, 1, 1)",
        "INSERT INTO VORTA.EMPRESAS_PERMITIDAS VALUES (1)",
        "INSERT INTO VORTA.EMPRESAS_PERMITIDAS VALUES (3)",
        "INSERT INTO VORTA_FIS.CONFIGURACAO_EXERCICIO VALUES (1, TO_DATE('01/01/2024','DD/MM/YYYY'), "
        "TO_DATE('31/12/2024','DD/MM/YYYY'), 7, 40, 'Contador', 'CRC 1', 'Diretor', '12345678901')",
        "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (1, 1, '1', 'ATIVO', NULL, 1)",
        "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (2, 1, '1.1', 'CIRCULANTE', NULL, 1)",
        "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (3, 1, '1.1.01', 'CAIXA', '101', 1)",
        "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (4, 1, '1.1.02', 'BANCOS', '102', 1)",
        "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (5, 1, '2', 'PASSIVO', NULL, 1)",
        "INSERT INTO VORTA_FIS.CONTA_CONTABIL VALUES (6, 1, '2.1', 'FORNECEDORES', '201', 0)",
        "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (3, TO_DATE('10/03/2024','DD/MM/YYYY'), NULL, 100.10, 0.10)",
        "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (4, TO_DATE('15/03/2024','DD/MM/YYYY'), 1, 0, 50)",
        "INSERT INTO VORTA_FIS.SALDO_CONTA VALUES (4, TO_DATE('15/02/2024','DD/MM/YYYY'), 1, 999, 0)",
        "INSERT INTO VORTA_FIS.LANCAMENTO_CONTABIL VALUES (1, TO_DATE('20/03/2024','DD/MM/YYYY'), 1)",
        "INSERT INTO VORTA_FIS.LANCAMENTO_CONTABIL VALUES (2, TO_DATE('31/03/2024','DD/MM/YYYY'), 9)",
        "INSERT INTO VORTA_FIS.ITEM_LANCAMENTO_CONTABIL VALUES (1, 3, NULL, 'D', 30)",
        "INSERT INTO VORTA_FIS.ITEM_LANCAMENTO_CONTABIL VALUES (1, 4, 1, 'C', 30)",
        "INSERT INTO VORTA_FIS.ITEM_LANCAMENTO_CONTABIL VALUES (2, 3, NULL, 'C', 1000)",
    };
    // Goes through fromUtf8, as the texts are narrow literals in UTF-8; a statement that fails
    // throws and ends the set-up.
    for (const char* s : ddl)
        c.Execute(QString::fromUtf8(s), {});
}

} // namespace trtest
