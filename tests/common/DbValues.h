// Cells of the database layer as the tests show and compare them.
#pragma once

#include "db/Value.h"
#include "db/CanonicalDate.h"

namespace testsupport {

// NULL as "NULL", numbers with up to 15 significant digits, dates in canonical form, a blob by
// its size.
inline QString Show(const db::Value& v)
{
    static const db::ValueTextForms forms{
        QStringLiteral("NULL"),
        [](double x) { return QString::number(x, 'g', 15); },
        [](toolkit::TDateTime x) { return db::CanonicalDate(x); },
        [](const QByteArray& x) { return QStringLiteral("<blob %1>").arg(x.size()); },
        {},
    };
    return db::ValueText(v, forms);
}

// A number or an integer as a double; 0 for NULL and text.
inline double Num(const db::Value& v) { return db::ValueNumber(v).value_or(0); }

} // namespace testsupport
