/*
 * Replays a page's display list on a QPainter in point units. The constructor prepares one device
 * font per document font, in the same order, so a text item's font number indexes both lists.
 * Paint then draws the items in stored order, later ones over earlier ones. The document is held
 * by reference and must outlive the painter.
 */
#include "report/PagePainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace report {

PagePainter::PagePainter(const Document& document, double logicalDpi) : document_(document)
{
    fonts_.reserve(document.Fonts().size());
    // Fonts added to the document after this have no entry, and at() in Paint would throw for
    // them.
    for (const FontSpec& fontSpec : document.Fonts())
        fonts_.push_back(DeviceFont(fontSpec, logicalDpi));
}

double PagePainter::PointScale(const QPaintDevice& device)
{
    // At 96 dpi a point is 96 / 72 = 1.33 pixels.
    return device.logicalDpiX() / 72.0;
}

void PagePainter::Paint(QPainter& painter, int pageIndex) const
{
    const Page& page = document_.PageAt(pageIndex);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Matches no font number, so the first text sets both font and pen.
    int currentFont = -1;
    QColor currentTextColor;
    for (const PageItem& item : page.items) {
        if (const auto* text = std::get_if<TextItem>(&item)) {
            if (text->font != currentFont) {
                currentFont = text->font;
                painter.setFont(fonts_.at(text->font));
                currentTextColor = document_.Fonts().at(text->font).color;
                painter.setPen(currentTextColor);
            }
            painter.drawText(text->rect,
                             int(text->alignment) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                             text->text);
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            QPen pen(line->color);
            pen.setWidthF(line->weight);
            // Ends the line exactly at its end points; Qt's default square cap would add half the
            // weight at each end.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(line->line);
            currentFont = -1;  // the pen changed
        } else if (const auto* image = std::get_if<ImageItem>(&item)) {
            painter.drawImage(image->target, image->image);
        }
    }
    painter.restore();
}

} // namespace report
