// The statements of the trial balance window: those it holds from creation (company list, fiscal
// year configuration, default branches, branch resolution, release dates, the report itself) and
// the ones it builds while it runs.
#pragma once

#include <QString>
#include <QStringList>

namespace balancete_sql {

QStringList Empresa();     // Q_Empresa
QStringList Impressao();   // Q_Impressao: :EMPRESA, :DATA
QStringList Filial();      // Q_Filial: :CODIGO_EMPRESA
QStringList Id();          // Q_Id: :codigo_empresa, :codigo_filial
QStringList Liberacao();   // Q_Liberacao: :codigo_empresa, :data_inicial
QStringList Relatorio();   // Q_Relatorio

// The owning company of an ordinary branch, else the company itself (:CODIGO_EMPRESA).
QStringList EmpresaDoFormulario();
// A row when the company is an affiliated company of a group (:codigo_empresa).
QStringList Coligada();
// Active branch rows of the company plus the head office (:CODIGO_EMPRESA), as QTDE.
QStringList QuantidadeFiliais();
// Branches of the company for the lookup dialog; `codigoEmpresa` is the company code's text.
QString PesquisaFiliais(const QString& codigoEmpresa);
// The Portuguese name of the month, as MES.
QString NomeMes(int mes, int ano);
// Stores the book's last page in the configuration row of :EMPRESA containing :DATA.
QStringList GravaUltimaPagina(qint64 ultimaPagina);

} // namespace balancete_sql
