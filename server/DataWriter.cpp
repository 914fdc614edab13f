#include "server/DataWriter.h"

#include "server/RoutineSupport.h"

namespace server {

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

int64_t DataWriter::Entry(int64_t company, const QDate& day, int origem, const QString& historico,
                          const QString& especie, const QString& documento)
{
    const int64_t id = nextEntry_++;
    entry_.Bind(1, id).Bind(2, company).Bind(3, routines::DayText(day)).Bind(4, int64_t(origem)).Bind(5, historico)
        .Bind(6, especie).Bind(7, documento);
    entry_.Run();
    return id;
}

void DataWriter::Item(int64_t entry, int64_t account, std::optional<int64_t> branch, char tipo, int64_t cents)
{
    item_.Bind(1, entry).Bind(2, account);
    if (branch)
        item_.Bind(3, *branch);
    else
        item_.BindNull(3);
    item_.Bind(4, QString(QLatin1Char(tipo)));
    if (cents % 100 == 0)
        item_.Bind(5, cents / 100);
    else
        item_.Bind(5, double(cents) / 100.0);
    item_.Run();
}

void DataWriter::GrantCompanies(const QStringList& users)
{
    db::sqlite::NativeStatement grant(db_, QStringLiteral("INSERT INTO \"VORTA.USUARIO_EMPRESA\" (USUARIO, CODIGO_EMPRESA)"
                                             " SELECT ?1, CODIGO_EMPRESA FROM \"VORTA_FIS.EMPRESA\""));
    for (const QString& user : users) {
        grant.Bind(1, user.toUpper());
        grant.Run();
    }
}

} // namespace server
