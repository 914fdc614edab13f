// Bands of a report: header and footer on every page, detail once per record, summary once after
// the last record. Height, visibility and the elements' geometry may be changed by the band's events.
#pragma once

#include "report/Elements.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

class Report;

enum class BandKind { Header, Detail, Footer, Summary };

class Band {
public:
    Band(Report& report, BandKind kind);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind Kind() const { return kind_; }
    Report& OwnerReport() const { return report_; }
    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    double Height() const;  // report units
    void SetHeight(double value);
    double HeightPoints() const { return height_; }
    void SetHeightPoints(double points) { height_ = qMax(0.0, points); }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    Label* AddLabel(const QString& name);
    DBText* AddDBText(const QString& name);
    Line* AddLine(const QString& name);
    Image* AddImage(const QString& name);
    SystemVariable* AddSystemVariable(const QString& name);
    Variable* AddVariable(const QString& name);

    const std::vector<std::unique_ptr<Element>>& Elements() const { return elements_; }
    Element* FindElement(const QString& name) const;  // case-insensitive

    // Items of the band's visible elements, and the height it takes: its own height, grown to
    // hold stretching word-wrapped texts.
    double Layout(Document* document, std::vector<PageItem>& items) const;

    // Events, fired on the thread that prints. Before-print may change what prints and the band's
    // height; after-print runs once the band has its place on a page.
    std::function<void()> BeforePrint;
    std::function<void()> AfterPrint;

private:
    template <class T> T* Add(const QString& name);

    Report& report_;
    BandKind kind_;
    QString name_;
    double height_ = 0;  // points
    bool visible_ = true;
    std::vector<std::unique_ptr<Element>> elements_;
};

} // namespace report
