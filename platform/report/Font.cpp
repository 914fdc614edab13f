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

QFont BaseFont(const FontSpec& spec)
{
    QFont font(spec.family);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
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

bool SameFace(const FontSpec& a, const FontSpec& b)
{
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
           && a.family == b.family;
}

// A report uses a handful of fonts: a short list searched in order is the fastest cache.
const Measurer& MeasurerFor(const FontSpec& spec)
{
    static std::vector<std::pair<FontSpec, std::unique_ptr<Measurer>>> cache;
    for (const auto& [face, measurer] : cache)
        if (SameFace(face, spec))
            return *measurer;
    QFont font = BaseFont(spec);
    font.setPixelSize(qMax(1, qRound(spec.size * kScale)));
    cache.emplace_back(spec, std::make_unique<Measurer>(font));
    return *cache.back().second;
}

// The measuring font is a whole number of pixels; this corrects for the rounding.
double Correction(const FontSpec& spec, const Measurer& m)
{
    return spec.size * kScale / m.font.pixelSize() / kScale;
}

} // namespace

QFont DeviceFont(const FontSpec& spec, double logicalDpi)
{
    QFont font = BaseFont(spec);
    font.setPointSizeF(spec.size * 72.0 / logicalDpi);
    return font;
}

double TextWidth(const FontSpec& spec, const QString& text)
{
    const Measurer& m = MeasurerFor(spec);
    return m.metrics.horizontalAdvance(text) * Correction(spec, m);
}

double LineHeight(const FontSpec& spec)
{
    const Measurer& m = MeasurerFor(spec);
    return m.metrics.lineSpacing() * Correction(spec, m);
}

double EstimatedTextWidth(const FontSpec& spec, const QString& text)
{
    const Measurer& m = MeasurerFor(spec);
    double width = 0;
    for (QChar c : text) {
        if (c.unicode() > 255)
            return TextWidth(spec, text);
        width += m.latin1[c.unicode()];
    }
    return width * Correction(spec, m);
}

QStringList WrapText(const FontSpec& spec, const QString& text, double width)
{
    const Measurer& m = MeasurerFor(spec);
    const double scaledWidth = width / Correction(spec, m);
    QStringList lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QChar('\r'), QChar('\n'));
    const QStringList paragraphs = normalised.split(QChar('\n'));
    for (const QString& paragraph : paragraphs) {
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
