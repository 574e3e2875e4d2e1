/*
 * Drives SplashFade's opacity steps by hand and checks the TSplashForm that runs them on its
 * fade-in and fade-out timers. Fading in takes 12 ticks (Show at 20, ten steps, then StartFadeOut
 * at 235). Fading out takes 37 ticks (22 holds, one jump to 255, 13 steps of 18, then Hide).
 */
#include "app/SplashUnit.h"
#include "shading/ShadeUnit.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

using qlr::SplashFade;
using qlr::TSplashForm;

TEST(SplashFade, FadesInShowsAndHandsOverAtOpacity235)
{
    SplashFade f;
    EXPECT_EQ(f.tickIn(), SplashFade::Event::Show);
    EXPECT_EQ(f.opacity(), 20);
    // After Show at 20 the opacity first reaches 56, then rises by 18 on each tick.
    const int rising[] = {56, 74, 92, 110, 128, 146, 164, 182, 200, 218};
    for (int expected : rising) {
        EXPECT_EQ(f.tickIn(), SplashFade::Event::None);
        EXPECT_EQ(f.opacity(), expected);
    }
    // The twelfth tick reaches 235, moves the counter to -20 and asks for the fade-out.
    EXPECT_EQ(f.tickIn(), SplashFade::Event::StartFadeOut);
    EXPECT_EQ(f.opacity(), 235);
    EXPECT_EQ(f.counter(), -20);
}

TEST(SplashFade, HoldsFor22TicksThenFadesOutAndResets)
{
    SplashFade f;
    // Runs the fade-in to its end so that tickOut starts from the hand-over state.
    while (f.tickIn() != SplashFade::Event::StartFadeOut) {
    }
    for (int i = 0; i < 22; ++i) {
        ASSERT_EQ(f.tickOut(), SplashFade::Event::None) << i;
        ASSERT_EQ(f.opacity(), 235) << i;
    }
    EXPECT_EQ(f.tickOut(), SplashFade::Event::None);
    EXPECT_EQ(f.opacity(), 255);  // counter 3
    int last = 255;
    SplashFade::Event e;
    int ticks = 0;
    // Each tick lowers the opacity by 18, from 255 down to 21, over 13 ticks. The following tick
    // returns Hide.
    while ((e = f.tickOut()) == SplashFade::Event::None) {
        EXPECT_EQ(f.opacity(), last - 18);
        last = f.opacity();
        ++ticks;
    }
    EXPECT_EQ(e, SplashFade::Event::Hide);
    EXPECT_EQ(last, 21);  // the last visible step; the next would be below 20
    EXPECT_EQ(ticks, 13);
    // Hide resets the state: opacity 255 and counter 0, ready for another run.
    EXPECT_EQ(f.opacity(), 255);
    EXPECT_EQ(f.counter(), 0);
}

TEST(SplashForm, ShowsVersionAndRunsItsTimersToTheEnd)
{
    TSplashForm splash(nullptr, QString(), QColor(0, 64, 128));
    splash.StartFadeIn();
    EXPECT_EQ(splash.VersionLabel->text(), "Version: 5.0.8");
    EXPECT_TRUE(splash.FadeInTimer->isActive());
    EXPECT_EQ(splash.FadeInTimer->interval(), 40);
    // The first tick shows the window. 11 more finish the fade-in and switch from the fade-in
    // timer to the fade-out timer.
    splash.FadeInTimerTimer();
    EXPECT_TRUE(splash.isVisible());
    for (int i = 0; i < 11; ++i)
        splash.FadeInTimerTimer();
    EXPECT_FALSE(splash.FadeInTimer->isActive());
    EXPECT_TRUE(splash.FadeOutTimer->isActive());
    // 37 ticks = 22 holds + 1 jump to 255 + 13 steps + 1 Hide.
    for (int i = 0; i < 37; ++i)
        splash.FadeOutTimerTimer();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.fading());
    // The product name is drawn on the bar-title colour lightened by 12.
    EXPECT_EQ(splash.ProductLabel->palette().color(QPalette::Window), QColor(12, 76, 140));
}

TEST(SplashForm, TitleStripIsShadedTopToBottomInTheBarTitleColour)
{
    const QColor back(69, 85, 105);
    TSplashForm splash(nullptr, QString(), back);
    splash.StartFadeIn();
    splash.FadeInTimerTimer();
    // One fade-in tick shows the window, so grab has something to capture.
    const QImage shot = splash.grab().toImage();
    // The strip lies inside the one-pixel frame, 22 pixels high.
    QImage expected(shot.width() - 2, 22, QImage::Format_RGB32);
    QPainter p(&expected);
    qlr::ShadePaintBox(p, expected.size(), QStringLiteral("ShadeTopToBottom"), 0, back);
    p.end();
    const int x = expected.width() / 2;
    // Compares the middle column of the strip row by row. Each point is offset by one pixel in
    // both directions for the frame.
    for (int y = 0; y < expected.height(); ++y)
        EXPECT_EQ(shot.pixelColor(x + 1, y + 1), expected.pixelColor(x, y)) << "row " << y;
}
