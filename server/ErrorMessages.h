// The catalogue behind vorta.pkg_erro.mensagem_erro: engine messages turned into Portuguese
// sentences for the user.
#pragma once

#include <QString>

namespace server {

// A known Oracle-style code or SQLite failure gives its own sentence; "ORA-20nnn: texto" raised
// by the database's own checks gives the text; anything else comes back unchanged.
QString MensagemErro(const QString& message);

} // namespace server
