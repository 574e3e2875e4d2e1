#include "app/StatusBarClock.h"

#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "ui/ElidedLabel.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace qlr {

TStatusBarClock::TStatusBarClock(QMainWindow& window) : QObject(&window), window_(window)
{
    rememberedDate_ = Today();
    QStatusBar* bar = window.statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // Messages may carry the user's text (a link, a search text): cut to the panel, never
    // widening the window.
    statusPanel0_ = new ElidedLabel(bar);
    statusPanel0_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel1_ = new QLabel(bar);
    bar->addWidget(statusPanel0_, 1);
    bar->addWidget(statusPanel1_);
    // The progress bar sits over the status bar, shown only while busy.
    ProgressBar = new QProgressBar(bar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();

    UpdateDayTimeTimer = new QTimer(this);
    UpdateDayTimeTimer->setInterval(1000);
    StatusBarTimer = new QTimer(this);
    StatusBarTimer->setInterval(5000);
    StatusBarTimer->setSingleShot(true);
    connect(UpdateDayTimeTimer, &QTimer::timeout, this, &TStatusBarClock::UpdateDayTimeTimerTimer);
    connect(StatusBarTimer, &QTimer::timeout, this, &TStatusBarClock::StatusBarTimerTimer);
    window.installEventFilter(this);
}

void TStatusBarClock::PlaceProgressBar()
{
    const int h = window_.statusBar()->height();
    ProgressBar->setGeometry(200, 1, std::max(0, window_.width() - 230), std::max(0, h - 2));
    // At most the window less 200 pixels: a bound, not a minimum, so the window can narrow.
    statusPanel0_->setMaximumWidth(std::max(0, window_.width() - 200));
}

bool TStatusBarClock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Resize)
        PlaceProgressBar();
    return QObject::eventFilter(watched, event);
}

void TStatusBarClock::UpdateDayTimeTimerTimer()
{
    const QDateTime now = Now();
    if (now.date() != rememberedDate_) {
        rememberedDate_ = now.date();
        emit dayChanged(rememberedDate_);
    }
    statusPanel1_->setText(DateTimeText(now));
}

void TStatusBarClock::ShowStatusMessage(const QString& text)
{
    statusPanel0_->setText(text);
    StatusBarTimer->start();
}

void TStatusBarClock::StatusBarTimerTimer()
{
    StatusBarTimer->stop();
    statusPanel0_->clear();
}

QString TStatusBarClock::statusText(int panel) const
{
    return panel == 0 ? statusPanel0_->text() : statusPanel1_->text();
}

}  // namespace qlr
