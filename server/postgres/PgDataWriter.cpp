/*
 * Holds book rows in memory, column by column, and sends them to the server in multi-row inserts.
 * The public methods turn their values into PostgreSQL's text forms and pass them to Row, which
 * flushes all tables once the shared count reaches kBatch. Flush hands the tables in a fixed order
 * to Write, which prepares a table's statement at its first use. The destructor writes nothing, so
 * the caller must end with Flush or the last rows are lost.
 */
#include "server/postgres/PgDataWriter.h"

#include "db/postgres/PgSession.h"

#include <atomic>

namespace server::postgres {

using db::postgres::PgParam;

namespace {

// Rows held back before they are written.
constexpr int kBatch = 5000;

// Flags come through here too, as 1 or 0.
std::optional<QByteArray> Num(int64_t v) { return QByteArray::number(qlonglong(v)); }
std::optional<QByteArray> Text(const QString& v)
{
    if (v.isEmpty())
        return std::nullopt;  // '' is NULL
    return v.toUtf8();
}
// An invalid date gives an empty text, not NULL, so callers must pass valid days.
std::optional<QByteArray> Day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1(); }
std::optional<QByteArray> Money(int64_t cents)
{
    // Negating in unsigned arithmetic keeps the lowest int64_t from overflowing. The sign is
    // written apart because whole units alone would lose it: -5 cents is 0 units and 5 cents,
    // giving -0.05.
    const uint64_t magnitude = cents < 0 ? uint64_t(0) - uint64_t(cents) : uint64_t(cents);
    return (cents < 0 ? QByteArray("-") : QByteArray()) + QByteArray::number(qulonglong(magnitude / 100)) + '.' +
           QByteArray::number(qulonglong(magnitude % 100)).rightJustified(2, '0');
}

// Columns and data run in parallel, and Row fills them by position, so the order given here must
// be the order in which the table's method passes its values. The statement name stays empty until
// Write prepares it.
PgDataWriter::Table MakeTable(const char* name, std::initializer_list<std::pair<const char*, const char*>> columns)
{
    PgDataWriter::Table t;
    t.name = name;
    for (const auto& [column, type] : columns) {
        t.columns << QByteArray(column);
        t.data.push_back({QByteArray(type), {}});
    }
    return t;
}

} // namespace

// Quoting each value that is present keeps commas, braces, empty texts and the word NULL as plain
// data. The values a,b then nullopt then an empty text give {"a,b",NULL,""}.
QByteArray PgArrayLiteral(const QList<std::optional<QByteArray>>& values)
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        if (!values[i]) {
            out += "NULL";
            continue;
        }
        out += '"';
        for (char c : *values[i]) {
            // Quotes and backslashes would otherwise end or alter the element; the backslash that
            // opens a bytea value is doubled here and read back as one.
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + '}';
}

// Nothing is sent yet. The session is kept by reference and must outlive the writer.
PgDataWriter::PgDataWriter(db::postgres::PgSession& s)
    : s_(s)
    , companies_(MakeTable("\"VORTA_FIS\".\"EMPRESA\"",
                           {{"CODIGO_EMPRESA", "numeric"}, {"RAZAO_SOCIAL", "text"}, {"CGC", "text"},
                            {"INSCRICAO_ESTADUAL", "text"}, {"CIDADE", "text"}, {"UF", "text"}, {"LOGOTIPO", "bytea"}}))
    , branches_(MakeTable("\"VORTA_FIS\".\"FILIAL\"",
                          {{"ID_FILIAL", "numeric"}, {"CODIGO_EMPRESA", "numeric"}, {"CODIGO_EMPRESA_FILIAL", "numeric"},
                           {"CODIGO_FILIAL", "numeric"}, {"ATIVO", "numeric"}, {"PADRAO", "numeric"}, {"COLIGADA", "numeric"}}))
    , accounts_(MakeTable("\"VORTA_FIS\".\"CONTA_CONTABIL\"",
                          {{"CODIGO_CONTA_CONTABIL", "numeric"}, {"CODIGO_EMPRESA", "numeric"}, {"CLASSIFICACAO", "text"},
                           {"DESCRICAO", "text"}, {"CONTA", "text"}, {"ATIVA", "numeric"}}))
    , entries_(MakeTable("\"VORTA_FIS\".\"LANCAMENTO_CONTABIL\"",
                         {{"ID_LANCAMENTO_CONTABIL", "numeric"}, {"CODIGO_EMPRESA", "numeric"}, {"DATA", "timestamp"},
                          {"ORIGEM", "numeric"}, {"HISTORICO", "text"}, {"ESPECIE", "text"}, {"DOCUMENTO", "text"}}))
    , items_(MakeTable("\"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\"",
                       {{"ID_LANCAMENTO_CONTABIL", "numeric"}, {"CODIGO_CONTA_CONTABIL", "numeric"}, {"ID_FILIAL", "numeric"},
                        {"TIPO", "text"}, {"VALOR", "numeric"}}))
    , years_(MakeTable("\"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\"",
                       {{"CODIGO_EMPRESA", "numeric"}, {"DATA_INICIO", "timestamp"}, {"DATA_FINAL", "timestamp"},
                        {"NUMERO_LIVRO", "numeric"}, {"ULTIMA_PAGINA", "numeric"}, {"CONTADOR_NOME", "text"},
                        {"CONTADOR_CRC", "text"}, {"DIRETOR_NOME", "text"}, {"DIRETOR_CPF", "text"}}))
    , releases_(MakeTable("\"VORTA_FIS\".\"LIBERACAO_FECHAMENTO\"",
                          {{"CODIGO_EMPRESA", "numeric"}, {"DATA", "timestamp"}, {"REPROCESSADO", "numeric"}}))
{
}

void PgDataWriter::Row(Table& t, const QList<std::optional<QByteArray>>& values)
{
    // Columns must stay equally long: unnest fills a shorter array with NULL, which would put
    // wrong rows in the table without an error.
    Q_ASSERT(size_t(values.size()) == t.data.size());
    for (size_t i = 0; i < t.data.size(); ++i)
        t.data[i].values << values[qsizetype(i)];
    // The count covers all tables together, so 4999 items and one account trigger a flush that
    // writes both. A child row passed before its parent could still leave in an earlier batch, so
    // parents must be passed first.
    if (++held_ >= kBatch)
        Flush();
}

void PgDataWriter::Write(Table& t)
{
    // A table that never receives a row is never prepared either.
    if (t.data.empty() || t.data.front().values.isEmpty())
        return;
    if (t.statement.isEmpty()) {
        QStringList columns, arrays;
        std::vector<unsigned> types;
        for (size_t i = 0; i < t.data.size(); ++i) {
            columns << QStringLiteral("\"%1\"").arg(QString::fromLatin1(t.columns[qsizetype(i)]));
            arrays << QStringLiteral("$%1::%2[]").arg(i + 1).arg(QString::fromLatin1(t.data[i].type));
            types.push_back(db::postgres::kPgText);
        }
        // Statement names must be unique within a session. One counter for the whole process lets
        // several writers share a session, and being atomic it also serves writers on different
        // threads.
        static std::atomic<qulonglong> written{0};
        t.statement = "vorta_writer_" + QByteArray::number(++written);
        // Given several arrays, unnest returns their first elements as row one, their second as
        // row two, and so on. The statement has one parameter per column, so its text stays the
        // same for any number of rows.
        s_.Prepare(t.statement, QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM unnest(%3)")
                                    .arg(QString::fromLatin1(t.name), columns.join(QStringLiteral(", ")),
                                         arrays.join(QStringLiteral(", "))),
                   {});
    }
    std::vector<PgParam> params;
    for (Column& c : t.data) {
        params.push_back(PgParam{PgArrayLiteral(c.values), 0});
        // Cleared before the insert runs, so a batch that fails is not held for another try.
        c.values.clear();
    }
    s_.ExecPrepared(t.statement, params);
}

void PgDataWriter::Flush()
{
    // This order puts companies before branches and accounts, and entries before their items. A
    // new table must come after those it refers to.
    for (Table* t : {&companies_, &branches_, &accounts_, &entries_, &items_, &years_, &releases_})
        Write(*t);
    held_ = 0;
}

void PgDataWriter::Company(int64_t code, const QString& name, const QString& cnpj, const QString& ie,
                           const QString& city, const QString& uf, const QByteArray& logo)
{
    std::optional<QByteArray> image;
    // The hex text form of bytea: the bytes 41 42 become \x4142. An empty logo stays NULL.
    if (!logo.isEmpty())
        image = "\\x" + logo.toHex();
    Row(companies_, {Num(code), Text(name), Text(cnpj), Text(ie), Text(city), Text(uf), image});
}

void PgDataWriter::Branch(int64_t id, int64_t owner, int64_t company, int64_t code, bool active, bool standard,
                          bool affiliated)
{
    // The owner goes to CODIGO_EMPRESA and the company to CODIGO_EMPRESA_FILIAL; both are plain
    // numbers, so swapping them would go unnoticed here.
    Row(branches_, {Num(id), Num(owner), Num(company), Num(code), Num(active), Num(standard), Num(affiliated)});
}

void PgDataWriter::Account(int64_t code, int64_t company, const QString& classification, const QString& description,
                           const QString& reduced, bool active)
{
    Row(accounts_, {Num(code), Num(company), Text(classification), Text(description), Text(reduced), Num(active)});
}

void PgDataWriter::WriteEntry(int64_t id, int64_t company, const QDate& day, int origem, const QString& historico,
                              const QString& especie, const QString& documento)
{
    Row(entries_, {Num(id), Num(company), Day(day), Num(origem), Text(historico), Text(especie), Text(documento)});
}

void PgDataWriter::Item(int64_t entry, int64_t account, std::optional<int64_t> branch, char tipo, int64_t cents)
{
    // No branch is written as NULL, not 0, though the balance check counts both as branch 0. That
    // check sums only the types D and C.
    Row(items_, {Num(entry), Num(account), branch ? Num(*branch) : std::nullopt, QByteArray(1, tipo), Money(cents)});
}

void PgDataWriter::FiscalYear(const FiscalYearRow& r)
{
    Row(years_, {Num(r.company), Day(r.first), Day(r.last), Num(r.bookNumber), Num(r.lastPage), Text(r.accountant),
                 Text(r.accountantCrc), Text(r.director), Text(r.directorCpf)});
}

void PgDataWriter::ClosingRelease(int64_t company, const QDate& day, bool reprocessed)
{
    Row(releases_, {Num(company), Day(day), Num(reprocessed)});
}

void PgDataWriter::GrantCompanies(const QStringList& users)
{
    // The insert below reads the companies from the database, so those still held must be written
    // first. Companies added after this call get no grant from it.
    Flush();
    for (const QString& user : users)
        s_.Exec(QStringLiteral("INSERT INTO \"VORTA\".\"USUARIO_EMPRESA\" (\"USUARIO\", \"CODIGO_EMPRESA\")"
                               " SELECT $1, \"CODIGO_EMPRESA\" FROM \"VORTA_FIS\".\"EMPRESA\" ON CONFLICT DO NOTHING"),
                {PgParam{user.toUpper().toUtf8(), db::postgres::kPgText}});
}

} // namespace server::postgres
