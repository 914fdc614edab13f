/*
 * Shows the pages of a generated report one at a time in a scrolled, zoomed viewport. The attached
 * report delivers them through ReceivePages; navigation then goes through ShowPage, which bounds
 * the number, repaints and sends the signals. UpdateLayout turns zoom, viewport size and dead
 * space into scale_ and the scroll ranges, and paintEvent draws from these, so a change to any of
 * them needs a new layout first. Viewer and report point at each other, and either one clears the
 * other's pointer when it goes.
 */
#include "report/Viewer.h"

#include "report/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

namespace report {

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    background_ = palette().color(QPalette::Dark);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // page width must not depend on it
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    // Qt no longer clears the viewport before painting, so paintEvent has to fill the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

Viewer::~Viewer()
{
    // The report may have been given another screen since; that one must stay attached.
    if (report_ && report_->Screen() == this)
        report_->SetScreenDevice(nullptr);
}

void Viewer::SetReport(Report* report)
{
    if (report_ == report)
        return;
    // SetScreenDevice calls back into ReportDestroyed, which sets report_ to null, so the new
    // report is stored only afterwards.
    if (report_ && report_->Screen() == this)
        report_->SetScreenDevice(nullptr);
    report_ = report;
    if (report_) {
        report_->SetScreenDevice(this);
        texts_ = report_->Texts();
    }
}

void Viewer::ReportDestroyed()
{
    // The pages are shared and stay on show; navigation goes on working, while Print does nothing
    // without a report.
    report_ = nullptr;
}

int Viewer::PageCount() const { return pages_ ? pages_->PageCount() : 0; }

void Viewer::FirstPage() { ShowPage(1); }
void Viewer::PriorPage() { ShowPage(page_ - 1); }
void Viewer::NextPage() { ShowPage(page_ + 1); }
void Viewer::LastPage() { ShowPage(PageCount()); }
void Viewer::GotoPage(int absolutePageNo) { ShowPage(absolutePageNo); }

void Viewer::ShowPage(int page)
{
    if (PageCount() == 0)
        return;
    page = qBound(1, page, PageCount());
    // Only a real change scrolls to the top and repaints. PriorPage on page 1 asks for 0, is
    // bounded to 1 and just notifies again.
    if (page != page_) {
        page_ = page;
        verticalScrollBar()->setValue(0);
        viewport()->update();
    }
    SetStatus(PageStatus());
    emit PageChanged(page_);
}

QString Viewer::PageStatus() const
{
    if (PageCount() == 0)
        return QString();
    // A cancelled run keeps its partial pages, and the status says so: "Generation cancelled -
    // Page 2 of 5" with the default texts.
    const QString status = texts_.pageOfCount.arg(page_).arg(PageCount());
    return cancelled_ ? texts_.cancelled + QStringLiteral(" - ") + status : status;
}

void Viewer::SetStatus(const QString& status)
{
    if (status == status_)
        return;
    status_ = status;
    emit StatusChanged(status_);
}

void Viewer::SetZoomSetting(ZoomSetting zoom)
{
    zoom_ = zoom;
    UpdateLayout();
    viewport()->update();
}

void Viewer::SetZoomPercentage(int percentage)
{
    // Stored before the setting is switched, because SetZoomSetting computes the scale from it at
    // once.
    percentage_ = qBound(1, percentage, 1000);
    SetZoomSetting(ZoomSetting::Percentage);
}

void Viewer::Print()
{
    if (report_)
        report_->PrintPages();
}

int Viewer::VertPosition() const { return verticalScrollBar()->value(); }
void Viewer::SetVertPosition(int position) { verticalScrollBar()->setValue(position); }
// The scroll maximum is the content height less the viewport height, so adding the latter gives
// the content back: 600 + 400 = 1000. Content that fits entirely gives the viewport height
// instead.
int Viewer::VertRange() const { return verticalScrollBar()->maximum() + viewport()->height(); }
int Viewer::HorzPosition() const { return horizontalScrollBar()->value(); }
void Viewer::SetHorzPosition(int position) { horizontalScrollBar()->setValue(position); }
int Viewer::HorzRange() const { return horizontalScrollBar()->maximum() + viewport()->width(); }
int Viewer::LineIncrement() const { return verticalScrollBar()->singleStep(); }
void Viewer::SetLineIncrement(int pixels)
{
    verticalScrollBar()->setSingleStep(pixels);
    horizontalScrollBar()->setSingleStep(pixels);
}
int Viewer::ClientHeight() const { return viewport()->height(); }
int Viewer::ClientWidth() const { return viewport()->width(); }

void Viewer::SetDeadSpace(int pixels)
{
    deadSpace_ = qMax(0, pixels);
    UpdateLayout();
    viewport()->update();
}

void Viewer::SetPageColor(const QColor& color)
{
    pageColor_ = color;
    viewport()->update();
}

void Viewer::SetBackgroundColor(const QColor& color)
{
    background_ = color;
    viewport()->update();
}

void Viewer::GenerationStarted()
{
    if (report_)
        texts_ = report_->Texts();  // the pages keep the texts of the run that made them
    SetStatus(texts_.generating);
}

void Viewer::PageGenerated(int pageCount)
{
    SetStatus(texts_.generatingPage.arg(pageCount));
}

void Viewer::ReceivePages(std::shared_ptr<const Document> pages, bool cancelled)
{
    pages_ = std::move(pages);
    cancelled_ = cancelled;
    // No page is current now, so ShowPage(1) below sees a change and scrolls to the top even if
    // page 1 was shown before.
    page_ = 0;
    UpdateLayout();
    viewport()->update();
    if (PageCount() > 0)
        ShowPage(1);
    else
        SetStatus(cancelled ? texts_.cancelled : QString());
}

void Viewer::UpdateLayout()
{
    // Without pages a fixed size stands in, so the scale and scroll ranges stay defined.
    const QSizeF pagePoints = pages_ ? pages_->SizePoints() : QSizeF(595.276, 841.89);
    // At least one pixel, so a viewport smaller than its dead space cannot give a zero or negative
    // scale.
    const double availableWidth = qMax(1, viewport()->width() - 2 * deadSpace_);
    const double availableHeight = qMax(1, viewport()->height() - 2 * deadSpace_);
    switch (zoom_) {
    case ZoomSetting::PageWidth: scale_ = availableWidth / pagePoints.width(); break;
    case ZoomSetting::WholePage:
        scale_ = qMin(availableWidth / pagePoints.width(), availableHeight / pagePoints.height());
        break;
    // Points are 1/72 inch, so 100 percent on a 96 dpi screen gives 96 / 72, about 1.33 pixels per
    // point.
    case ZoomSetting::Percentage: scale_ = percentage_ / 100.0 * logicalDpiX() / 72.0; break;
    }
    // Rounded up so that the last partial pixel of the page can still be scrolled into view.
    const int contentWidth = qCeil(pagePoints.width() * scale_) + 2 * deadSpace_;
    const int contentHeight = qCeil(pagePoints.height() * scale_) + 2 * deadSpace_;
    horizontalScrollBar()->setRange(0, qMax(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void Viewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The two fitting zooms depend on the viewport size, and the scroll ranges do at any zoom.
    UpdateLayout();
}

void Viewer::scrollContentsBy(int, int)
{
    // Nothing is shifted here: paintEvent reads the scroll bars and draws the page at its new
    // place.
    viewport()->update();
}

void Viewer::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), background_);
    if (!pages_ || page_ < 1 || page_ > pages_->PageCount())
        return;
    const QSizeF pagePoints = pages_->SizePoints();
    // Scrolling moves the page up and left: with dead space 30 and position 100, its top lies at
    // -70.
    const QRectF pageRect(deadSpace_ - horizontalScrollBar()->value(), deadSpace_ - verticalScrollBar()->value(),
                          pagePoints.width() * scale_, pagePoints.height() * scale_);
    // Drawn before the page, which covers all but a 3-pixel edge at the right and bottom.
    painter.fillRect(pageRect.translated(3, 3), palette().color(QPalette::Shadow));
    painter.fillRect(pageRect, pageColor_);
    painter.translate(pageRect.topLeft());
    painter.scale(scale_, scale_);
    // Set after the translation and scaling, so the clip is in page points and keeps drawing
    // within the paper.
    painter.setClipRect(QRectF(QPointF(0, 0), pagePoints));
    // page_ counts from 1, the painter's index from 0.
    PagePainter(*pages_, viewport()->logicalDpiY()).Paint(painter, page_ - 1);
}

} // namespace report
