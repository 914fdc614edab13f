/*
 * Draws each tool-bar icon with vector shapes on a transparent square pixmap. Glyph sets up the
 * painter and picks one drawing function by kind; these share Page and Arrow for common parts.
 * Positions are fractions of the side s, so a drawing scales with the icon, while thin outlines
 * and the page's text lines use fixed pixel measures. Shapes drawn later cover earlier ones, and
 * each function leaves its pen and brush set, so the next shape must set its own where they
 * differ.
 */
#include "ui/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kPaper(255, 255, 255);
const QColor kOutline(64, 64, 64);

// A sheet with its top right corner cut off by 30% of the width. For Magnifier at size 24 the
// sheet is 13.2 wide, so the cut is 3.96 and runs from (12.12, 1.44) to (16.08, 5.4).
void Page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    const double fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    // Lines start below the cut corner and stay 3 pixels apart at any size, so a larger icon gets
    // more of them. In the same example they fall at y = 7.4, 10.4, 13.4 and 16.4, the limit being
    // 16.72.
    for (double y = r.top() + fold + 2; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

void Magnifier(QPainter& p, double s)
{
    Page(p, QRectF(s * 0.12, s * 0.06, s * 0.55, s * 0.72));
    p.setPen(QPen(kNavy, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    // Partly transparent, so the page's lines show through the lens.
    p.setBrush(QColor(200, 225, 255, 200));
    p.drawEllipse(QPointF(s * 0.55, s * 0.55), s * 0.2, s * 0.2);
    p.drawLine(QPointF(s * 0.7, s * 0.7), QPointF(s * 0.9, s * 0.9));
}

// Drawn back to front: the body covers the foot of the upper sheet, then the lower sheet covers
// the bottom of the body.
void Printer(QPainter& p, double s)
{
    Page(p, QRectF(s * 0.28, s * 0.06, s * 0.44, s * 0.4));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(170, 170, 180));
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.4, s * 0.84, s * 0.34), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(s * 0.26, s * 0.64, s * 0.48, s * 0.28));
    p.setBrush(QColor(0, 170, 0));
    p.drawEllipse(QPointF(s * 0.8, s * 0.5), s * 0.04, s * 0.04);
}

void Arrow(QPainter& p, double s, QPointF from, QPointF to, const QColor& color)
{
    p.setPen(QPen(color, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // d is the unit vector along the shaft and n its perpendicular; the head goes back 0.2 s and
    // out 0.15 s on each side. The two points must differ, or the length divides by zero. From
    // (9.6, 14.4) to (22.08, 14.4) at size 24, the head strokes end at (17.28, 18) and (17.28,
    // 10.8).
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * s * 0.2 + n * s * 0.15);
    p.drawLine(to, to - d * s * 0.2 - n * s * 0.15);
}

void ExportGlyph(QPainter& p, double s)
{
    Page(p, QRectF(s * 0.1, s * 0.06, s * 0.55, s * 0.8));
    // Starts inside the page and ends beyond its right edge; the round cap adds 0.05 s, reaching
    // 0.97 s, still within the pixmap.
    Arrow(p, s, QPointF(s * 0.4, s * 0.6), QPointF(s * 0.92, s * 0.6), QColor(0, 128, 0));
}

void Envelope(QPainter& p, double s)
{
    const QRectF r(s * 0.08, s * 0.22, s * 0.84, s * 0.56);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(255, 250, 220));
    p.drawRect(r);
    // Both flap lines meet 0.05 s below the centre, at (12, 13.2) for size 24.
    p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + s * 0.05));
    p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + s * 0.05));
}

void Door(QPainter& p, double s)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(150, 90, 40));
    p.drawRect(QRectF(s * 0.12, s * 0.08, s * 0.46, s * 0.84));
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QPointF(s * 0.5, s * 0.52), s * 0.04, s * 0.04);
    Arrow(p, s, QPointF(s * 0.45, s * 0.5), QPointF(s * 0.92, s * 0.5), QColor(200, 0, 0));
}

// A navigation glyph: one or two triangles, with a bar for first/last.
void Navigation(QPainter& p, double s, bool forward, bool toEnd)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    const double h = s * 0.56;
    const double top = (s - h) / 2;
    // The triangle points to whichever side of the base the tip lies on, so one lambda serves both
    // directions.
    auto triangle = [&](double tip, double base) {
        QPolygonF t;
        t << QPointF(tip, s / 2) << QPointF(base, top) << QPointF(base, top + h);
        p.drawPolygon(t);
    };
    if (forward) {
        // With a bar, the triangle shifts 0.04 s away from it, leaving a gap of 0.02 s; its length
        // stays 0.4 s. The backward branch mirrors these numbers.
        triangle(toEnd ? s * 0.68 : s * 0.72, toEnd ? s * 0.28 : s * 0.32);
        if (toEnd)
            p.drawRect(QRectF(s * 0.7, top, s * 0.1, h));
    } else {
        triangle(toEnd ? s * 0.32 : s * 0.28, toEnd ? s * 0.72 : s * 0.68);
        if (toEnd)
            p.drawRect(QRectF(s * 0.2, top, s * 0.1, h));
    }
}

void FindGlyph(QPainter& p, double s)
{
    p.setPen(QPen(kNavy, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(200, 225, 255, 200));
    p.drawEllipse(QPointF(s * 0.4, s * 0.4), s * 0.26, s * 0.26);
    // The lens rim crosses the diagonal at about 0.584 s, so the handle's round cap joins it
    // without a gap.
    p.drawLine(QPointF(s * 0.6, s * 0.6), QPointF(s * 0.9, s * 0.9));
}

void DetailsGlyph(QPainter& p, double s)
{
    Page(p, QRectF(s * 0.15, s * 0.06, s * 0.6, s * 0.86));
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawEllipse(QPointF(s * 0.72, s * 0.72), s * 0.2, s * 0.2);
    p.setPen(QPen(Qt::white, s * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.72, s * 0.66), QPointF(s * 0.72, s * 0.82));
    // The round cap turns this point into a dot as wide as the pen, which completes a white "i" on
    // the disc.
    p.drawPoint(QPointF(s * 0.72, s * 0.6));
}

void ChartGlyph(QPainter& p, double s)
{
    p.setPen(QPen(kOutline, 1));
    p.drawLine(QPointF(s * 0.1, s * 0.9), QPointF(s * 0.92, s * 0.9));
    p.drawLine(QPointF(s * 0.1, s * 0.9), QPointF(s * 0.1, s * 0.08));
    const QColor colours[] = {QColor(0, 128, 0), kNavy, QColor(200, 0, 0)};
    const double heights[] = {0.35, 0.7, 0.5};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // The top is 0.9 minus the height, so the bars stand on the axis at 0.9 s. At size 24 the
        // second bar starts at (10.56, 4.8), is 16.8 high and ends at 21.6.
        p.drawRect(QRectF(s * (0.2 + 0.24 * i), s * (0.9 - heights[i]), s * 0.16, s * heights[i]));
    }
}

void SaveGlyph(QPainter& p, double s)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kNavy);
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8), 1.5, 1.5);
    p.setBrush(kPaper);
    // Flush with the top edge of the body, as the grey panel below is with its bottom edge at 0.9
    // s.
    p.drawRect(QRectF(s * 0.24, s * 0.1, s * 0.52, s * 0.32));
    p.setBrush(QColor(170, 170, 180));
    p.drawRect(QRectF(s * 0.28, s * 0.58, s * 0.44, s * 0.32));
}

void FolderGlyph(QPainter& p, double s)
{
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath path;
    path.moveTo(s * 0.06, s * 0.22);
    path.lineTo(s * 0.38, s * 0.22);
    path.lineTo(s * 0.46, s * 0.32);
    path.lineTo(s * 0.94, s * 0.32);
    path.lineTo(s * 0.94, s * 0.84);
    path.lineTo(s * 0.06, s * 0.84);
    path.closeSubpath();
    p.drawPath(path);
}

} // namespace

QIcon Glyph(GlyphKind kind, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // There is no default case: a kind added to GlyphKind without a line here yields a fully
    // transparent icon.
    switch (kind) {
    case GlyphKind::View: Magnifier(p, s); break;
    case GlyphKind::Print: Printer(p, s); break;
    case GlyphKind::Export: ExportGlyph(p, s); break;
    case GlyphKind::Send: Envelope(p, s); break;
    case GlyphKind::Exit: Door(p, s); break;
    case GlyphKind::First: Navigation(p, s, false, true); break;
    case GlyphKind::Prior: Navigation(p, s, false, false); break;
    case GlyphKind::Next: Navigation(p, s, true, false); break;
    case GlyphKind::Last: Navigation(p, s, true, true); break;
    case GlyphKind::Find: FindGlyph(p, s); break;
    case GlyphKind::Details: DetailsGlyph(p, s); break;
    case GlyphKind::Chart: ChartGlyph(p, s); break;
    case GlyphKind::Save: SaveGlyph(p, s); break;
    case GlyphKind::Folder: FolderGlyph(p, s); break;
    }
    // Painting ends before the icon takes the pixmap.
    p.end();
    return QIcon(pixmap);
}
