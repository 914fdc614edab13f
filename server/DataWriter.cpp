/*
 * Turns calls for companies, branches, accounts, entries and their items into rows of an SQLite
 * database. Five inserts are prepared once in the constructor and kept as members, while fiscal
 * years, closing releases and company grants prepare a statement inside their own call. Each
 * method binds its arguments by position and then runs the insert. Rows go out in the order of the
 * calls, so a caller has to write the companies before it grants access to them.
 */
#include "server/DataWriter.h"

#include "server/RoutineSupport.h"

namespace server {

// SQLite looks tables up while it prepares a statement, so these five tables must exist before a
// writer is built. A quoted name with a dot inside is one table name here, not a table in an
// attached schema. The persistent flag tells SQLite that the statement will be kept and reused.
DataWriter::DataWriter(sqlite3* db)
    : db_(db)
    , company_(db, QStringLiteral("INSERT INTO \"VORTA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL,"
                                  " CIDADE, UF, LOGOTIPO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"), SQLITE_PREPARE_PERSISTENT)
    , branch_(db, QStringLiteral("INSERT INTO \"VORTA_FIS.FILIAL\" (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL,"
                                 " CODIGO_FILIAL, ATIVO, PADRAO, COLIGADA) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"), SQLITE_PREPARE_PERSISTENT)
    , account_(db, QStringLiteral("INSERT INTO \"VORTA_FIS.CONTA_CONTABIL\" (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA,"
                                  " CLASSIFICACAO, DESCRICAO, CONTA, ATIVA) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"), SQLITE_PREPARE_PERSISTENT)
    , entry_(db, QStringLiteral("INSERT INTO \"VORTA_FIS.LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA,"
                                " DATA, ORIGEM, HISTORICO, ESPECIE, DOCUMENTO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"), SQLITE_PREPARE_PERSISTENT)
    , item_(db, QStringLiteral("INSERT INTO \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL,"
                               " CODIGO_CONTA_CONTABIL, ID_FILIAL, TIPO, VALOR) VALUES (?1, ?2, ?3, ?4, ?5)"), SQLITE_PREPARE_PERSISTENT)
{
}

void DataWriter::Company(int64_t code, const QString& name, const QString& cnpj, const QString& ie,
                         const QString& city, const QString& uf, const QByteArray& logo)
{
    company_.Bind(1, code).Bind(2, name).Bind(3, cnpj).Bind(4, ie).Bind(5, city).Bind(6, uf).Bind(7, logo);
    company_.Run();
}

void DataWriter::Branch(int64_t id, int64_t owner, int64_t company, int64_t code, bool active, bool standard,
                        bool affiliated)
{
    branch_.Bind(1, id).Bind(2, owner).Bind(3, company).Bind(4, code).Bind(5, int64_t(active))
        .Bind(6, int64_t(standard)).Bind(7, int64_t(affiliated));
    branch_.Run();
}

void DataWriter::Account(int64_t code, int64_t company, const QString& classification, const QString& description,
                         const QString& reduced, bool active)
{
    account_.Bind(1, code).Bind(2, company).Bind(3, classification).Bind(4, description).Bind(5, reduced)
        .Bind(6, int64_t(active));
    account_.Run();
}

void DataWriter::WriteEntry(int64_t id, int64_t company, const QDate& day, int origem, const QString& historico,
                            const QString& especie, const QString& documento)
{
    // The id arrives ready-made, and Item stores the same number in ID_LANCAMENTO_CONTABIL to tie
    // its rows to this one.
    entry_.Bind(1, id).Bind(2, company).Bind(3, routines::DayText(day)).Bind(4, int64_t(origem)).Bind(5, historico)
        .Bind(6, especie).Bind(7, documento);
    entry_.Run();
}

void DataWriter::Item(int64_t entry, int64_t account, std::optional<int64_t> branch, char tipo, int64_t cents)
{
    item_.Bind(1, entry).Bind(2, account);
    // Both paths bind parameter 3, because a reused SQLite statement keeps its old bindings and
    // would otherwise repeat the branch of an earlier row.
    if (branch)
        item_.Bind(3, *branch);
    else
        item_.BindNull(3);
    item_.Bind(4, QString(QLatin1Char(tipo)));
    // Whole amounts are bound as integers and the others as doubles: 12300 cents becomes 123, and
    // 12345 becomes 123.45.
    if (cents % 100 == 0)
        item_.Bind(5, cents / 100);
    else
        item_.Bind(5, double(cents) / 100.0);
    item_.Run();
}

void DataWriter::FiscalYear(const FiscalYearRow& row)
{
    db::sqlite::NativeStatement config(db_, QStringLiteral(
        "INSERT INTO \"VORTA_FIS.CONFIGURACAO_EXERCICIO\" (CODIGO_EMPRESA, DATA_INICIO, DATA_FINAL, NUMERO_LIVRO,"
        " ULTIMA_PAGINA, CONTADOR_NOME, CONTADOR_CRC, DIRETOR_NOME, DIRETOR_CPF) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    config.Bind(1, row.company).Bind(2, routines::DayText(row.first)).Bind(3, routines::DayText(row.last))
        .Bind(4, row.bookNumber).Bind(5, row.lastPage).Bind(6, row.accountant).Bind(7, row.accountantCrc)
        .Bind(8, row.director).Bind(9, row.directorCpf);
    config.Run();
}

void DataWriter::ClosingRelease(int64_t company, const QDate& day, bool reprocessed)
{
    db::sqlite::NativeStatement release(db_, QStringLiteral(
        "INSERT INTO \"VORTA_FIS.LIBERACAO_FECHAMENTO\" (CODIGO_EMPRESA, DATA, REPROCESSADO) VALUES (?1, ?2, ?3)"));
    release.Bind(1, company).Bind(2, routines::DayText(day)).Bind(3, int64_t(reprocessed));
    release.Run();
}

void DataWriter::GrantCompanies(const QStringList& users)
{
    // The SELECT yields one row for each company already in the table, so two users and five
    // companies give ten rows. With no companies yet it inserts nothing and raises no error.
    db::sqlite::NativeStatement grant(db_, QStringLiteral("INSERT INTO \"VORTA.USUARIO_EMPRESA\" (USUARIO, CODIGO_EMPRESA)"
                                             " SELECT ?1, CODIGO_EMPRESA FROM \"VORTA_FIS.EMPRESA\""));
    for (const QString& user : users) {
        // The name is stored in capitals however the caller spells it.
        grant.Bind(1, user.toUpper());
        grant.Run();
    }
}

} // namespace server
