// Recursive-descent parser of the Oracle dialect: one statement (or one anonymous block) per
// text. Errors name what was not understood and where, as Oracle's messages do.
#pragma once

#include "Ast.h"
#include "Lexer.h"

namespace db::oracle {

// Throws EDatabaseError ("ORA-00933: SQL command not properly ended (line 1, column 30)", ...).
StatementP Parse(const QString& sql);

} // namespace db::oracle
