/*
 * Draws the publishing screens' pictures, each saved through drawPicture as a @2x PNG. The three
 * mission-kind tiles share kindTile, which paints the coloured rounded square and leaves a white
 * brush with no pen for the inner lambda, and person builds the figures in those tiles from a
 * centre and a size. The two delete buttons share cross, and the two steppers come from one
 * factory that differs only in the vertical bar.
 */
#include "PublishingArt.h"

#include "Picture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kAccent("#a16dda");
const QColor kGrey("#c7c7c7");
const QColor kText("#8c88a0");

using Glyph = std::function<void(QPainter&)>;

// The head's diameter is 0.44 of size, with its top half a size above `at`, and the body's base
// lies half a size below. For at (32, 34) and size 30, the head covers y 19 to 32.2, the shoulders
// peak near 37.3, which leaves a gap, and the base lies at 49.
void person(QPainter& p, QPointF at, double size)
{
    p.drawEllipse(QRectF(at.x() - size * 0.22, at.y() - size * 0.5, size * 0.44, size * 0.44));
    QPainterPath body;
    body.moveTo(at.x() - size * 0.4, at.y() + size * 0.5);
    body.cubicTo(at.x() - size * 0.4, at.y() - size * 0.02, at.x() + size * 0.4, at.y() - size * 0.02,
                 at.x() + size * 0.4, at.y() + size * 0.5);
    body.closeSubpath();
    p.drawPath(body);
}

// The inner glyph inherits the white brush and no pen, so it fills in white unless it sets its
// own, as the web tile does.
void kindTile(QPainter& p, const QColor& colour, const Glyph& inner)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0, 0, 64, 64), 14, 14);
    p.setBrush(Qt::white);
    inner(p);
}

// Draws both diagonals of a square of half-width `half` round the centre: for the 17.5-point badge
// the centre is 8.75 and the arms reach from 5.55 to 11.95.
void cross(QPainter& p, QPointF centre, double half, const QColor& colour, double width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(half, -half), centre + QPointF(-half, half));
}

}  // namespace

void drawPublishingArt(const QString& dir)
{
    const QString at2x = QStringLiteral("@2x.png");
    drawPicture(dir + "/a_single_task" + at2x, 64, 64, [](QPainter& p) {
        kindTile(p, kAccent, [](QPainter& q) { person(q, QPointF(32, 34), 30); });
    });
    drawPicture(dir + "/many_tasks" + at2x, 64, 64, [](QPainter& p) {
        kindTile(p, QColor("#7986cb"), [](QPainter& q) {
            person(q, QPointF(19, 38), 20);
            person(q, QPointF(45, 38), 20);
            person(q, QPointF(32, 32), 24);
        });
    });
    drawPicture(dir + "/web_task" + at2x, 64, 64, [](QPainter& p) {
        kindTile(p, QColor("#4db6ac"), [](QPainter& q) {
            q.setBrush(Qt::NoBrush);
            q.setPen(QPen(Qt::white, 2.5));
            const QRectF globe(16, 16, 32, 32);
            q.drawEllipse(globe);
            // The narrow ellipse is the meridian, as tall as the globe. The side lines end just
            // inside the rim, which at y 24 runs from about 18.1 to 45.9.
            q.drawEllipse(QRectF(25, 16, 14, 32));
            q.drawLine(QPointF(16, 32), QPointF(48, 32));
            q.drawLine(QPointF(19, 24), QPointF(45, 24));
            q.drawLine(QPointF(19, 40), QPointF(45, 40));
        });
    });

    // The search button: a magnifier and what it is for.
    drawPicture(dir + "/search" + at2x, 96, 20, [](QPainter& p) {
        p.setPen(QPen(kText, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 9), 5.5, 5.5);
        p.setPen(QPen(kText, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 13), QPointF(16, 17));
        // The size is set in pixels, but the painter is already scaled by 2, so the label comes
        // out 28 pixels high in the image.
        QFont font("WenQuanYi Micro Hei");
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(kText);
        p.drawText(QRectF(22, 0, 74, 20), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8("搜索学校"));
    });

    // The chips' delete badge.
    drawPicture(dir + "/delete2" + at2x, 17.5, 17.5, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#ff5a5f"));
        p.drawEllipse(QRectF(0.5, 0.5, 16.5, 16.5));
        cross(p, QPointF(8.75, 8.75), 3.2, Qt::white, 1.6);
    });

    // A picture's delete button.
    drawPicture(dir + "/delete" + at2x, 23, 23, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        // An alpha of 140 out of 255, about 55% opaque, lets the picture under the button show
        // through.
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawEllipse(QRectF(1, 1, 21, 21));
        cross(p, QPointF(11.5, 11.5), 4.5, Qt::white, 1.8);
    });

    // The add button's picture: a camera.
    drawPicture(dir + "/add_to" + at2x, 30, 24, [](QPainter& p) {
        p.setPen(QPen(kGrey, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath body;
        body.addRoundedRect(QRectF(2, 6, 26, 16), 3, 3);
        p.drawPath(body);
        p.drawLine(QPointF(10, 6), QPointF(12, 2.5));
        p.drawLine(QPointF(12, 2.5), QPointF(18, 2.5));
        p.drawLine(QPointF(18, 2.5), QPointF(20, 6));
        p.drawEllipse(QPointF(15, 14), 4.5, 4.5);
    });

    // The steppers.
    const auto stepper = [](bool plus) {
        // The factory returns a glyph that captures `plus` by value, so each call yields its own
        // drawing. Both are centred on 12.5, the middle of the 25-point canvas, with bars 10
        // points long.
        return [plus](QPainter& p) {
            p.setPen(QPen(kAccent, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(1, 1, 23, 23));
            p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(7.5, 12.5), QPointF(17.5, 12.5));
            if (plus)
                p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 17.5));
        };
    };
    drawPicture(dir + "/minus" + at2x, 25, 25, stepper(false));
    drawPicture(dir + "/add" + at2x, 25, 25, stepper(true));
}
