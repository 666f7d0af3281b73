// Draws the tab bar icons, the launch picture, the refresh frames and the artwork of the mission
// detail, the publishing and the messages screens. Usage: quillora-art <resources folder>
#include "MessageArt.h"
#include "MissionDetailArt.h"
#include "Picture.h"
#include "PublishingArt.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

const QColor kGrey("#8c88a0");
const QColor kAccent("#a16dda");

using Glyph = std::function<void(QPainter&)>;

// A tab icon: 30 x 30 points, drawn with a round 2-point line in `colour`.
void drawIcon(const QString& path, const QColor& colour, const Glyph& glyph)
{
    drawPicture(path, 30, 30, [&](QPainter& p) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        glyph(p);
    });
}

void home(QPainter& p)
{
    QPainterPath roof;
    roof.moveTo(4, 14);
    roof.lineTo(15, 5);
    roof.lineTo(26, 14);
    p.drawPath(roof);
    p.drawRect(QRectF(7, 13, 16, 12));
    p.drawRect(QRectF(13, 18, 4, 7));
}

void tasks(QPainter& p)
{
    p.drawRoundedRect(QRectF(6, 4, 18, 22), 2, 2);
    for (int y : {10, 15, 20})
        p.drawLine(QPointF(10, y), QPointF(20, y));
}

void news(QPainter& p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4, 6, 22, 15), 4, 4);
    p.drawPath(bubble);
    p.drawLine(QPointF(10, 21), QPointF(8, 26));
    p.drawLine(QPointF(8, 26), QPointF(15, 21));
}

void centre(QPainter& p)
{
    p.drawEllipse(QRectF(10, 4, 10, 10));
    QPainterPath body;
    body.moveTo(5, 26);
    body.cubicTo(5, 16, 25, 16, 25, 26);
    p.drawPath(body);
}

// The launch picture, drawn at the window's own scale (375 x 667 points, one pixel a point): the
// size it is shown at, so that no more pixels are decoded at start-up than the window shows.
void launchPicture(const QString& path)
{
    QImage image(375, 667, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 667);
    g.setColorAt(0, kAccent);
    g.setColorAt(1, QColor("#6f45b0"));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont title("WenQuanYi Micro Hei");
    title.setPixelSize(48);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 230, 375, 70), Qt::AlignCenter, "Quillora");
    QFont sub = title;
    sub.setPixelSize(20);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(0, 300, 375, 40), Qt::AlignCenter, QString::fromUtf8("企业版 · 连接企业与大学生"));
    p.end();
    image.save(path);
}

// The 30 frames of the busy mark of the refresh header and footer: an arc that turns once
// over the frames, 30 x 30 points.
void refreshFrames(const QString& dir)
{
    constexpr int kFrames = 30;
    for (int i = 0; i < kFrames; ++i) {
        QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree, anticlockwise: turn clockwise.
        const int start = 90 * 16 - i * (360 * 16 / kFrames);
        p.drawArc(QRectF(4, 4, 22, 22), start, -270 * 16);
        p.end();
        image.save(dir + QString::asprintf("/refresh_%03d.png", i + 1));
    }
}

// The face of the payment-password screens' buttons: the wallet yellow, 300 x 40 points.
void yellow(const QString& path)
{
    QImage image(600, 80, QImage::Format_RGB32);
    image.fill(QColor("#ffd401"));
    image.setDevicePixelRatio(2);
    image.save(path);
}

// The small marks of the mission lists and the takers' rows.
void missionListArt(const QString& dir)
{
    const QColor grey("#8c88a0");
    drawPicture(dir + "/address@2x.png", 10, 14, [&](QPainter& p) {
        QPainterPath pin;
        pin.moveTo(5, 13.5);
        pin.cubicTo(1, 8.5, 0.5, 6.5, 0.5, 5);
        pin.arcTo(QRectF(0.5, 0.5, 9, 9), 180, -180);
        pin.cubicTo(9.5, 6.5, 9, 8.5, 5, 13.5);
        p.fillPath(pin, grey);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(5, 5), 1.8, 1.8);
    });
    drawPicture(dir + "/people@2x.png", 14, 14, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(4, 0.5, 6, 6));
        QPainterPath body;
        body.moveTo(1, 13.5);
        body.cubicTo(1, 6.5, 13, 6.5, 13, 13.5);
        body.closeSubpath();
        p.drawPath(body);
    });
    drawPicture(dir + "/label@2x.png", 20, 30, [&](QPainter& p) {
        QPainterPath ribbon;
        ribbon.moveTo(0, 0);
        ribbon.lineTo(20, 0);
        ribbon.lineTo(20, 30);
        ribbon.lineTo(10, 25);
        ribbon.lineTo(0, 30);
        ribbon.closeSubpath();
        p.fillPath(ribbon, QColor("#ff8a65"));
    });
    drawPicture(dir + "/time@2x.png", 12, 12, [&](QPainter& p) {
        p.setPen(QPen(grey, 1.2));
        p.drawEllipse(QRectF(0.8, 0.8, 10.4, 10.4));
        p.drawLine(QPointF(6, 3), QPointF(6, 6));
        p.drawLine(QPointF(6, 6), QPointF(8.5, 7.5));
    });
    drawPicture(dir + "/money@2x.png", 12, 12, [&](QPainter& p) {
        p.setPen(QPen(grey, 1.2));
        p.drawEllipse(QRectF(0.8, 0.8, 10.4, 10.4));
        p.drawLine(QPointF(4, 3), QPointF(6, 5.5));
        p.drawLine(QPointF(8, 3), QPointF(6, 5.5));
        p.drawLine(QPointF(6, 5.5), QPointF(6, 9.5));
        p.drawLine(QPointF(4, 6), QPointF(8, 6));
        p.drawLine(QPointF(4, 8), QPointF(8, 8));
    });
    drawPicture(dir + "/certification_26@2x.png", 13, 13, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#ffb400"));
        p.drawEllipse(QRectF(0, 0, 13, 13));
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(5.7, 8.7), QPointF(9.5, 4.5)}));
    });
    const auto sexMark = [&](const QString& name, const QColor& colour, bool female) {
        drawPicture(dir + "/" + name + "@2x.png", 12, 12, [&](QPainter& p) {
            p.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
            if (female) {
                p.drawEllipse(QRectF(2.5, 0.8, 7, 7));
                p.drawLine(QPointF(6, 7.8), QPointF(6, 11.5));
                p.drawLine(QPointF(4, 9.8), QPointF(8, 9.8));
            } else {
                p.drawEllipse(QRectF(0.8, 4, 7, 7));
                p.drawLine(QPointF(6.8, 5.2), QPointF(11, 1));
                p.drawLine(QPointF(7.5, 1), QPointF(11, 1));
                p.drawLine(QPointF(11, 1), QPointF(11, 4.5));
            }
        });
    };
    sexMark("female", QColor("#ff90ab"), true);
    sexMark("male", QColor("#99bdf1"), false);
    drawPicture(dir + "/unfinished@2x.png", 27, 27, [&](QPainter& p) {
        p.setPen(QPen(QColor("#c7c7c7"), 1.5));
        p.drawEllipse(QRectF(1, 1, 25, 25));
    });
    drawPicture(dir + "/finished@2x.png", 27, 27, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(0.5, 0.5, 26, 26));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(7.5, 13.5), QPointF(11.5, 17.5), QPointF(19.5, 9.5)}));
    });
}

// ---- The accounts screens' pictures

// The avatar placeholder of the centre, the profile and the takers' rows: a grey head and
// shoulders on a light disc, 70 x 70 points.
void placeholderAvatar(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#e2e2e2"));
    p.drawEllipse(QRectF(0, 0, 70, 70));
    p.setBrush(QColor("#c7c7c7"));
    p.drawEllipse(QRectF(24, 14, 22, 22));
    QPainterPath body;
    body.moveTo(13, 60);
    body.cubicTo(13, 38, 57, 38, 57, 60);
    body.closeSubpath();
    p.drawPath(body);
}

// The row icons of the enterprise centre, 22 x 22 points in the accent colour.
void rowIconPen(QPainter& p)
{
    p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void walletIcon(QPainter& p)
{
    rowIconPen(p);
    p.drawRoundedRect(QRectF(2, 5, 18, 13), 2, 2);
    p.drawLine(QPointF(4, 5), QPointF(15, 2));
    p.drawRoundedRect(QRectF(13, 9.5, 7, 4), 1, 1);
}

void opinionIcon(QPainter& p)
{
    rowIconPen(p);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2, 3, 18, 12), 3, 3);
    p.drawPath(bubble);
    p.drawLine(QPointF(7, 15), QPointF(6, 19));
    p.drawLine(QPointF(6, 19), QPointF(11, 15));
    for (double x : {7.0, 11.0, 15.0})
        p.drawPoint(QPointF(x, 9));
}

void cleanIcon(QPainter& p)
{
    rowIconPen(p);
    p.drawLine(QPointF(3, 5), QPointF(19, 5));
    p.drawLine(QPointF(8, 5), QPointF(9, 2.5));
    p.drawLine(QPointF(9, 2.5), QPointF(13, 2.5));
    p.drawLine(QPointF(13, 2.5), QPointF(14, 5));
    QPainterPath can;
    can.moveTo(5, 5);
    can.lineTo(6.5, 20);
    can.lineTo(15.5, 20);
    can.lineTo(17, 5);
    p.drawPath(can);
    p.drawLine(QPointF(9, 9), QPointF(9.5, 16));
    p.drawLine(QPointF(13, 9), QPointF(12.5, 16));
}

void aboutIcon(QPainter& p)
{
    rowIconPen(p);
    p.drawEllipse(QRectF(2, 2, 18, 18));
    p.drawLine(QPointF(11, 10), QPointF(11, 15.5));
    p.drawPoint(QPointF(11, 6.8));
}

// The tick of the "清理成功" toast: white on the toast's dark box, 37 x 37 points.
void toastTick(QPainter& p)
{
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(8, 19);
    tick.lineTo(15.5, 26.5);
    tick.lineTo(29, 11);
    p.drawPath(tick);
}

// The logo of the about screen: a rounded accent square with a white Q, 90 x 90 points.
void logo(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 90);
    g.setColorAt(0, kAccent);
    g.setColorAt(1, QColor("#6f45b0"));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 90, 90), 12.5, 12.5);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(22, 20, 46, 46));
    p.drawLine(QPointF(52, 56), QPointF(66, 70));
}

// The agreement box of registration, 30 x 30 points: a grey square, or an accent one ticked.
void agreementBox(QPainter& p, bool checked)
{
    const QRectF box(7, 7, 16, 16);
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(box, 3, 3);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(10.5, 15);
        tick.lineTo(13.5, 18);
        tick.lineTo(19.5, 11.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(kGrey, 1.2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 3, 3);
    }
}

void accountPictures(const QString& dir)
{
    drawPicture(dir + "/head_70_@2x.png", 70, 70, placeholderAvatar);
    drawPicture(dir + "/account@2x.png", 22, 22, walletIcon);
    drawPicture(dir + "/opinion@2x.png", 22, 22, opinionIcon);
    drawPicture(dir + "/clean@2x.png", 22, 22, cleanIcon);
    drawPicture(dir + "/about_us@2x.png", 22, 22, aboutIcon);
    drawPicture(dir + "/icon_check(1)@2x.png", 37, 37, toastTick);
    drawPicture(dir + "/1234@2x.png", 90, 90, logo);
    drawPicture(dir + "/check@2x.png", 30, 30, [](QPainter& p) { agreementBox(p, true); });
    drawPicture(dir + "/uncheck@2x.png", 30, 30, [](QPainter& p) { agreementBox(p, false); });
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillora-art <resources folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const std::pair<const char*, Glyph> icons[] = {
        {"tab_home", home}, {"tab_task", tasks}, {"tab_news", news}, {"tab_center", centre}};
    for (const auto& [name, glyph] : icons) {
        drawIcon(dir + "/" + name + "@2x.png", kGrey, glyph);
        drawIcon(dir + "/" + name + "_selected@2x.png", kAccent, glyph);
    }
    launchPicture(dir + "/ffffffffffff.png");
    refreshFrames(dir);
    missionListArt(dir);
    yellow(dir + "/yellow@2x.png");
    accountPictures(dir);
    drawMissionDetailArt(dir);
    drawPublishingArt(dir);
    drawMessageArt(dir);
    return 0;
}
