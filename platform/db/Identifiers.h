// Writing a name or password into a statement where the dialect wants an identifier.
#pragma once

#include <QString>

namespace db {

// The text as a quoted identifier ("text"): its case is kept and it can never be read as more
// SQL. Text that a quoted identifier cannot hold (a double quote, a line break, NUL) is refused
// with EDatabaseError.
QString QuoteIdentifier(const QString& text);

} // namespace db
