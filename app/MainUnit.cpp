#include "app/MainUnit.h"

#include "app/AboutUnit.h"
#include "app/SplashUnit.h"
#include "core/Clock.h"
#include "storage/DatabaseUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace qlr {

TMainForm::TMainForm(MainServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("MainForm"));
    SetProgramTitle(QStringLiteral("Quillary"));
    rememberedDate_ = Today();

    auto makeTimer = [this](int interval, bool singleShot) {
        auto* t = new QTimer(this);
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        return t;
    };
    // The settling phase runs once the event loop has shown the window.
    StartupTimer = makeTimer(0, true);
    UpdateDayTimeTimer = makeTimer(1000, false);
    StatusBarTimer = makeTimer(5000, true);
    AutoUpdateTimer = makeTimer(3000, true);
    connect(StartupTimer, &QTimer::timeout, this, &TMainForm::StartupTimerTimer);
    connect(UpdateDayTimeTimer, &QTimer::timeout, this, &TMainForm::UpdateDayTimeTimerTimer);
    connect(StatusBarTimer, &QTimer::timeout, this, &TMainForm::StatusBarTimerTimer);

    buildMenus();
    buildStatusBar();
    resize(800, 600);
    move(140, 168);
}

TMainForm::~TMainForm() = default;

void TMainForm::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    ExitAction = file->addAction(QStringLiteral("E&xit"));
    ExitAction->setObjectName(QStringLiteral("ExitAction"));
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    AboutAction = help->addAction(QStringLiteral("About"));
    AboutAction->setObjectName(QStringLiteral("AboutAction"));
    connect(AboutAction, &QAction::triggered, this, [this] {
        if (services_.about)
            services_.about->exec();
    });
}

void TMainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    statusPanel0_ = new QLabel(bar);
    statusPanel1_ = new QLabel(bar);
    bar->addWidget(statusPanel0_);
    bar->addWidget(statusPanel1_, 1);
    // The progress bar sits over the status bar, shown only while busy.
    ProgressBar = new QProgressBar(bar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
}

void TMainForm::placeProgressBar()
{
    const int h = statusBar()->height();
    ProgressBar->setGeometry(200, 1, std::max(0, width() - 230), std::max(0, h - 2));
    statusPanel0_->setFixedWidth(std::max(0, width() - 200));
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeProgressBar();
}

void TMainForm::SetProgramTitle(const QString& title)
{
    programTitle_ = title;
    setWindowTitle(title);
}

bool TMainForm::StartUp()
{
    TDataModule1* data = services_.data;
    if (!data || !data->OpenDatabase())
        return false;
    if (services_.showSplash && services_.splash)
        services_.splash->StartFadeIn();
    data->CheckReadOnly();
    placeProgressBar();
    return true;
}

void TMainForm::StartupTimerTimer()
{
    StartupTimer->stop();
    UpdateDayTimeTimer->start();
    UpdateDayTimeTimerTimer();
    emit settled();
}

void TMainForm::UpdateDayTimeTimerTimer()
{
    const QDateTime now = Now();
    if (now.date() != rememberedDate_) {
        rememberedDate_ = now.date();
        emit dayChanged(rememberedDate_);
    }
    statusPanel1_->setText(QLocale().toString(now, QLocale::ShortFormat));
}

void TMainForm::ShowStatusMessage(const QString& text)
{
    statusPanel0_->setText(text);
    StatusBarTimer->start();
}

void TMainForm::StatusBarTimerTimer()
{
    StatusBarTimer->stop();
    statusPanel0_->clear();
}

QString TMainForm::statusText(int panel) const
{
    return panel == 0 ? statusPanel0_->text() : statusPanel1_->text();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    UpdateDayTimeTimer->stop();
    event->accept();
}

}  // namespace qlr
