// Generated pages as display lists: finished texts, lines and pictures placed in points from the
// paper's top left corner, which any device (viewer, printer, PDF) draws without knowing the report.
#pragma once

#include "report/Font.h"

#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <variant>
#include <vector>

namespace report {

// One line of text drawn in `rect` with its horizontal alignment, on the baseline the font gives.
struct TextItem {
    QRectF rect;
    QString text;
    int font = 0;  // index into Document::Fonts()
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct LineItem {
    QLineF line;
    double weight = 1;  // points
    QColor color = Qt::black;
};

// Pictures are shared between pages (Qt's implicit sharing), so a PDF stores a repeated logo once.
struct ImageItem {
    QRectF target;
    QImage image;
};

using PageItem = std::variant<TextItem, LineItem, ImageItem>;

struct Page {
    std::vector<PageItem> items;
};

// Size of the paper in points, turned for landscape.
QSizeF PaperSizePoints(const QPageSize& size, QPageLayout::Orientation orientation);

class Document {
public:
    Document(const QPageSize& pageSize, QPageLayout::Orientation orientation, QString name);

    const QPageSize& PaperSize() const { return paperSize_; }
    QPageLayout::Orientation Orientation() const { return orientation_; }
    QSizeF SizePoints() const { return sizePoints_; }  // oriented
    const QString& Name() const { return name_; }

    int PageCount() const { return int(pages_.size()); }
    const Page& PageAt(int index) const { return pages_.at(index); }
    Page& AddPage();
    Page& LastPage() { return pages_.back(); }
    void DropPagesFrom(int count);

    const std::vector<FontSpec>& Fonts() const { return fonts_; }
    int FontIndex(const FontSpec& fontSpec);  // adds the font on first use

private:
    QPageSize paperSize_;
    QPageLayout::Orientation orientation_;
    QSizeF sizePoints_;
    QString name_;
    std::vector<Page> pages_;
    std::vector<FontSpec> fonts_;
};

} // namespace report
