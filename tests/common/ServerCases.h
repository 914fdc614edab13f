// Books and expected answers that the tests of the accounting database run on both engines (the
// SQLite file and the PostgreSQL server): the same small group, the same postings, the same
// expected results of the server routines.
#pragma once

namespace servercases {

// A small group: head company 1 with branch 1 (company 2) and affiliate branch 2 (company 3),
// an inactive branch 3, an independent company 4, and a chart for company 1 and one for company 4.
struct CompanyRow {
    int code;
    const char* name;
    const char* cnpj;
};
inline constexpr CompanyRow kCompanies[] = {
    {1, "MATRIZ LTDA", "11222333000181"},
    {2, "MATRIZ LTDA - FILIAL", "11222333000262"},
    {3, "COLIGADA S.A.", "22333444000190"},
    {4, "INDEPENDENTE ME", "33444555000100"},
};

struct BranchRow {
    int id, owner, company, code, active, standard, affiliated;
};
inline constexpr BranchRow kBranches[] = {
    {1, 1, 2, 1, 1, 1, 0},
    {2, 1, 3, 2, 1, 1, 1},
    {3, 1, 2, 3, 0, 0, 0},
};

struct AccountRow {
    int code;
    int company;
    const char* classification;
    const char* description;
    const char* reduced;  // null: none
    int active;
};
inline constexpr AccountRow kAccounts[] = {
    {10, 1, "1", "ATIVO", nullptr, 1},
    {11, 1, "1.1", "ATIVO CIRCULANTE", nullptr, 1},
    {12, 1, "1.1.1", "Caixa", "12", 1},
    {13, 1, "1.1.2", "Bancos", "13", 1},
    {14, 1, "1.10", "Outros Ativos", "14", 1},
    {15, 1, "1.1.3", "Conta Inativa", "15", 0},
    {20, 1, "2", "PASSIVO", nullptr, 1},
    {21, 1, "2.1", "Fornecedores", "21", 1},
    {30, 1, "3", "RECEITAS", nullptr, 1},
    {31, 1, "3.1", "Vendas", "31", 1},
    {100, 4, "1", "ATIVO", nullptr, 1},
    {101, 4, "1.1", "Caixa", "101", 1},
};

// One entry: id, day, company, items "account:branch:D|C:value" (branch "null" for none).
struct EntryRow {
    int id;
    const char* day;
    int company;
    const char* items[3];
};

// SALDO_ANTERIOR per head office and branch, signed, before the day only.
inline constexpr EntryRow kBalanceEntries[] = {
    {1, "2024-01-10", 1, {"12:null:D:1000.10", "31:null:C:1000.10"}},
    {2, "2024-01-15", 1, {"12:0:C:200.05", "21:0:D:200.05"}},
    {3, "2024-01-20", 1, {"12:1:D:50.00", "31:1:C:50.00"}},
    {4, "2024-02-01", 1, {"12:null:D:7.77", "31:null:C:7.77"}},
};
struct BalanceCase {
    int account;
    const char* date;
    int selector;
    const char* expected;
};
inline constexpr BalanceCase kBalanceCases[] = {
    {12, "2024-02-01 00:00:00", 1, "800.05"},   // head office: NULL and 0 together, before the day only
    {12, "2024-02-01 13:45:00", 1, "800.05"},   // the time of the date does not bring the day in
    {12, "2024-02-02 00:00:00", 1, "807.82"},
    {12, "2024-01-15 00:00:00", 1, "1000.1"},
    {12, "2024-01-10 00:00:00", 1, "0"},
    {31, "2024-03-01 00:00:00", 1, "-1007.87"},  // credit balance is negative
    {12, "2024-03-01 00:00:00", 2, "50"},        // branch id 1
    {31, "2024-03-01 00:00:00", 2, "-50"},
    {12, "2024-03-01 00:00:00", 3, "0"},         // branch id 2 has nothing
    {11, "2024-03-01 00:00:00", 1, "0"},         // that account alone: the parent has no postings
    {999, "2024-03-01 00:00:00", 1, "0"},
    {12, "2024-03-01 00:00:00", 0, "0"},
};

// NIVEL and CLASSIFICACAO of a classification.
struct ClassificationCase {
    const char* classification;
    const char* level;
    const char* head;
};
inline constexpr ClassificationCase kClassificationCases[] = {
    {"1", "1", "1"},
    {"1.1", "2", "3"},
    {"1.1.01.001", "4", "10"},
    {"1.1.01.001.0005", "5", "10"},
    {"2.3.1.01.001.07", "6", "8"},
    {"10.20", "2", "5"},
};

// POSSUI_FILHOS on the small group's charts.
struct ChildrenCase {
    int account;
    const char* expected;
};
inline constexpr ChildrenCase kChildrenCases[] = {
    {10, "1"},   // '1' has '1.1'
    {11, "1"},   // '1.1' has '1.1.1'; '1.10' is not below it
    {12, "0"},
    {14, "0"},   // '1.10'
    {20, "1"},
    {100, "1"},  // the other company's chart: '1' has '1.1' there
    {101, "0"},
    {999, "0"},
};

// VERIFICA_LIBERACAO over these released days.
struct ReleaseRow {
    int company;
    const char* day;
    int reprocessed;
};
inline constexpr ReleaseRow kReleases[] = {
    {1, "2024-03-20", 0}, {1, "2024-03-05", 0}, {1, "2024-03-10", 1},
    {1, "2024-04-01", 0}, {1, "2024-02-29", 0}, {4, "2024-03-07", 0},
};
struct ReleaseCase {
    int company;
    const char* date;
    const char* expected;  // "null": none
};
inline constexpr ReleaseCase kReleaseCases[] = {
    {1, "2024-03-01 00:00:00", "05/03/2024, 20/03/2024"},
    {1, "2024-03-31 00:00:00", "05/03/2024, 20/03/2024"},
    {1, "2024-02-01 00:00:00", "29/02/2024"},
    {4, "2024-03-01 00:00:00", "07/03/2024"},
    {1, "2024-05-01 00:00:00", "null"},
    {2, "2024-03-01 00:00:00", "null"},
};

// A refused posting: entry 5 of company 1 on 2024-03-05 (NF ENTRADA 000123), unbalanced, on a
// parent account, an inactive account, another company's account and an unknown branch.
struct RefusedItem {
    int account;
    int branch;  // 0: none
    char tipo;
    const char* value;
};
inline constexpr RefusedItem kRefusedItems[] = {{11, 0, 'D', "10"}, {15, 0, 'D', "1"}, {101, 0, 'D', "1"}, {12, 9, 'C', "5"}};
inline constexpr const char* kRefusedReasons[] = {
    "sintética", "inativa", "não pertence ao plano de contas", "Filial 9 não cadastrada",
    "Total de débitos (12,00) diferente do total de créditos (5,00)",
};
inline constexpr int kRefusedCount = 5;

// PKG_ERRO.MENSAGEM_ERRO: the engine's message and the sentence the user reads.
struct MessageCase {
    const char* message;
    const char* expected;
};
inline constexpr MessageCase kMessageCases[] = {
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
    {"ORA-01476: divisor is equal to zero", "Divisão por zero."},
};

} // namespace servercases
