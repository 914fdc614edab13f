/*
 * Owns a band's elements in the order they were added, and lays them out into page items. Sizes
 * are kept in points and converted to the report's units at the accessors.
 */
#include "report/Band.h"

#include "report/Report.h"

namespace report {

Band::Band(Report& report, BandKind kind) : report_(report), kind_(kind) {}

double Band::Height() const { return FromPoints(height_, report_.Units()); }
void Band::SetHeight(double value) { height_ = qMax(0.0, ToPoints(value, report_.Units())); }

template <class T> T* Band::Add(const QString& name)
{
    auto element = std::make_unique<T>(*this, name);
    // The element lives on the heap, so this pointer stays valid when the vector grows; the band
    // keeps ownership.
    T* raw = element.get();
    elements_.push_back(std::move(element));
    return raw;
}

Label* Band::AddLabel(const QString& name) { return Add<Label>(name); }
DBText* Band::AddDBText(const QString& name) { return Add<DBText>(name); }
Line* Band::AddLine(const QString& name) { return Add<Line>(name); }
Image* Band::AddImage(const QString& name) { return Add<Image>(name); }
SystemVariable* Band::AddSystemVariable(const QString& name) { return Add<SystemVariable>(name); }
Variable* Band::AddVariable(const QString& name) { return Add<Variable>(name); }

Element* Band::FindElement(const QString& name) const
{
    for (const auto& element : elements_)
        if (element->Name().compare(name, Qt::CaseInsensitive) == 0)
            return element.get();
    return nullptr;
}

double Band::Layout(Document* document, std::vector<PageItem>& items) const
{
    double height = height_;
    ElementOutput out;
    out.document = document;
    for (const auto& element : elements_) {
        if (!element->Visible())
            continue;
        out.requiredHeight = 0;
        element->Layout(out);
        // The band never gets lower than its set height: with 20 points set and elements needing 0
        // and 35, the result is 35.
        height = qMax(height, out.requiredHeight);
    }
    // Replaces whatever the caller's vector held; with a null document the result is the height
    // alone.
    items = std::move(out.items);
    return height;
}

} // namespace report
