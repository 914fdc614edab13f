/*
 * Paints the 16 by 16 pixel icons of the marking buttons at run time, so no image resource is
 * needed. The functions at the end only pick which of the two boxes carries a tick, and Caixas
 * hands the strokes to Desenha, which supplies the transparent pixmap and the painter.
 */
#include "lookup/GlifosPesquisa.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

QIcon Desenha(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

// Two small boxes one above the other, each checked or not.
QIcon Caixas(bool upper, bool lower)
{
    return Desenha(16, [&](QPainter& p) {
        // The tops 1 and 9 put the outlines at 1.5 to 7.5 and 9.5 to 15.5, so both fit the 16
        // pixels; the half offsets centre the thin pen on a pixel row.
        auto box = [&](int top, bool checked) {
            p.setPen(QPen(QColor(0, 0, 128), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, top + 0.5, 6, 6));
            if (checked) {
                p.setPen(QPen(QColor(0, 128, 0), 1.6));
                p.drawPolyline(QPolygonF({QPointF(2.5, top + 3.5), QPointF(4, top + 5.5), QPointF(7, top + 1.5)}));
            }
            p.setPen(QPen(QColor(64, 64, 64), 1));
            p.drawLine(QPointF(10, top + 3.5), QPointF(15, top + 3.5));
        };
        box(1, upper);
        box(9, lower);
    });
}

} // namespace

QIcon GlifoSelecionarTodos() { return Caixas(true, true); }
QIcon GlifoDesmarcarTodos() { return Caixas(false, false); }
QIcon GlifoInverterSelecao() { return Caixas(true, false); }
