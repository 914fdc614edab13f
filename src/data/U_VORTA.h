// Small database routines shared by the module's windows: company name and logo, the server
// session's current company and clock, head companies, key sets and the host's session parameters.
#pragma once

#include "toolkit/DateTime.h"
#include "toolkit/Variant.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

// Company name with a to z in capitals; "<Todas>" for a code of 0 or less (no query then).
QString NomeEmpresa(double codigo_empresa);

// Logo of the server session's current company; nullptr when there is none or it cannot be read.
// Never fails.
std::unique_ptr<QImage> LogotipoEmpresa();

// Current company of the server session as a 32-bit integer variant (0 when not set).
toolkit::Variant EmpresaAtual();

// The database server's date and time.
toolkit::TDateTime DataHoraServidor();

// Empties key set `chave` of VORTA.CLAUSULA_IN.
void LimpaClausulaIn(int32_t chave);

// Writes one value into key set `chave`: numbers into NUMERO, dates into DATA, text into
// CARACTER; any other variant type raises "Tipo de dado inválido!" before anything is written.
void GravaClausulaIn(int32_t chave, toolkit::Variant dado);

// Head company of a group: the owner when the code is registered as a branch company, else the
// code itself when it is a company, else 0.
int32_t EmpresaMatriz(double codigo_empresa);

// Reads the host's "*BDE*" session parameter rows as NAME=value lines (CR LF after each) in
// n_value order, and deletes them.
QString LeParametrosSessao();
