// Writing a name, a password or a text into a statement: as a quoted identifier or a string
// literal of SQL.
#pragma once

#include <QString>

namespace db {

// The text as a quoted identifier ("text"): its case is kept and it can never be read as more
// SQL. Text that a quoted identifier cannot hold (a double quote, a line break, NUL) is refused
// with EDatabaseError.
QString QuoteIdentifier(const QString& text);

// SQL's quoted identifier ("name") and string literal ('text'), the quotes inside doubled: for
// names and texts the program itself writes into its statements.
QString SqlIdentifier(const QString& name);
QString SqlString(const QString& text);

} // namespace db
