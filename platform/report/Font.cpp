/*
 * Builds Qt fonts from font specs and measures or wraps text in points. The measuring functions
 * get a large unhinted font from MeasurerFor, work in its pixels and use Correction to convert to
 * points. WrapText also converts the other way, turning the wanted width into measuring pixels
 * before it breaks lines. DeviceFont stands apart: it serves drawing and uses neither the cache
 * nor the measuring size.
 */
#include "report/Font.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <memory>
#include <utility>
#include <vector>

namespace report {

namespace {

// Measurement size: one point is drawn this many pixels high.
constexpr double kScale = 20.0;

QFont BaseFont(const FontSpec& fontSpec)
{
    QFont font(fontSpec.family);
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setUnderline(fontSpec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

struct Measurer {
    QFont font;
    QFontMetricsF metrics;
    double latin1[256];  // advance of each Latin-1 character, for quick estimates
    explicit Measurer(const QFont& f) : font(f), metrics(f)
    {
        for (int c = 0; c < 256; ++c)
            latin1[c] = metrics.horizontalAdvance(QChar(c));
    }
};

// Colour is left out on purpose: it changes no width, so specs that differ only in colour share
// one Measurer.
bool SameFace(const FontSpec& a, const FontSpec& b)
{
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
           && a.family == b.family;
}

// A report uses a handful of fonts: a short list searched in order is the fastest cache.
const Measurer& MeasurerFor(const FontSpec& fontSpec)
{
    static std::vector<std::pair<FontSpec, std::unique_ptr<Measurer>>> cache;
    for (const auto& [face, measurer] : cache)
        if (SameFace(face, fontSpec))
            return *measurer;
    QFont font = BaseFont(fontSpec);
    // At least one pixel, because Qt refuses a pixel size of zero and Correction divides by it.
    font.setPixelSize(qMax(1, qRound(fontSpec.size * kScale)));
    // Held by pointer so that references handed out earlier stay valid when the vector grows.
    cache.emplace_back(fontSpec, std::make_unique<Measurer>(font));
    return *cache.back().second;
}

// The measuring font is a whole number of pixels; this corrects for the rounding.
double Correction(const FontSpec& fontSpec, const Measurer& m)
{
    // Points per measuring pixel. Size 10 gives 200 pixels and 0.05; size 8.33 wants 166.6 pixels,
    // gets 167, and 8.33 / 167 takes the extra 0.4 pixel out again.
    return fontSpec.size * kScale / m.font.pixelSize() / kScale;
}

} // namespace

QFont DeviceFont(const FontSpec& fontSpec, double logicalDpi)
{
    QFont font = BaseFont(fontSpec);
    // At 96 dpi a 10 point font becomes 7.5, which Qt draws 7.5 * 96 / 72 = 10 units high.
    font.setPointSizeF(fontSpec.size * 72.0 / logicalDpi);
    return font;
}

double TextWidth(const FontSpec& fontSpec, const QString& text)
{
    const Measurer& m = MeasurerFor(fontSpec);
    return m.metrics.horizontalAdvance(text) * Correction(fontSpec, m);
}

double LineHeight(const FontSpec& fontSpec)
{
    const Measurer& m = MeasurerFor(fontSpec);
    return m.metrics.lineSpacing() * Correction(fontSpec, m);
}

double EstimatedTextWidth(const FontSpec& fontSpec, const QString& text)
{
    const Measurer& m = MeasurerFor(fontSpec);
    double width = 0;
    for (QChar c : text) {
        // One character outside the table discards the sum and has the whole text measured,
        // kerning included.
        if (c.unicode() > 255)
            return TextWidth(fontSpec, text);
        width += m.latin1[c.unicode()];
    }
    return width * Correction(fontSpec, m);
}

QStringList WrapText(const FontSpec& fontSpec, const QString& text, double width)
{
    const Measurer& m = MeasurerFor(fontSpec);
    // 100 points at size 10 are 100 / 0.05 = 2000 measuring pixels.
    const double scaledWidth = width / Correction(fontSpec, m);
    QStringList lines;
    QString normalised = text;
    // Pairs go first; otherwise each would turn into two line breaks.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QChar('\r'), QChar('\n'));
    const QStringList paragraphs = normalised.split(QChar('\n'));
    for (const QString& paragraph : paragraphs) {
        // Keeps blank lines, so empty text yields one empty line.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, m.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(scaledWidth);
            QString text = paragraph.mid(line.textStart(), line.textLength());
            while (!text.isEmpty() && text.back().isSpace())  // the space the line broke at
                text.chop(1);
            lines << text;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace report
