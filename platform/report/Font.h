// Report fonts: the font an element asks for, the Qt font that draws it on a device, and text
// measurement in points that does not depend on any screen or printer resolution.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("Arial");  // fontconfig resolves Arial to Liberation Sans
    double size = 10;                          // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const FontSpec& other) const = default;
};

// The font for a painter whose logical unit is one point on a device of `logicalDpi`: Qt sizes
// point fonts by the device resolution, so the size is scaled back to one unit per point.
QFont DeviceFont(const FontSpec& fontSpec, double logicalDpi);

// Measurement in points, taken from unhinted outlines at a large size so that every device
// lays out the same lines.
double TextWidth(const FontSpec& fontSpec, const QString& text);
double LineHeight(const FontSpec& fontSpec);
// The sum of the characters' advances: the width without kerning, found without laying out.
double EstimatedTextWidth(const FontSpec& fontSpec, const QString& text);
// Lines of `text` broken at word boundaries to fit `width` points (and at its own line breaks);
// a word longer than the width is broken inside.
QStringList WrapText(const FontSpec& fontSpec, const QString& text, double width);

} // namespace report
