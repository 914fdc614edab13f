// The statements of the data module, the shared routines and the error windows, as the module
// sends them (one string per line). The trial balance window's own are in BalanceteSql.h; every
// statement is listed by name in Catalogue.h.
#pragma once

#include <QString>
#include <QStringList>

namespace module_sql {

// A statement's lines as the text a query takes.
inline QString Text(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

QStringList NomeEmpresa();         // :empresa
QStringList LogotipoEmpresa();
QStringList EmpresaAtual();
QStringList DataHoraServidor();
QStringList LimpaClausulaIn();     // :Chave
// `coluna` is the line naming the column: "NUMERO ) ", "DATA )" or "CARACTER ) ". :CHAVE, :DADOS
QStringList GravaClausulaIn(const QString& coluna);
QStringList EmpresaMatriz();       // :codigo_empresa
QStringList LeParametrosSessao();
QStringList ApagaParametrosSessao();

// After the module's own connection logs on. `senhaPapel` is the role password already written as
// a quoted identifier.
QStringList DefinePapel(const QString& senhaPapel);
QStringList DefineNls();
QStringList DefineEmpresa();       // :empresa

QStringList MensagemErro();        // :1
QStringList GravaInconsistencia();
QStringList ZeraInconsistencia();
QStringList Inconsistencias();     // Q_Inconsistencia

} // namespace module_sql
