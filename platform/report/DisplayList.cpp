#include "report/DisplayList.h"

#include "report/Units.h"

namespace report {

Document::Document(const QPageSize& pageSize, QPageLayout::Orientation orientation, QString name)
    : paperSize_(pageSize), orientation_(orientation), name_(std::move(name))
{
    const QSizeF mm = pageSize.size(QPageSize::Millimeter);
    QSizeF points(MmToPoints(mm.width()), MmToPoints(mm.height()));
    if (orientation == QPageLayout::Landscape)
        points.transpose();
    sizePoints_ = points;
}

Page& Document::AddPage()
{
    pages_.emplace_back();
    return pages_.back();
}

void Document::DropPagesFrom(int count)
{
    if (count < int(pages_.size()))
        pages_.resize(count);
}

int Document::FontIndex(const FontSpec& spec)
{
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == spec)
            return int(i);
    fonts_.push_back(spec);
    return int(fonts_.size() - 1);
}

} // namespace report
