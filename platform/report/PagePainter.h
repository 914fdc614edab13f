// Draws one page of a document on any QPainter (viewer, printer, PDF); the background is left alone.
#pragma once

#include "report/DisplayList.h"

#include <QFont>
#include <vector>

class QPainter;
class QPaintDevice;

namespace report {

class PagePainter {
public:
    // `logicalDpi`: the resolution the painter's device reports; the painter must already map one
    // logical unit to one point (see PointScale).
    PagePainter(const Document& document, double logicalDpi);

    void Paint(QPainter& painter, int pageIndex) const;

    // Scale from points to the device's pixels.
    static double PointScale(const QPaintDevice& device);

private:
    const Document& document_;
    std::vector<QFont> fonts_;
};

} // namespace report
