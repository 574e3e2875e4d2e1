#include "app/MainUnit.h"

#include "app/AboutUnit.h"
#include "app/CommandEnabling.h"
#include "app/MainLayout.h"
#include "app/SplashUnit.h"
#include "core/Clock.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace qlr {

TMainForm::TMainForm(MainServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("MainForm"));
    enabler_ = std::make_unique<CommandEnabler>();
    layout_ = new TMainLayout(this, services_.sounds);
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
    if (services_.settings) {
        connect(services_.settings, &Settings::coloursChanged, this, &TMainForm::applyColours);
        connect(services_.settings, &Settings::titleChanged, this, &TMainForm::SetProgramTitle);
        applyColours();
    }
    resize(800, 600);
    move(140, 168);
}

TMainForm::~TMainForm() = default;

void TMainForm::buildMenus()
{
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    ToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));

    ExitAction = new QAction(QStringLiteral("E&xit"), this);
    ExitAction->setObjectName(QStringLiteral("ExitAction"));
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);
    FileMenu->addAction(ExitAction);

    TMainLayout& l = *layout_;
    ViewMenu->addActions({l.ViewCalendarAction, l.ViewDocumentsAction, l.ViewToDoAction, l.ViewSearchResultsAction});
    ViewMenu->addSeparator();
    ViewMenu->addActions({l.MinimizeCalendarAction, l.MinimizeDocumentsAction});
    ViewMenu->addSeparator();
    ViewMenu->addActions({l.ViewToolbarAction, l.ViewEmoticonToolbarAction});
    ViewMenu->addSeparator();
    ViewMenu->addAction(l.StayOnTopAction);
    for (QAction* a : ViewMenu->actions())
        if (!a->isSeparator())
            enabler_->addSuspended(a);

    OptionsAction = new QAction(QStringLiteral("Options"), this);
    OptionsAction->setObjectName(QStringLiteral("OptionsAction"));
    ToolsMenu->addAction(OptionsAction);
    enabler_->addSuspended(OptionsAction);

    AboutAction = new QAction(QStringLiteral("About"), this);
    HelpMenu->addAction(AboutAction);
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
    layout_->setProgramTitle(title);
    SetCaptionSubtitle(subtitle_);
}

void TMainForm::SetCaptionSubtitle(const QString& subtitle)
{
    subtitle_ = subtitle;
    QString shown = subtitle;
    // With a title of the user's own, the product name stays in the caption.
    if (shown.isEmpty() && services_.settings && services_.settings->current().useAltTitle)
        shown = QStringLiteral("Quillary");
    setWindowTitle(shown.isEmpty() ? programTitle_ : programTitle_ + QStringLiteral(": ") + shown);
}

void TMainForm::ReleaseActions()
{
    enabler_->release();
}

void TMainForm::applyColours()
{
    layout_->setColours(services_.settings->colour(ColourKey::BarTitlesBack),
                        services_.settings->colour(ColourKey::BarTitlesFont));
}

bool TMainForm::StartUp()
{
    TDataModule1* data = services_.data;
    if (!data || !data->OpenDatabase())
        return false;
    if (services_.splash && (!services_.settings || services_.settings->current().showSplash))
        services_.splash->StartFadeIn();
    data->CheckReadOnly();
    placeProgressBar();
    if (services_.settings) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize room = screen ? screen->availableSize() : QSize(1024, 768);
        layout_->RestoreViewState(services_.settings->file(), services_.settings->readViewState(), room);
    }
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
    if (services_.settings && services_.data && services_.data->isOpen())
        services_.settings->writeViewState(layout_->CurrentViewState(services_.settings->readViewState()));
    event->accept();
}

}  // namespace qlr
