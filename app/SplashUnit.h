#pragma once
#include <QWidget>

class QLabel;
class QTimer;

namespace qlr {

class ShadePaintBoxWidget;

// The splash window's opacity schedule (0 transparent .. 255 opaque), one
// step per 40 ms tick: a fade-in, a hold, and a fade-out.
class SplashFade {
public:
    enum class Event { None, Show, StartFadeOut, Hide };

    Event tickIn();   // one tick of the fade-in timer
    Event tickOut();  // one tick of the fade-out timer
    int opacity() const { return opacity_; }
    int counter() const { return counter_; }

private:
    int counter_ = 0;
    int opacity_ = 255;
};

// A borderless window with the picture, the product name, the version and a
// shaded title strip that fades in over the main window and out again.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    TSplashForm(QWidget* mainWindow, const QString& splashFile, QColor barTitleBack);

    void StartFadeIn();
    bool fading() const;
    const SplashFade& fade() const { return fade_; }

    // The timers' ticks; public so that tests can drive them.
    void FadeInTimerTimer();
    void FadeOutTimerTimer();

    ShadePaintBoxWidget* TitlePaintBox = nullptr;  // the title strip
    QLabel* VersionLabel = nullptr;
    QLabel* ProductLabel = nullptr;
    QTimer* FadeInTimer = nullptr;
    QTimer* FadeOutTimer = nullptr;

private:
    void applyOpacity();
    void focusMainWindow();

    QWidget* mainWindow_;
    SplashFade fade_;
};

}  // namespace qlr
