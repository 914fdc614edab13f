/*
 * Turns the elements of a band into page items placed relative to the band's corner. A band passes
 * one ElementOutput through its visible elements: each adds items when there is a document, and
 * stretching texts also report the height they need. With no document the pass only measures, so
 * the other elements return at once. Text elements differ in where their text comes from and share
 * one layout routine.
 */
#include "report/Elements.h"

#include "report/Band.h"
#include "report/Pipeline.h"
#include "report/Report.h"
#include "toolkit/DateTime.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormatSettings.h"

#include <cmath>

namespace report {

// ---- Element ---------------------------------------------------------------------------------

Element::Element(Band& band, QString name) : band_(band), name_(std::move(name)) {}

Report& Element::OwnerReport() const { return band_.OwnerReport(); }

// The unit is looked up at each call while the bounds stay in points, so another report unit
// alters the numbers read back, not the element's place.
double Element::ToPoints(double value) const { return report::ToPoints(value, OwnerReport().Units()); }
double Element::FromPoints(double points) const { return report::FromPoints(points, OwnerReport().Units()); }

double Element::Left() const { return FromPoints(bounds_.left()); }
double Element::Top() const { return FromPoints(bounds_.top()); }
double Element::Width() const { return FromPoints(bounds_.width()); }
double Element::Height() const { return FromPoints(bounds_.height()); }

// moveLeft keeps the width, where QRectF's setLeft would hold the right edge and resize the box.
void Element::SetLeft(double value) { bounds_.moveLeft(ToPoints(value)); }
void Element::SetTop(double value) { bounds_.moveTop(ToPoints(value)); }
void Element::SetWidth(double value) { bounds_.setWidth(qMax(0.0, ToPoints(value))); }
void Element::SetHeight(double value) { bounds_.setHeight(qMax(0.0, ToPoints(value))); }

void Element::SetBounds(double left, double top, double width, double height)
{
    bounds_ = QRectF(ToPoints(left), ToPoints(top), qMax(0.0, ToPoints(width)), qMax(0.0, ToPoints(height)));
}

// ---- Text elements ---------------------------------------------------------------------------

namespace {

Qt::Alignment QtAlignment(Align alignment)
{
    switch (alignment) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// The characters of `text` that fit `width`: the start of it, or its end when right-aligned (what
// a box clipping the text would show).
QString FitToWidth(const FontSpec& font, const QString& text, double width, Align alignment)
{
    constexpr double kSlack = 0.5;  // points: rounding between measuring and drawing
    // The estimate is asked first; the text is measured only when the estimate is too wide.
    if (EstimatedTextWidth(font, text) <= width || TextWidth(font, text) <= width + kSlack)
        return text;
    int low = 0, high = int(text.size());  // longest part that fits, by bisection
    while (low < high) {
        // The part of length `low` is taken to fit, and lengths above `high` not to. Rounding up
        // is needed to finish: with low 3 and high 4, rounding down would try 3 again for ever. If
        // not even one character fits, the result is empty.
        const int mid = (low + high + 1) / 2;
        const QString part = alignment == Align::Right ? text.right(mid) : text.left(mid);
        if (TextWidth(font, part) <= width + kSlack)
            low = mid;
        else
            high = mid - 1;
    }
    return alignment == Align::Right ? text.right(low) : text.left(low);
}

} // namespace

void TextElement::Layout(ElementOutput& out) const
{
    // Stretch has no effect without word wrap.
    const bool stretches = wordWrap_ && stretch_;
    if (!out.document && !stretches)
        return;  // measuring: only a stretching text can change the band's height

    QString text = Text();
    const QRectF box = BoundsPoints();
    const double lineHeight = LineHeight(font_);
    QStringList lines;
    if (wordWrap_ && box.width() > 0)
        lines = WrapText(font_, text, box.width());
    else
        lines << text;

    // Set before the return below, so measuring and printing get the same height. A box at top 10,
    // 12 high, with three lines of 12 needs 10 + 36 = 46 points. An empty text still reports at
    // least its box.
    if (stretches)
        out.requiredHeight = box.top() + qMax(box.height(), lines.size() * lineHeight);
    if (!out.document || text.isEmpty())
        return;
    // A wrapped text that may not stretch keeps to its box: the lines that do not fit are not
    // printed, rather than printed over whatever lies below the box.
    if (wordWrap_ && !stretch_ && box.height() > 0) {
        // The small addend keeps a quotient such as 2.9999999 from losing a line that fits. A box
        // of 30 with lines of 12 prints two; a box lower than one line still prints one.
        const int fit = qMax(1, int(std::floor(box.height() / lineHeight + 1e-6)));
        if (lines.size() > fit)
            lines.resize(fit);
    }

    // Without word wrap the list holds exactly one line, so element 0 exists.
    if (ClipsToWidth() && !wordWrap_ && !autoSize_ && box.width() > 0)
        lines[0] = text = FitToWidth(font_, text, box.width(), alignment_);
    // Done after the test for empty text, so an element that prints nothing adds no font to the
    // document.
    const int font = out.document->FontIndex(font_);
    const Qt::Alignment alignment = QtAlignment(alignment_);
    double x = box.left();
    double width = box.width();
    if (autoSize_ && !wordWrap_) {
        // For a box from 100 to 200 and a text 30 wide, right alignment starts at 170 and centre
        // at 135. A right-aligned text wider than the box runs out on the left.
        const double textWidth = TextWidth(font_, text);
        if (alignment_ == Align::Right)
            x = box.right() - textWidth;
        else if (alignment_ == Align::Center)
            x = box.center().x() - textWidth / 2;
        width = textWidth;
    }
    double y = box.top();
    for (const QString& line : std::as_const(lines)) {
        // An empty line makes no item but still moves `y` down, so blank lines keep their space.
        if (!line.isEmpty())
            out.items.emplace_back(TextItem{QRectF(x, y, width, lineHeight), line, font, alignment});
        y += lineHeight;
    }
}

QString FormatValue(const toolkit::Variant& value, const QString& displayFormat)
{
    // Checked before the format, so a missing value prints as nothing and not as a formatted zero.
    if (value.IsEmptyOrNull())
        return QString();
    // The format applies to numbers and dates; values of other types fall through to their
    // standard text.
    if (!displayFormat.isEmpty()) {
        if (value.IsNumeric())
            return toolkit::FormatFloat(displayFormat, value.ToDouble());
        if (value.Type() == toolkit::VarType::Date)
            return toolkit::FormatDateTime(displayFormat, value.ToDateTime());
    }
    return value.ToString();
}

DataPipeline* DBText::Pipeline() const
{
    return pipeline_ ? pipeline_ : OwnerReport().Pipeline();
}

QString DBText::Text() const
{
    DataPipeline* pipeline = Pipeline();
    // Without a pipeline or a field name the element prints nothing instead of failing.
    if (!pipeline || field_.isEmpty())
        return QString();
    return FormatValue(pipeline->FieldValue(field_), format_);
}

QString SystemVariable::Text() const
{
    const Report& report = OwnerReport();
    switch (kind_) {
    case SystemVariableKind::PrintDateTime:
        return toolkit::FormatDateTime(format_.isEmpty() ? QStringLiteral("c") : format_,
                                       report.PrintDateTime());
    case SystemVariableKind::PageNumber:
        return QString::number(report.PageNo());
    case SystemVariableKind::PageCount:
        return QString::number(report.AbsolutePageCount());
    case SystemVariableKind::PageNumberOfCount:
        // Each `arg` fills the lowest-numbered marker left, first the page and then the count, so
        // a translation can put the count first by placing its %2 before %1.
        return report.Texts().pageOfCount.arg(report.PageNo()).arg(report.AbsolutePageCount());
    }
    return QString();
}

// ---- Lines and images ------------------------------------------------------------------------

void Line::Layout(ElementOutput& out) const
{
    if (!out.document)
        return;
    const QRectF box = BoundsPoints();
    // A stroke is centred on its coordinates, so it is moved inwards by half its weight: weight 2
    // on a top edge at 10 is drawn at 11 and covers 10 to 12.
    const double half = weight_ / 2;
    QLineF line;
    switch (position_) {
    case LinePosition::Top: line = QLineF(box.left(), box.top() + half, box.right(), box.top() + half); break;
    case LinePosition::Bottom: line = QLineF(box.left(), box.bottom() - half, box.right(), box.bottom() - half); break;
    case LinePosition::Left: line = QLineF(box.left() + half, box.top(), box.left() + half, box.bottom()); break;
    case LinePosition::Right: line = QLineF(box.right() - half, box.top(), box.right() - half, box.bottom()); break;
    }
    out.items.emplace_back(LineItem{line, weight_, color_});
}

void Image::Layout(ElementOutput& out) const
{
    if (!out.document || picture_.isNull())
        return;
    const QRectF box = BoundsPoints();
    QSizeF size;
    if (stretch_) {
        size = box.size();
        // The largest size of the same proportions inside the box: a 200 x 100 picture in a 50 x
        // 50 box becomes 50 x 25.
        if (keepAspect_)
            size = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatio);
    } else {
        // the picture's own size, from its resolution (96 dpi when it has none)
        const double dpmX = picture_.dotsPerMeterX() > 0 ? picture_.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = picture_.dotsPerMeterY() > 0 ? picture_.dotsPerMeterY() : 96 / 0.0254;
        // Pixels to metres to inches to points: 96 pixels without a resolution are one inch, so 72
        // points; 300 pixels at 300 dpi come out the same.
        size = QSizeF(picture_.width() / dpmX / 0.0254 * 72, picture_.height() / dpmY / 0.0254 * 72);
    }
    QRectF target(box.topLeft(), size);
    // A picture larger than the box then overhangs equally on opposite sides; the target is not
    // cut to the box here.
    if (center_)
        target.moveCenter(box.center());
    out.items.emplace_back(ImageItem{target, picture_});
}

} // namespace report
