// Printable elements of a band: labels, database texts, lines, images, system variables and
// variables. Geometry is read and written in the report's units and kept in points.
#pragma once

#include "report/DisplayList.h"
#include "report/Font.h"
#include "toolkit/Variant.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

class Band;
class DataPipeline;
class Report;

enum class Align { Left, Center, Right };

// What an element contributes to one printing of its band: items placed relative to the band's
// top left corner, and the height the band needs for it when it stretches.
struct ElementOutput {
    Document* document = nullptr;  // null while only measuring
    std::vector<PageItem> items;
    double requiredHeight = 0;     // points; 0 when the element does not stretch its band
};

class Element {
public:
    Element(Band& band, QString name);
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const QString& Name() const { return name_; }
    Band& OwnerBand() const { return band_; }
    Report& OwnerReport() const;

    // In the report's units.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double value);
    void SetTop(double value);
    void SetWidth(double value);
    void SetHeight(double value);
    void SetBounds(double left, double top, double width, double height);
    QRectF BoundsPoints() const { return bounds_; }
    void SetBoundsPoints(const QRectF& bounds) { bounds_ = bounds; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    virtual void Layout(ElementOutput& out) const = 0;

protected:
    double ToPoints(double value) const;
    double FromPoints(double points) const;

private:
    Band& band_;
    QString name_;
    QRectF bounds_;
    bool visible_ = true;
    int tag_ = 0;
};

// Elements that print a text in one font.
class TextElement : public Element {
public:
    using Element::Element;

    const FontSpec& Font() const { return font_; }
    FontSpec& Font() { return font_; }
    void SetFont(const FontSpec& font) { font_ = font; }
    Align Alignment() const { return alignment_; }
    void SetAlignment(Align alignment) { alignment_ = alignment; }
    // Auto size: the element is as wide as its text, keeping the edge its alignment names.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    // Word wrap breaks the text into lines of the element's width; with stretch on, the band
    // grows to hold every line.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on) { wordWrap_ = on; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on) { stretch_ = on; }

    // What the element prints now (for page variables: on the page being generated).
    virtual QString Text() const = 0;

    void Layout(ElementOutput& out) const override;

protected:
    // Whether a single-line text wider than the element is cut to its box, as data of unknown
    // length must be so that it does not run into the next column.
    virtual bool ClipsToWidth() const { return false; }

private:
    FontSpec font_;
    Align alignment_ = Align::Left;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    bool stretch_ = false;
};

class Label : public TextElement {
public:
    using TextElement::TextElement;
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    QString Text() const override { return caption_; }

private:
    QString caption_;
};

// Text of a display format applied to a value: numbers with toolkit::FormatFloat, dates with
// toolkit::FormatDateTime, under the process format settings; without a format the standard text.
QString FormatValue(const toolkit::Variant& value, const QString& displayFormat);

// A field of a pipeline: the report's own pipeline unless the element names another one.
class DBText : public TextElement {
public:
    using TextElement::TextElement;
    DataPipeline* Pipeline() const;  // the named one, or the report's
    void SetPipeline(DataPipeline* pipeline) { pipeline_ = pipeline; }
    const QString& DataField() const { return field_; }
    void SetDataField(const QString& field) { field_ = field; }
    const QString& DisplayFormat() const { return format_; }
    void SetDisplayFormat(const QString& format) { format_ = format; }
    QString Text() const override;

protected:
    bool ClipsToWidth() const override { return true; }

private:
    DataPipeline* pipeline_ = nullptr;
    QString field_;
    QString format_;
};

enum class SystemVariableKind { PrintDateTime, PageNumber, PageCount, PageNumberOfCount };

class SystemVariable : public TextElement {
public:
    using TextElement::TextElement;
    SystemVariableKind Kind() const { return kind_; }
    void SetKind(SystemVariableKind kind) { kind_ = kind; }
    // Date-time format of PrintDateTime ("dd/mm/yyyy hh:nn"); empty = short date and time.
    const QString& DisplayFormat() const { return format_; }
    void SetDisplayFormat(const QString& format) { format_ = format; }
    QString Text() const override;

private:
    SystemVariableKind kind_ = SystemVariableKind::PrintDateTime;
    QString format_;
};

// A value set from code (typically in a band's before-print event).
class Variable : public TextElement {
public:
    using TextElement::TextElement;
    const toolkit::Variant& Value() const { return value_; }
    void SetValue(const toolkit::Variant& value) { value_ = value; }
    const QString& DisplayFormat() const { return format_; }
    void SetDisplayFormat(const QString& format) { format_ = format; }
    QString Text() const override { return FormatValue(value_, format_); }

private:
    toolkit::Variant value_;
    QString format_;
};

enum class LinePosition { Top, Bottom, Left, Right };

// A rule along one edge of the element's box, drawn inside the box.
class Line : public Element {
public:
    using Element::Element;
    LinePosition Position() const { return position_; }
    void SetPosition(LinePosition position) { position_ = position; }
    double Weight() const { return weight_; }  // points
    void SetWeight(double points) { weight_ = points; }
    QColor Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }
    void Layout(ElementOutput& out) const override;

private:
    LinePosition position_ = LinePosition::Top;
    double weight_ = 0.75;
    QColor color_ = Qt::black;
};

class Image : public Element {
public:
    using Element::Element;
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture) { picture_ = picture; }
    void ClearPicture() { picture_ = QImage(); }
    // Stretch: scaled to the box (keeping its proportions when MaintainAspectRatio); otherwise
    // at its own size. Center: centred in the box instead of at its top left corner.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on) { stretch_ = on; }
    bool Center() const { return center_; }
    void SetCenter(bool on) { center_ = on; }
    bool MaintainAspectRatio() const { return keepAspect_; }
    void SetMaintainAspectRatio(bool on) { keepAspect_ = on; }
    void Layout(ElementOutput& out) const override;

private:
    QImage picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool keepAspect_ = false;
};

} // namespace report
