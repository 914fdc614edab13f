// Every statement the module sends, by name, with sample values where the module writes a value
// into the text: what the tests translate and run, so that a statement changed in the module is
// a statement changed under the tests.
#pragma once

#include <QMap>
#include <QString>

namespace module_sql {

// Name -> the statement's text, its lines joined by line breaks.
QMap<QString, QString> Catalogue();

} // namespace module_sql
