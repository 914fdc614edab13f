/*
 * Gathers the statements of module_sql and balancete_sql into one map from name to finished text.
 * It calls the same functions that supply the module, so a changed statement shows up here without
 * a second copy to maintain. Placeholders stay unbound; only values that a function writes into
 * its text need a sample, such as company 1, March 2024 or page 12.
 */
#include "sql/Catalogue.h"

#include "sql/BalanceteSql.h"
#include "sql/ModuleSql.h"

namespace module_sql {

QMap<QString, QString> Catalogue()
{
    // A short name for the function that joins lines. PesquisaFiliais and NomeMes already return a
    // single string and go in without it.
    const auto text = &Text;
    // QMap sorts by key, so walking the map follows the names and not this order. Names must be
    // unique, because a repeated one keeps a single entry. GravaClausulaIn appears once for each
    // column it can fill.
    return {
        {QStringLiteral("LeParametrosSessao.select"), text(LeParametrosSessao())},
        {QStringLiteral("LeParametrosSessao.delete"), text(ApagaParametrosSessao())},
        {QStringLiteral("AfterConnect.role"), text(DefinePapel(QStringLiteral("\"K7q2M9x4\"")))},
        {QStringLiteral("AfterConnect.nls"), text(DefineNls())},
        {QStringLiteral("AfterConnect.empresa"), text(DefineEmpresa())},
        {QStringLiteral("NomeEmpresa"), text(NomeEmpresa())},
        {QStringLiteral("LogotipoEmpresa"), text(LogotipoEmpresa())},
        {QStringLiteral("EmpresaAtual"), text(EmpresaAtual())},
        {QStringLiteral("DataHoraServidor"), text(DataHoraServidor())},
        {QStringLiteral("LimpaClausulaIn"), text(LimpaClausulaIn())},
        {QStringLiteral("GravaClausulaIn.numero"), text(GravaClausulaIn(QStringLiteral("NUMERO ) ")))},
        {QStringLiteral("GravaClausulaIn.data"), text(GravaClausulaIn(QStringLiteral("DATA )")))},
        {QStringLiteral("GravaClausulaIn.caracter"), text(GravaClausulaIn(QStringLiteral("CARACTER ) ")))},
        {QStringLiteral("EmpresaMatriz"), text(EmpresaMatriz())},
        {QStringLiteral("MensagemErro"), text(MensagemErro())},
        {QStringLiteral("GravaInconsistencia"), text(GravaInconsistencia())},
        {QStringLiteral("ZeraInconsistencia"), text(ZeraInconsistencia())},
        {QStringLiteral("Q_Inconsistencia"), text(Inconsistencias())},
        {QStringLiteral("Q_Empresa"), text(balancete_sql::Empresa())},
        {QStringLiteral("Q_Impressao"), text(balancete_sql::Impressao())},
        {QStringLiteral("Q_Filial"), text(balancete_sql::Filial())},
        {QStringLiteral("FormShow.matriz"), text(balancete_sql::EmpresaDoFormulario())},
        {QStringLiteral("DBLookupComboBox1CloseUp.coligada"), text(balancete_sql::Coligada())},
        {QStringLiteral("b_filialClick"), balancete_sql::PesquisaFiliais(QStringLiteral("1"))},
        {QStringLiteral("QuantidadeFiliais"), text(balancete_sql::QuantidadeFiliais())},
        {QStringLiteral("Q_Id"), text(balancete_sql::Id())},
        {QStringLiteral("NomeMes"), balancete_sql::NomeMes(3, 2024)},
        {QStringLiteral("Q_Liberacao"), text(balancete_sql::Liberacao())},
        {QStringLiteral("GravaUltimaPagina"), text(balancete_sql::GravaUltimaPagina(12))},
        {QStringLiteral("Q_Relatorio"), text(balancete_sql::Relatorio())},
    };
}

} // namespace module_sql
