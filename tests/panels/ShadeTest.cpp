/*
 * Tests the gradient shading helpers: band widths, the depth taken from a tag, saturating
 * lightening, painting a box in each direction, and the widget that repaints with them. Each image
 * is filled first with a sentinel colour, so any pixel the painter leaves alone shows. rowColour
 * and columnColour check that a band is uniform across the box, and L mirrors the lightening the
 * painter is expected to use.
 */
#include "shading/ShadeUnit.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace qlr {
namespace {

const QColor kSentinel(1, 254, 3);  // a colour no shading here produces

QImage paint(QSize size, const QString& hint, int tag, const QColor& base)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(kSentinel);
    QPainter p(&img);
    ShadePaintBox(p, size, hint, tag, base);
    return img;
}

// Adds k to each channel and stops at 255, for example (250, 0, 0) with k = 5 gives (255, 5, 5).
QColor L(const QColor& base, int k)
{
    return QColor(qMin(base.red() + k, 255), qMin(base.green() + k, 255), qMin(base.blue() + k, 255));
}

// Every pixel of a row (or column) has one colour; that colour, or invalid.
QColor rowColour(const QImage& img, int y)
{
    // An invalid QColor means the row is not one colour, and it compares unequal to any valid
    // colour.
    const QColor c = img.pixelColor(0, y);
    for (int x = 1; x < img.width(); ++x)
        if (img.pixelColor(x, y) != c)
            return {};
    return c;
}

QColor columnColour(const QImage& img, int x)
{
    const QColor c = img.pixelColor(x, 0);
    for (int y = 1; y < img.height(); ++y)
        if (img.pixelColor(x, y) != c)
            return {};
    return c;
}

TEST(Shade, BandWidthsAndDepth)
{
    const std::pair<int, int> widths[] = {{1, 101}, {2, 51}, {3, 34}, {4, 26}, {5, 21}, {8, 13},
                                          {10, 11}, {20, 6}, {35, 4}, {40, 3}, {55, 3}};
    // Band n is ShadeBandWidth(n) pixels wide, and the widths fall as n grows, from 101 at 1 to 3
    // from 40 on.
    for (const auto& [n, w] : widths)
        EXPECT_EQ(ShadeBandWidth(n), w) << n;
    const std::pair<int, int> extents[] = {{20, 379}, {35, 449}, {40, 468}, {55, 513}};
    for (const auto& [depth, extent] : extents) {
        int sum = 0;
        for (int n = 1; n <= depth; ++n)
            sum += ShadeBandWidth(n);
        EXPECT_EQ(sum, extent) << depth;
    }
    const std::pair<int, int> depths[] = {{0, 35}, {-3, 35}, {1, 1}, {55, 55}, {56, 35}, {999, 35}};
    // Tags 1 to 55 are used as the depth, and any other tag, 0, a negative one or one above 55,
    // gives 35.
    for (const auto& [tag, depth] : depths)
        EXPECT_EQ(ShadeDepth(tag), depth) << tag;
}

TEST(Shade, LightenColourSaturates)
{
    // Each channel gets its own amount and stops at 255.
    EXPECT_EQ(LightenColour(10, 20, 30, QColor(100, 240, 250)), QColor(110, 255, 255));
    EXPECT_EQ(LightenColour(0, 0, 0, QColor(7, 8, 9)), QColor(7, 8, 9));
}

TEST(Shade, BottomToTopTitleStrips)
{
    const QColor bar(69, 85, 105);
    const QImage strip55 = paint(QSize(300, 41), kShadeBottomToTop, 55, bar);
    // The bottom row keeps the base colour, and each row above it is one step lighter, from L(55)
    // upward.
    EXPECT_EQ(rowColour(strip55, 40), bar);
    for (int y = 39; y >= 0; --y)
        EXPECT_EQ(rowColour(strip55, y), L(bar, 55 - (39 - y))) << y;
    // Only 40 rows lie above the base row, so the top one reaches L(55 - 39) = L(16).
    EXPECT_EQ(rowColour(strip55, 0), L(bar, 16));

    const QColor month(75, 85, 107);
    // Tag 999 falls back to depth 35; with 21 rows above the base the top one is L(35 - 20) =
    // L(15).
    const QImage strip35 = paint(QSize(200, 22), kShadeBottomToTop, 999, month);
    EXPECT_EQ(rowColour(strip35, 21), month);
    for (int y = 20; y >= 0; --y)
        EXPECT_EQ(rowColour(strip35, y), L(month, 35 - (20 - y))) << y;
    EXPECT_EQ(rowColour(strip35, 0), L(month, 15));

    // Taller than the depth: base colour above the lightest line.
    const QImage tall = paint(QSize(10, 60), kShadeBottomToTop, 20, month);
    EXPECT_EQ(rowColour(tall, 59), month);
    // The lightest line, L(20), sits just above the base row, and one step fades away in each row
    // above it.
    EXPECT_EQ(rowColour(tall, 58), L(month, 20));
    EXPECT_EQ(rowColour(tall, 39), L(month, 1));
    for (int y = 0; y <= 38; ++y)
        EXPECT_EQ(rowColour(tall, y), month) << y;
}

TEST(Shade, LeftToRightBandsAndTheEmptyHint)
{
    const QColor base(212, 208, 200);
    for (const QString& hint : {kShadeLeftToRight, QString()}) {
        const QImage img = paint(QSize(400, 5), hint, 20, base);
        int x = 0;
        for (int n = 20; n >= 1; --n) {
            // Columns go from the deepest band at the left, L(20), down to L(1), each band
            // ShadeBandWidth(n) wide.
            for (int i = 0; i < ShadeBandWidth(n); ++i, ++x)
                ASSERT_EQ(columnColour(img, x), L(base, n)) << "n=" << n << " x=" << x;
        }
        // The bands end at the depth-20 extent, 379, and the 21 columns left are base colour.
        EXPECT_EQ(x, 379);
        for (; x < 400; ++x)
            EXPECT_EQ(columnColour(img, x), base) << x;
    }
    // Tag 0 and 56 shade with depth 35: the first band is L(35), 4 pixels wide.
    for (int tag : {0, 56}) {
        const QImage img = paint(QSize(460, 2), kShadeLeftToRight, tag, QColor(10, 10, 10));
        EXPECT_EQ(columnColour(img, 0), L(QColor(10, 10, 10), 35));
        // Columns 0 to 3 are the 4-pixel band of L(35), and L(1) ends at 448, just inside the
        // extent of 449.
        EXPECT_EQ(columnColour(img, 3), L(QColor(10, 10, 10), 35));
        EXPECT_EQ(columnColour(img, 4), L(QColor(10, 10, 10), 34));
        EXPECT_EQ(columnColour(img, 448), L(QColor(10, 10, 10), 1));
        EXPECT_EQ(columnColour(img, 449), QColor(10, 10, 10));
    }
    // Tag 55: the first band is L(55), 3 pixels wide.
    const QImage img55 = paint(QSize(20, 2), kShadeLeftToRight, 55, QColor(10, 10, 10));
    EXPECT_EQ(columnColour(img55, 2), L(QColor(10, 10, 10), 55));
    // Band 55 is 3 pixels wide, columns 0 to 2.
    EXPECT_EQ(columnColour(img55, 3), L(QColor(10, 10, 10), 54));
}

TEST(Shade, RightToLeftAndTopToBottom)
{
    const QColor base(100, 50, 0);
    const QImage rtl = paint(QSize(500, 3), kShadeRightToLeft, 35, base);
    EXPECT_EQ(columnColour(rtl, 499), L(base, 35));
    // Mirrored, the L(35) band covers columns 496 to 499.
    EXPECT_EQ(columnColour(rtl, 496), L(base, 35));
    EXPECT_EQ(columnColour(rtl, 495), L(base, 34));
    EXPECT_EQ(columnColour(rtl, 500 - 449), L(base, 1));
    // The extent of 449 reaches down to column 51, and column 50 is base.
    EXPECT_EQ(columnColour(rtl, 500 - 450), base);
    EXPECT_EQ(columnColour(rtl, 0), base);

    const QImage ttb = paint(QSize(3, 120), kShadeTopToBottom, 4, base);
    // Bands 26, 34, 51 and 101 pixels high; the last one runs past the box.
    EXPECT_EQ(rowColour(ttb, 0), L(base, 4));
    EXPECT_EQ(rowColour(ttb, 25), L(base, 4));
    // The L(4) band fills rows 0 to 25, and L(3) starts at row 26.
    EXPECT_EQ(rowColour(ttb, 26), L(base, 3));
    EXPECT_EQ(rowColour(ttb, 60), L(base, 2));
    EXPECT_EQ(rowColour(ttb, 110), L(base, 2));
    // 26 + 34 + 51 = 111, so L(1) starts at row 111 and is cut off by the bottom of the box.
    EXPECT_EQ(rowColour(ttb, 111), L(base, 1));
    EXPECT_EQ(rowColour(ttb, 119), L(base, 1));
}

TEST(Shade, SaturationUnknownHintsAndCase)
{
    const QImage white = paint(QSize(600, 30), kShadeLeftToRight, 55, Qt::white);
    // White saturates at every step, so the whole box stays white.
    for (int x = 0; x < 600; x += 7)
        EXPECT_EQ(columnColour(white, x), QColor(Qt::white));

    const QImage red250 = paint(QSize(1, 60), kShadeBottomToTop, 10, QColor(250, 0, 0));
    // In a 60-row box at depth 10, row 59 is base and row 58 is the first lightened row.
    EXPECT_EQ(rowColour(red250, 58), QColor(255, 10, 10));  // L(10)
    EXPECT_EQ(rowColour(red250, 53), QColor(255, 5, 5));    // L(5) saturates already
    EXPECT_EQ(rowColour(red250, 52), QColor(254, 4, 4));    // L(4) does not

    for (const QString& hint :
         {QStringLiteral("shadelefttoright"), QStringLiteral("SHADEBOTTOMTOTOP"), QStringLiteral("Gradient")}) {
        // A hint string that matches none of the known hint constants paints nothing, so the
        // sentinel survives everywhere.
        const QImage img = paint(QSize(50, 50), hint, 20, QColor(20, 20, 20));
        for (int y = 0; y < 50; y += 5)
            EXPECT_EQ(rowColour(img, y), kSentinel) << hint.toStdString();
    }
}

TEST(Shade, PaintBoxWidgetRepaintsWithItsHintTagAndColour)
{
    ShadePaintBoxWidget box(kShadeBottomToTop, 55, QColor(69, 85, 105));
    box.resize(120, 41);
    QImage shot = box.grab().toImage();
    // The widget paints as ShadePaintBox does: base colour at the bottom row and L(16) at the top
    // of 41 rows.
    EXPECT_EQ(shot.pixelColor(5, 40), QColor(69, 85, 105));
    EXPECT_EQ(shot.pixelColor(5, 0), L(QColor(69, 85, 105), 16));

    box.setBaseColour(QColor(0, 0, 0));
    box.setTag(0);
    // The setters take effect on the next paint, which grab() forces.
    box.setHint(kShadeTopToBottom);
    shot = box.grab().toImage();
    // Tag 0 gives depth 35, so on black the top row is (35, 35, 35), and band 35, 4 rows high,
    // gives way to L(34) at row 4.
    EXPECT_EQ(shot.pixelColor(5, 0), QColor(35, 35, 35));
    EXPECT_EQ(shot.pixelColor(5, 4), QColor(34, 34, 34));
}

}  // namespace
}  // namespace qlr
