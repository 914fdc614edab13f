/*
 * Turns one description of the tables and indexes into the CREATE statements of either engine,
 * SQLite or PostgreSQL. Tables() and Indexes() hold the description as constant data; DefinitionOf
 * and ApplyTraits translate a table into the emitter's terms for the chosen engine, and the
 * emitter writes the SQL in that engine's dialect. Differences between the engines sit in the
 * traits, fileType and fileOptions, so a table is described once. Statements come out in the order
 * of the lists, where EMPRESA stands ahead of the tables that reference it.
 */
#include "server/Tables.h"

#include "db/oracle/Emitter.h"
#include "db/postgres/PgDialect.h"
#include "db/sqlite/SqliteDialect.h"

namespace server {

namespace {

// What a column is for, where the engines need different checks or collations for it.
enum Trait : unsigned {
    // Each trait is one bit, so a column can carry several joined with |.
    Plain = 0,
    Amount = 1,    // money: a number, never text (the file keeps whatever it is given)
    Day = 2,       // a date whose day the triggers cut out of its text on the file
    Digits = 4,    // a text of digits only
    Bytewise = 8,  // compared byte by byte, so that "1.1" sorts between "1." and "1/"
};

// Filled by position in Tables(), so the order of the fields is part of the format: a new field
// belongs at the end, or the values in the rows below shift.
struct Column {
    const char* name;
    const char* type;
    bool notNull = false;
    // SQL text, not a value; null means the column has no default.
    const char* defaultValue = nullptr;
    const char* check = nullptr;       // in both engines' SQL
    const char* references = nullptr;  // SCHEMA.TABLE(COLUMN): the key the value is one of
    unsigned traits = Plain;
    // Null means that type serves for both engines. SALDO_CENTAVOS, for one, is declared BIGINT
    // but INTEGER on the file.
    const char* fileType = nullptr;    // the file's own type, where it differs
};

// Also filled by position: a table with checks but no unique keys needs an empty {} in between, as
// CONFIGURACAO_EXERCICIO has.
struct Table {
    const char* name;
    std::vector<Column> columns;
    // An empty list means no primary key, as for ITEM_LANCAMENTO_CONTABIL; DefinitionOf reads only
    // the first element.
    std::vector<std::vector<const char*>> primaryKey;  // at most one
    std::vector<std::vector<const char*>> unique;
    std::vector<const char*> checks;
    // Added to the table's definition for SQLite only: WITHOUT ROWID is not PostgreSQL syntax.
    const char* fileOptions = nullptr;
};

const std::vector<Table>& Tables()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<Table> tables = {
        {"VORTA_FIS.EMPRESA",
         {{"CODIGO_EMPRESA", "NUMBER", true},
          {"RAZAO_SOCIAL", "VARCHAR2(100)", true},
          {"NOME_FANTASIA", "VARCHAR2(60)"},
          {"CGC", "VARCHAR2(14)"},
          {"INSCRICAO_ESTADUAL", "VARCHAR2(20)"},
          {"CIDADE", "VARCHAR2(60)"},
          {"UF", "CHAR(2)"},
          {"LOGOTIPO", "BLOB"}},
         {{"CODIGO_EMPRESA"}}},
        {"VORTA_FIS.FILIAL",
         {{"ID_FILIAL", "NUMBER", true, nullptr, R"("ID_FILIAL" >= 1)"},
          {"CODIGO_EMPRESA", "NUMBER", true, nullptr, nullptr, "VORTA_FIS.EMPRESA(CODIGO_EMPRESA)"},
          {"CODIGO_EMPRESA_FILIAL", "NUMBER", true, nullptr, nullptr, "VORTA_FIS.EMPRESA(CODIGO_EMPRESA)"},
          {"CODIGO_FILIAL", "NUMBER", true, nullptr, R"("CODIGO_FILIAL" > 0)"},
          {"ATIVO", "NUMBER(1)", true, "1", R"("ATIVO" IN (0, 1))"},
          {"PADRAO", "NUMBER(1)", true, "1", R"("PADRAO" IN (0, 1))"},
          {"COLIGADA", "NUMBER(1)", true, "0", R"("COLIGADA" IN (0, 1))"}},
         {{"ID_FILIAL"}},
         {{"CODIGO_EMPRESA", "CODIGO_FILIAL"}}},
        {"VORTA_FIS.CONTA_CONTABIL",
         {{"CODIGO_CONTA_CONTABIL", "NUMBER", true},
          {"CODIGO_EMPRESA", "NUMBER", true, nullptr, nullptr, "VORTA_FIS.EMPRESA(CODIGO_EMPRESA)"},
          {"CLASSIFICACAO", "VARCHAR2(40)", true, nullptr, nullptr, nullptr, Bytewise},
          {"DESCRICAO", "VARCHAR2(100)", true},
          {"CONTA", "VARCHAR2(10)", false, nullptr, nullptr, nullptr, Digits},
          {"ATIVA", "NUMBER(1)", true, "1", R"("ATIVA" IN (0, 1))"}},
         {{"CODIGO_CONTA_CONTABIL"}},
         {{"CODIGO_EMPRESA", "CLASSIFICACAO"}}},
        {"VORTA_FIS.LANCAMENTO_CONTABIL",
         {{"ID_LANCAMENTO_CONTABIL", "NUMBER", true},
          {"CODIGO_EMPRESA", "NUMBER", true},
          {"DATA", "DATE", true, nullptr, nullptr, nullptr, Day},
          {"ORIGEM", "NUMBER", true, "0"},
          {"HISTORICO", "VARCHAR2(250)"},
          {"ESPECIE", "VARCHAR2(30)"},
          {"DOCUMENTO", "VARCHAR2(20)"}},
         {{"ID_LANCAMENTO_CONTABIL"}}},
        {"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL",
         {{"ID_LANCAMENTO_CONTABIL", "NUMBER", true},
          {"CODIGO_CONTA_CONTABIL", "NUMBER", true},
          {"ID_FILIAL", "NUMBER"},
          {"TIPO", "CHAR(1)", true, nullptr, R"("TIPO" IN ('D', 'C'))"},
          {"VALOR", "NUMBER(15,2)", true, nullptr, nullptr, nullptr, Amount},
          {"HISTORICO", "VARCHAR2(250)"}}},
        // The day totals of every account and branch (0: the head office), kept by the triggers.
        {"VORTA_FIS.SALDO_CONTA",
         {{"CODIGO_CONTA_CONTABIL", "NUMBER", true},
          {"DATA", "DATE", true, nullptr, nullptr, nullptr, Day},
          {"ID_FILIAL", "NUMBER", true},
          {"TOTAL_DEBITO", "NUMBER(15,2)", true, "0", nullptr, nullptr, Amount},
          {"TOTAL_CREDITO", "NUMBER(15,2)", true, "0", nullptr, nullptr, Amount}},
         {{"CODIGO_CONTA_CONTABIL", "DATA", "ID_FILIAL"}}},
        // Running balance in cents of every (account, branch) through each day that has totals,
        // kept by the triggers of SALDO_CONTA: the previous balance at any date is one index seek.
        // The day is its Julian day number, which compares faster than the date text.
        {"VORTA_FIS.SALDO_CONTA_ACUMULADO",
         {{"CODIGO_CONTA_CONTABIL", "NUMBER", true, nullptr, nullptr, nullptr, Plain, "INTEGER"},
          {"ID_FILIAL", "NUMBER", true, nullptr, nullptr, nullptr, Plain, "INTEGER"},
          {"DIA", "INTEGER", true},
          {"SALDO_CENTAVOS", "BIGINT", true, nullptr, nullptr, nullptr, Plain, "INTEGER"}},
         {{"CODIGO_CONTA_CONTABIL", "ID_FILIAL", "DIA"}},
         {},
         {},
         " WITHOUT ROWID"},
        {"VORTA_FIS.CONFIGURACAO_EXERCICIO",
         {{"CODIGO_EMPRESA", "NUMBER", true},
          {"DATA_INICIO", "DATE", true},
          {"DATA_FINAL", "DATE", true},
          {"NUMERO_LIVRO", "NUMBER"},
          {"ULTIMA_PAGINA", "NUMBER", false, "0"},
          {"CONTADOR_NOME", "VARCHAR2(60)"},
          {"CONTADOR_CRC", "VARCHAR2(20)"},
          {"DIRETOR_NOME", "VARCHAR2(60)"},
          {"DIRETOR_CPF", "VARCHAR2(14)"}},
         {{"CODIGO_EMPRESA", "DATA_INICIO"}},
         {},
         {R"("DATA_FINAL" >= "DATA_INICIO")"}},
        {"VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO",
         {{"CODIGO_EMPRESA", "NUMBER"},
          {"DATA", "DATE"},
          {"CHAVE", "NUMBER"},
          {"ESPECIE", "VARCHAR2(30)"},
          {"DOCUMENTO", "VARCHAR2(20)"},
          {"DESCRICAO_ERRO", "VARCHAR2(4000)"}}},
        {"VORTA_FIS.LIBERACAO_FECHAMENTO",
         {{"CODIGO_EMPRESA", "NUMBER", true},
          {"DATA", "DATE", true},
          {"REPROCESSADO", "NUMBER(1)", true, "0", R"("REPROCESSADO" IN (0, 1))"}},
         {{"CODIGO_EMPRESA", "DATA"}}},
        {"VORTA.USUARIO_EMPRESA",
         {{"USUARIO", "VARCHAR2(30)", true}, {"CODIGO_EMPRESA", "NUMBER", true}},
         {{"USUARIO", "CODIGO_EMPRESA"}}},
        // Salted password hashes of database users ('U', on the file) and roles ('R').
        {"VORTA.CREDENCIAL",
         {{"TIPO", "CHAR(1)", true, nullptr, R"("TIPO" IN ('U', 'R'))"},
          {"NOME", "VARCHAR2(30)", true},
          {"SENHA", "VARCHAR2(200)", true}},
         {{"TIPO", "NOME"}}},
    };
    return tables;
}

struct Index {
    const char* name;
    const char* table;
    // The order matters: LANCAMENTO_CONTABIL_EMPRESA serves searches by company, or by company and
    // DATA, while DATA alone has LANCAMENTO_CONTABIL_DATA.
    std::vector<const char*> columns;
};

const std::vector<Index>& Indexes()
{
    // SALDO_CONTA_DATA carries both totals after its search columns, so a query by day can be
    // answered from the index without reading the table.
    static const std::vector<Index> indexes = {
        {"VORTA_FIS.FILIAL_EMPRESA_FILIAL", "VORTA_FIS.FILIAL", {"CODIGO_EMPRESA_FILIAL"}},
        {"VORTA_FIS.LANCAMENTO_CONTABIL_DATA", "VORTA_FIS.LANCAMENTO_CONTABIL", {"DATA"}},
        {"VORTA_FIS.LANCAMENTO_CONTABIL_EMPRESA", "VORTA_FIS.LANCAMENTO_CONTABIL", {"CODIGO_EMPRESA", "DATA"}},
        {"VORTA_FIS.ITEM_LANCAMENTO_LANCAMENTO", "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL", {"ID_LANCAMENTO_CONTABIL"}},
        {"VORTA_FIS.ITEM_LANCAMENTO_CONTA", "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL", {"CODIGO_CONTA_CONTABIL"}},
        {"VORTA_FIS.SALDO_CONTA_DATA",
         "VORTA_FIS.SALDO_CONTA",
         {"DATA", "ID_FILIAL", "CODIGO_CONTA_CONTABIL", "TOTAL_DEBITO", "TOTAL_CREDITO"}},
        {"VORTA_FIS.INCONSISTENCIA_DATA", "VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO", {"DATA", "ESPECIE"}},
    };
    return indexes;
}

// Keeps the given order, which decides how a composite key or index is sorted.
QStringList Names(const std::vector<const char*>& names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

// The checks and the collation a column's traits need on the engine.
void ApplyTraits(db::oracle::TableColumn& c, unsigned traits, db::Engine engine)
{
    const QString name = QLatin1Char('"') + c.name + QLatin1Char('"');
    // SQLite's column types do not keep other values out, so the checks do. The date pattern fixes
    // the form 2024-01-31 00:00:00, because the triggers cut the day out as the first ten
    // characters and compare it as text.
    if (engine == db::Engine::Sqlite) {
        // the file keeps any value in any column: what the triggers and the reports rely on is checked
        if (traits & Day)
            c.checks << name + QStringLiteral(" GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] "
                                              "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'");
        // Text is refused, and so is null, whose typeof is 'null'.
        if (traits & Amount)
            c.checks << QStringLiteral("typeof(%1) IN ('integer', 'real')").arg(name);
        // Forbids a character other than a digit; empty text passes, as it does with the
        // PostgreSQL pattern below. On null the check gives null, which both engines accept.
        if (traits & Digits)
            c.checks << name + QStringLiteral(" NOT GLOB '*[^0-9]*'");
    } else {
        // Day and Amount need nothing here: PostgreSQL's own column types refuse other values.
        if (traits & Digits)
            c.checks << name + QStringLiteral(" ~ '^[0-9]*$'");
        // The database's locale may weigh punctuation differently, which would break the range
        // from "1." to "1/" that finds subaccounts. SQLite compares bytes by default, so it needs
        // no such clause.
        if (traits & Bytewise)
            c.collation = QStringLiteral("\"C\"");
    }
}

db::oracle::TableDefinition DefinitionOf(const Table& t, db::Engine engine)
{
    db::oracle::TableDefinition d;
    d.name = QString::fromLatin1(t.name);
    const bool onFile = engine == db::Engine::Sqlite;
    const QStringList key = t.primaryKey.empty() ? QStringList() : Names(t.primaryKey.front());
    for (const Column& c : t.columns) {
        db::oracle::TableColumn column;
        column.name = QString::fromLatin1(c.name);
        column.type = QString::fromLatin1(onFile && c.fileType ? c.fileType : c.type);
        column.notNull = c.notNull;
        // A key of one column is marked on the column itself; a key of several goes to d.keys
        // further down. FILIAL takes the first way with ID_FILIAL, USUARIO_EMPRESA the second, so
        // a key is not declared twice.
        column.primaryKey = key.size() == 1 && key.front() == column.name;
        if (c.defaultValue)
            column.defaultValue = QString::fromLatin1(c.defaultValue);
        if (c.check)
            column.checks << QString::fromUtf8(c.check);
        ApplyTraits(column, c.traits, engine);
        if (c.references) {
            // "VORTA_FIS.EMPRESA(CODIGO_EMPRESA)" splits at the bracket: the first part is the
            // table, and the second, "CODIGO_EMPRESA)", loses its last character to give the
            // column.
            const QString target = QString::fromLatin1(c.references);
            column.references = target.section(QLatin1Char('('), 0, 0);
            column.referencedColumn = target.section(QLatin1Char('('), 1).chopped(1);
        }
        d.columns.push_back(std::move(column));
    }
    // The first member tells a primary key (true) from a unique one (false).
    if (key.size() > 1)
        d.keys.push_back({true, key});
    for (const auto& u : t.unique)
        d.keys.push_back({false, Names(u)});
    for (const char* check : t.checks)
        d.checks << QString::fromUtf8(check);
    if (onFile && t.fileOptions)
        d.options = QString::fromLatin1(t.fileOptions);
    return d;
}

db::oracle::Emitter EmitterFor(db::Engine engine)
{
    db::oracle::Emitter em;
    // An engine other than SQLite gets the PostgreSQL dialect, as ApplyTraits assumes too.
    em.dialect = engine == db::Engine::Sqlite ? &db::sqlite::kSqliteDialect : &db::postgres::kPostgresDialect;
    return em;
}

} // namespace

std::vector<QString> TableStatements(db::Engine engine)
{
    db::oracle::Emitter em = EmitterFor(engine);
    std::vector<QString> statements;
    for (const Table& t : Tables())
        statements.push_back(em.CreateTable(DefinitionOf(t, engine)));
    return statements;
}

std::vector<QString> IndexStatements(db::Engine engine)
{
    db::oracle::Emitter em = EmitterFor(engine);
    std::vector<QString> statements;
    for (const Index& i : Indexes()) {
        const db::oracle::TempIndex index{QString::fromLatin1(i.name), QString::fromLatin1(i.table), false, Names(i.columns)};
        // CreateIndex may return several statements for one index; they are joined into one flat
        // list.
        for (QString& s : em.CreateIndex(index, false))
            statements.push_back(std::move(s));
    }
    return statements;
}

} // namespace server
