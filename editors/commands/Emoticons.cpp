/*
 * Draws a fixed set of small pictures with QPainter and inserts them into a rich-text editor as
 * embedded images. Small drawing helpers (face, eyes, mouths, heart, star) each set their own pen
 * and brush and paint on a 100 x 100 grid. The kPictures table pairs each display name with a
 * painter function, and its position in that table is the emoticon index used everywhere else.
 * EmoticonImage scales that grid onto a transparent image; InsertEmoticon hands that image and its
 * resource name to InsertPicture, which registers the image with the document before inserting it.
 */
#include "editors/commands/Emoticons.h"

#include "editors/commands/TextCommands.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace qlr {
namespace {

// Every picture is drawn on a 100 x 100 grid.
const QColor kInk(70, 40, 0);

// Paints the round yellow background every face starts with, so face pictures call it first and
// draw their features over it. The gradient's centre sits up and to the left of the disc's centre
// at (50, 50), which puts the light colour there.
void Face(QPainter& p, const QColor& light = QColor(255, 236, 110), const QColor& dark = QColor(240, 170, 20))
{
    QRadialGradient g(QPointF(38, 34), 70);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 95, 0), 4));
    p.drawEllipse(QRectF(5, 5, 90, 90));
}

// Sets its own pen and brush because the painter keeps whatever the previous helper left. Each eye
// is 12 wide and 18 tall, placed to either side of the centre line x = 50.
void Eyes(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QRectF(29, 27, 12, 18));
    p.drawEllipse(QRectF(59, 27, 12, 18));
}

// Sets no brush, so that open paths such as mouths and brows come out as lines and are never
// filled. Round caps and joins soften the line ends.
void Stroke(QPainter& p, const QPainterPath& path, qreal width = 6)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// A single quadratic Bezier from a to b, bent toward the control point.
QPainterPath Curve(QPointF a, QPointF control, QPointF b)
{
    QPainterPath path(a);
    path.quadTo(control, b);
    return path;
}

// The control point lies below both ends (84 against 62), so the curve bows downward into a smile.
void Smile(QPainter& p)
{
    Stroke(p, Curve({28, 62}, {50, 84}, {72, 62}));
}
// The control point lies above both ends (58 against 76), so the curve bows upward into a frown.
void Frown(QPainter& p)
{
    Stroke(p, Curve({30, 76}, {50, 58}, {70, 76}));
}

// Fills a flat-topped mouth shape first, then paints either a tongue or a strip of teeth on top of
// it, so the order of the two steps matters.
void OpenMouth(QPainter& p, bool tongue = false)
{
    QPainterPath m(QPointF(26, 58));
    m.lineTo(74, 58);
    m.quadTo(72, 88, 50, 88);
    m.quadTo(28, 88, 26, 58);
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(140, 30, 20));
    p.drawPath(m);
    if (tongue) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 110, 120));
        p.drawEllipse(QRectF(38, 72, 24, 15));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(30, 60, 40, 7));
    }
}

// Happy eyes put the control point above the ends (y 28 against 42), giving upward arcs; otherwise
// it lies below (44 against 36), giving drooping lids.
void ClosedEyes(QPainter& p, bool happy)
{
    if (happy) {
        Stroke(p, Curve({28, 42}, {35, 28}, {42, 42}), 5);
        Stroke(p, Curve({58, 42}, {65, 28}, {72, 42}), 5);
    } else {
        Stroke(p, Curve({28, 36}, {35, 44}, {42, 36}), 5);
        Stroke(p, Curve({58, 36}, {65, 44}, {72, 36}), 5);
    }
}

void Cheeks(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 120, 110, 170));
    p.drawEllipse(QRectF(14, 52, 16, 10));
    p.drawEllipse(QRectF(70, 52, 16, 10));
}

// The outline starts and ends at the bottom tip (50, 88) and meets the top notch at (50, 30). A
// broken heart adds a white zigzag from that notch, drawn after the fill so that it stays visible.
void Heart(QPainter& p, const QColor& colour, bool broken)
{
    QPainterPath h(QPointF(50, 88));
    h.cubicTo(10, 60, 4, 36, 18, 22);
    h.cubicTo(30, 10, 46, 16, 50, 30);
    h.cubicTo(54, 16, 70, 10, 82, 22);
    h.cubicTo(96, 36, 90, 60, 50, 88);
    p.setPen(QPen(colour.darker(160), 4));
    p.setBrush(colour);
    p.drawPath(h);
    if (broken) {
        QPainterPath crack(QPointF(50, 30));
        crack.lineTo(42, 48);
        crack.lineTo(56, 58);
        crack.lineTo(46, 74);
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(crack);
    }
}

// Builds 2 x points vertices, alternating between the outer and inner radius, each pi / points
// apart, starting straight up at -pi/2. For example, with points = 5, the outer radius 46 and the
// centre (50, 54), there are 10 vertices 36 degrees apart, and the first is (50, 8).
QPolygonF Star(QPointF centre, qreal outer, qreal inner, int points)
{
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / points;
        const qreal r = i % 2 ? inner : outer;
        poly << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    return poly;
}

using Painter = void (*)(QPainter&);

// One table entry: the name returned by EmoticonName and the function that draws the picture.
struct Picture {
    const char* name;
    Painter paint;
};

// The position in this table is the emoticon index, so moving an entry changes both its resource
// name and which button shows it.
const std::array<Picture, kEmoticonCount> kPictures{{
    {"Smile",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         Smile(p);
     }},
    {"Grin",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         OpenMouth(p);
     }},
    {"Wink",
     [](QPainter& p) {
         Face(p);
         // Only the left eye is drawn as a filled ellipse; the right eye is a downward-bowing
         // stroke, which makes the wink.
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         p.drawEllipse(QRectF(29, 27, 12, 18));
         Stroke(p, Curve({56, 38}, {65, 30}, {74, 38}), 5);
         Smile(p);
     }},
    {"Sad",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         Frown(p);
     }},
    {"Crying",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         Frown(p);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(80, 170, 255));
         // The tear starts under the left eye and runs out through two mirrored cubic curves to a
         // rounded bottom at y = 70.
         QPainterPath tear(QPointF(30, 48));
         tear.cubicTo(22, 62, 24, 70, 30, 70);
         tear.cubicTo(36, 70, 38, 62, 30, 48);
         p.drawPath(tear);
     }},
    {"Angry",
     [](QPainter& p) {
         Face(p, QColor(255, 150, 110), QColor(220, 50, 30));
         Eyes(p);
         QPainterPath brows(QPointF(24, 22));
         brows.lineTo(44, 30);
         brows.moveTo(76, 22);
         brows.lineTo(56, 30);
         Stroke(p, brows, 5);
         Frown(p);
     }},
    {"Surprised",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         p.setPen(QPen(kInk, 4));
         p.setBrush(QColor(140, 30, 20));
         p.drawEllipse(QRectF(40, 58, 20, 24));
     }},
    {"Tongue",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         OpenMouth(p, true);
     }},
    {"Cool",
     [](QPainter& p) {
         Face(p);
         p.setPen(QPen(QColor(20, 20, 20), 4));
         p.setBrush(QColor(30, 30, 40));
         p.drawRoundedRect(QRectF(20, 28, 26, 18), 6, 6);
         p.drawRoundedRect(QRectF(54, 28, 26, 18), 6, 6);
         p.drawLine(QPointF(46, 34), QPointF(54, 34));
         p.drawLine(QPointF(20, 34), QPointF(9, 30));
         p.drawLine(QPointF(80, 34), QPointF(91, 30));
         Smile(p);
     }},
    {"Kiss",
     [](QPainter& p) {
         Face(p);
         ClosedEyes(p, false);
         p.setPen(QPen(QColor(170, 20, 40), 4));
         p.setBrush(QColor(230, 40, 70));
         p.drawEllipse(QRectF(40, 62, 20, 16));
     }},
    {"Laugh",
     [](QPainter& p) {
         Face(p);
         ClosedEyes(p, true);
         OpenMouth(p);
     }},
    {"Confused",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         QPainterPath m(QPointF(28, 70));
         m.quadTo(39, 60, 50, 70);
         m.quadTo(61, 80, 72, 70);
         Stroke(p, m);
     }},
    {"Neutral",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         QPainterPath m(QPointF(32, 68));
         m.lineTo(68, 68);
         Stroke(p, m);
     }},
    {"Sleepy",
     [](QPainter& p) {
         Face(p);
         ClosedEyes(p, false);
         p.setPen(QPen(kInk, 4));
         p.setBrush(QColor(140, 30, 20));
         p.drawEllipse(QRectF(44, 64, 12, 12));
         QPainterPath z(QPointF(70, 4));
         z.lineTo(86, 4);
         z.lineTo(70, 20);
         z.lineTo(86, 20);
         p.setPen(QPen(QColor(40, 80, 200), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.setBrush(Qt::NoBrush);
         p.drawPath(z);
     }},
    {"Blush",
     [](QPainter& p) {
         Face(p);
         Eyes(p);
         Cheeks(p);
         Smile(p);
     }},
    {"Heart", [](QPainter& p) { Heart(p, QColor(230, 30, 60), false); }},
    {"Broken Heart", [](QPainter& p) { Heart(p, QColor(200, 30, 60), true); }},
    {"Star",
     [](QPainter& p) {
         p.setPen(QPen(QColor(190, 130, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.setBrush(QColor(255, 210, 40));
         p.drawPolygon(Star({50, 54}, 46, 20, 5));
     }},
    {"Sun",
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 160, 20));
         p.drawPolygon(Star({50, 50}, 48, 30, 12));
         p.setPen(QPen(QColor(230, 130, 0), 3));
         p.setBrush(QColor(255, 220, 60));
         p.drawEllipse(QRectF(24, 24, 52, 52));
     }},
    {"Moon",
     [](QPainter& p) {
         // The bite is a second ellipse offset up and to the right; subtracting it from the disc
         // leaves the crescent.
         QPainterPath disc;
         disc.addEllipse(QRectF(10, 8, 80, 80));
         QPainterPath bite;
         bite.addEllipse(QRectF(34, 0, 72, 72));
         p.setPen(QPen(QColor(170, 150, 40), 4));
         p.setBrush(QColor(250, 235, 130));
         p.drawPath(disc.subtracted(bite));
     }},
    {"Coffee",
     [](QPainter& p) {
         // The handle ring is drawn first. The white cup body drawn over it then covers the inner
         // part of the ring.
         p.setPen(QPen(QColor(90, 50, 20), 4));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(62, 44, 26, 24));
         p.setBrush(Qt::white);
         QPainterPath cup(QPointF(16, 36));
         cup.lineTo(72, 36);
         cup.lineTo(66, 86);
         cup.lineTo(22, 86);
         cup.closeSubpath();
         p.drawPath(cup);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(110, 60, 25));
         p.drawRect(QRectF(19, 38, 50, 8));
         QPainterPath steam(QPointF(34, 28));
         steam.cubicTo(26, 20, 42, 14, 34, 4);
         steam.moveTo(52, 28);
         steam.cubicTo(44, 20, 60, 14, 52, 4);
         p.setPen(QPen(QColor(150, 150, 150), 4, Qt::SolidLine, Qt::RoundCap));
         p.setBrush(Qt::NoBrush);
         p.drawPath(steam);
     }},
    {"Flower",
     [](QPainter& p) {
         p.setPen(QPen(QColor(200, 60, 140), 3));
         p.setBrush(QColor(250, 130, 200));
         // Each of the 6 petals is drawn upright around the origin after translating to the centre
         // and turning by i x 60 degrees. save and restore undo the transform, so each turn starts
         // again from the unrotated grid.
         for (int i = 0; i < 6; ++i) {
             p.save();
             p.translate(50, 50);
             p.rotate(i * 60);
             p.drawEllipse(QRectF(-13, -46, 26, 38));
             p.restore();
         }
         p.setPen(QPen(QColor(200, 130, 0), 3));
         p.setBrush(QColor(255, 210, 40));
         p.drawEllipse(QRectF(36, 36, 28, 28));
     }},
}};

}  // namespace

// Returns an empty string for any index outside the table.
QString EmoticonName(int index)
{
    if (index < 0 || index >= kEmoticonCount)
        return {};
    return QString::fromLatin1(kPictures[std::size_t(index)].name);
}

// Draws at twice the shown size: with kEmoticonSize 18, side is 36 and the scale is 0.36, which
// maps the 100 grid onto 36 pixels. The fill with transparent pixels keeps the area outside the
// shapes clear on any background. Out-of-range indices give a null image.
QImage EmoticonImage(int index)
{
    if (index < 0 || index >= kEmoticonCount)
        return {};
    const int side = kEmoticonSize * 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 100.0, side / 100.0);
    kPictures[std::size_t(index)].paint(p);
    return image;
}

// Numbers from 1 and pads to two digits: index 0 gives "emoticon:01" and index 9 gives
// "emoticon:10".
QString EmoticonResourceName(int index)
{
    return QStringLiteral("emoticon:%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// Passes the shown size for both sides, so the 36-pixel image appears at 18 x 18 in the text.
void InsertEmoticon(QTextEdit* edit, int index)
{
    if (!edit || index < 0 || index >= kEmoticonCount)
        return;
    InsertPicture(edit, EmoticonImage(index), EmoticonResourceName(index), kEmoticonSize, kEmoticonSize);
}

}  // namespace qlr
