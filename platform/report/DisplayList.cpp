/*
 * Holds the pages of a document with the paper size in points and a font table that text items
 * refer to by index.
 */
#include "report/DisplayList.h"

#include "report/Units.h"

namespace report {

QSizeF PaperSizePoints(const QPageSize& size, QPageLayout::Orientation orientation)
{
    // from the size as defined, not from Qt's rounded conversions
    const QSizeF defined = size.definitionSize();
    QSizeF points;
    switch (size.definitionUnits()) {
    // A4 is defined as 210 x 297 mm, which gives about 595.28 x 841.89 points, where Qt's own
    // conversion gives whole points.
    case QPageSize::Millimeter: points = defined * ToPoints(1, Unit::Millimetres); break;
    case QPageSize::Inch: points = defined * ToPoints(1, Unit::Inches); break;
    case QPageSize::Point: points = defined; break;
    default: {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        points = mm * ToPoints(1, Unit::Millimetres);
    }
    }
    if (orientation == QPageLayout::Landscape)
        points.transpose();
    return points;
}

Document::Document(const QPageSize& pageSize, QPageLayout::Orientation orientation, QString name)
    : paperSize_(pageSize), orientation_(orientation), sizePoints_(PaperSizePoints(pageSize, orientation)),
      name_(std::move(name))
{
}

Page& Document::AddPage()
{
    // The returned reference holds only until the next page is added, which may move the pages.
    pages_.emplace_back();
    return pages_.back();
}

void Document::DropPagesFrom(int count)
{
    // Only shrinks: a count at or above the present number changes nothing, and the fonts stay.
    if (count < int(pages_.size()))
        pages_.resize(count);
}

int Document::FontIndex(const FontSpec& fontSpec)
{
    // Fonts are not removed, so an index already stored in an item stays valid.
    for (size_t i = 0; i < fonts_.size(); ++i) {
        const FontSpec& f = fonts_[i];
        if (f.size == fontSpec.size && f.bold == fontSpec.bold && f.italic == fontSpec.italic && f == fontSpec)
            return int(i);
    }
    fonts_.push_back(fontSpec);
    return int(fonts_.size() - 1);
}

} // namespace report
