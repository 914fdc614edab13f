// The screen device: a scrolling page viewer that shows the generated pages of a report one at
// a time at a zoom, with page navigation, a status text and printing of the report it shows.
#pragma once

#include "report/Report.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <memory>

namespace report {

enum class ZoomSetting { WholePage, PageWidth, Percentage };

class Viewer : public QAbstractScrollArea, public ScreenDevice {
    Q_OBJECT
public:
    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    // Attaches the viewer as the report's screen device; Report::Print with the device "Screen"
    // then generates into it.
    Report* GetReport() const { return report_; }
    void SetReport(Report* report);
    std::shared_ptr<const Document> Pages() const { return pages_; }

    // Navigation; page numbers outside the report go to the nearest page. Every call notifies
    // PageChanged with the page shown, also when it stays the same.
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int absolutePageNo);
    int AbsolutePageNo() const { return page_; }  // 0 while there are no pages
    int PageCount() const;

    ZoomSetting Zoom() const { return zoom_; }
    void SetZoomSetting(ZoomSetting zoom);
    int ZoomPercentage() const { return percentage_; }
    void SetZoomPercentage(int percentage);  // also switches the setting to Percentage
    double PixelsPerPoint() const { return scale_; }

    QString Status() const { return status_; }

    // Prints the report shown (the report's print dialog setting applies).
    void Print();

    // The scrolling area, measured as the page-navigation keys need it: the range is the whole
    // content height (the position runs from 0 to range - client height).
    int VertPosition() const;
    void SetVertPosition(int position);  // clamped by the scroll bar
    int VertRange() const;
    int HorzPosition() const;
    void SetHorzPosition(int position);
    int HorzRange() const;
    int LineIncrement() const;
    void SetLineIncrement(int pixels);
    int ClientHeight() const;
    int ClientWidth() const;

    int DeadSpace() const { return deadSpace_; }
    void SetDeadSpace(int pixels);
    QColor PageColor() const { return pageColor_; }
    void SetPageColor(const QColor& color);
    QColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(const QColor& color);

    // ScreenDevice
    void GenerationStarted() override;
    void PageGenerated(int pageCount) override;
    void ReceivePages(std::shared_ptr<const Document> pages, bool cancelled) override;
    void ReportDestroyed() override;

signals:
    void PageChanged(int absolutePageNo);
    void StatusChanged(const QString& status);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetStatus(const QString& status);
    void ShowPage(int page);
    void UpdateLayout();
    QString PageStatus() const;

    Report* report_ = nullptr;
    std::shared_ptr<const Document> pages_;
    bool cancelled_ = false;
    int page_ = 0;
    ZoomSetting zoom_ = ZoomSetting::PageWidth;
    int percentage_ = 100;
    double scale_ = 1;
    int deadSpace_ = 30;
    QColor pageColor_ = Qt::white;
    QColor background_;
    QString status_;
    ReportTexts texts_;  // the report's, as of its last run
};

} // namespace report
