// The catalogue behind vorta.pkg_erro.mensagem_erro: engine messages turned into Portuguese
// sentences for the user.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace server {

// A known Oracle-style code or SQLite failure gives its own sentence; "ORA-20nnn: texto" raised
// by the database's own checks gives the text; anything else comes back unchanged.
QString MensagemErro(const QString& message);

// The catalogue itself, for the same routine on another engine: the sentence of each known
// code, and the engine messages (regular expressions, compared without regard to case; %1 in
// the sentence is the first group) in the order they are tried.
std::vector<std::pair<int, QString>> KnownEngineErrors();
std::vector<std::pair<QString, QString>> EngineMessagePatterns();

} // namespace server
