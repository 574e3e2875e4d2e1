/*
 * Shows a frameless splash window over the main window that fades in, holds and fades out, driven
 * by two timers ticking every 40 ms. SplashFade does the timing alone: each tick of the active
 * timer advances its counter and yields an opacity out of 255. At turning points it also yields an
 * event that tells the form to show, switch timers or hide. TSplashForm builds the picture and
 * labels and applies each opacity to its window.
 */
#include "app/SplashUnit.h"

#include "app/Pictures.h"
#include "core/ProgramTitle.h"
#include "shading/ShadeUnit.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace qlr {

SplashFade::Event SplashFade::tickIn()
{
    ++counter_;
    // The first tick shows the window at 20; later ticks give counter*18 + 20, so tick 11 gives
    // 218, and at tick 12 the test 216 < 215 fails and the opacity jumps to 235.
    if (counter_ == 1) {
        opacity_ = 20;
        return Event::Show;
    }
    if (counter_ * 18 < 215) {
        opacity_ = counter_ * 18 + 20;
        return Event::None;
    }
    opacity_ = 235;
    // Starting at -20 makes the hold: tickOut keeps 235 from -19 through 2, which is 22 ticks,
    // about 0.9 s at 40 ms.
    counter_ = -20;
    return Event::StartFadeOut;
}

SplashFade::Event SplashFade::tickOut()
{
    ++counter_;
    if (counter_ <= 2) {
        opacity_ = 235;
        return Event::None;
    }
    // From counter 3 the opacity falls by 18 per tick from 255; at counter 17 it would be 3, which
    // is under 20, so the window hides.
    opacity_ = 255 - (counter_ - 3) * 18;
    if (opacity_ < 20) {
        opacity_ = 255;
        // Resetting lets a later fade-in start again at tick 1.
        counter_ = 0;
        return Event::Hide;
    }
    return Event::None;
}

TSplashForm::TSplashForm(QWidget* mainWindow, const QString& splashFile, QColor barTitleBack)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    TitlePaintBox = new ShadePaintBoxWidget(kShadeTopToBottom, 0, barTitleBack, this);
    TitlePaintBox->setObjectName(QStringLiteral("TitlePaintBox"));
    TitlePaintBox->setFixedHeight(22);
    layout->addWidget(TitlePaintBox);
    auto* picture = new QLabel(this);
    picture->setPixmap(SplashPicture(splashFile, QSize(380, 240)));
    layout->addWidget(picture);

    ProductLabel = new QLabel(kProgramTitle, this);
    QFont f = ProductLabel->font();
    f.setPointSize(20);
    f.setBold(true);
    ProductLabel->setFont(f);
    ProductLabel->setAlignment(Qt::AlignCenter);
    ProductLabel->setAutoFillBackground(true);
    VersionLabel = new QLabel(this);
    VersionLabel->setAlignment(Qt::AlignCenter);
    VersionLabel->setAutoFillBackground(true);
    QPalette pal = ProductLabel->palette();
    pal.setColor(QPalette::Window, LightenColour(12, 12, 12, barTitleBack));
    pal.setColor(QPalette::WindowText, Qt::white);
    ProductLabel->setPalette(pal);
    VersionLabel->setPalette(pal);
    layout->addWidget(ProductLabel);
    layout->addWidget(VersionLabel);

    FadeInTimer = new QTimer(this);
    FadeInTimer->setInterval(40);
    FadeOutTimer = new QTimer(this);
    FadeOutTimer->setInterval(40);
    connect(FadeInTimer, &QTimer::timeout, this, &TSplashForm::FadeInTimerTimer);
    connect(FadeOutTimer, &QTimer::timeout, this, &TSplashForm::FadeOutTimerTimer);
}

void TSplashForm::StartFadeIn()
{
    VersionLabel->setText(QStringLiteral("Version: 5.0.8"));
    FadeInTimer->start();
}

bool TSplashForm::fading() const
{
    return FadeInTimer->isActive() || FadeOutTimer->isActive();
}

void TSplashForm::focusMainWindow()
{
    // Each tick gives activation back to the main window while it is visible.
    if (mainWindow_ && mainWindow_->isVisible())
        mainWindow_->activateWindow();
}

void TSplashForm::applyOpacity()
{
    setWindowOpacity(fade_.opacity() / 255.0);
}

void TSplashForm::FadeInTimerTimer()
{
    focusMainWindow();
    const SplashFade::Event e = fade_.tickIn();
    // The opacity is set before show, so the window first appears at 20 rather than fully opaque.
    applyOpacity();
    if (e == SplashFade::Event::Show) {
        if (mainWindow_) {
            // adjustSize runs first so that rect() has the laid-out size; the move then centres
            // the splash over the main window's centre.
            adjustSize();
            move(mainWindow_->geometry().center() - rect().center());
        }
        show();
    } else if (e == SplashFade::Event::StartFadeOut) {
        FadeInTimer->stop();
        FadeOutTimer->start();
    }
}

void TSplashForm::FadeOutTimerTimer()
{
    focusMainWindow();
    const SplashFade::Event e = fade_.tickOut();
    if (e == SplashFade::Event::Hide) {
        // The window is hidden before applyOpacity resets it to full, so no fully opaque frame is
        // ever shown.
        hide();
        FadeOutTimer->stop();
    }
    applyOpacity();
}

}  // namespace qlr
