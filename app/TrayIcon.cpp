#include "app/TrayIcon.h"

#include "app/Icons.h"
#include "core/ProgramTitle.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace qlr {

TTrayIcon::TTrayIcon(QWidget* mainWindow, std::function<bool()> useTray, QObject* parent)
    : QObject(parent),
      window_(mainWindow),
      useTray_(std::move(useTray)),
      trayAvailable_([] { return QSystemTrayIcon::isSystemTrayAvailable(); })
{
    TrayPopup = new QMenu(mainWindow);
    TrayPopup->setObjectName(QStringLiteral("TrayPopup"));
    ShowJournalAction = TrayPopup->addAction(QStringLiteral("Show Journal"));
    ShowJournalAction->setObjectName(QStringLiteral("ShowJournalAction"));
    TrayPopup->addSeparator();
    ExitAction = TrayPopup->addAction(QStringLiteral("Exit"));
    ExitAction->setObjectName(QStringLiteral("TrayExitAction"));
    connect(ShowJournalAction, &QAction::triggered, this, &TTrayIcon::ShowJournal);
    connect(ExitAction, &QAction::triggered, this, &TTrayIcon::Exit);
}

QSystemTrayIcon* TTrayIcon::icon()
{
    // Made when first shown: asking the desktop for its notification area and
    // drawing the icon wait until the tray is used.
    if (!TrayIcon) {
        TrayIcon = new QSystemTrayIcon(ProgramIcon(), this);
        TrayIcon->setToolTip(kProgramTitle);
        TrayIcon->setContextMenu(TrayPopup);
        connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                ShowJournal();
        });
    }
    return TrayIcon;
}

TTrayIcon::~TTrayIcon()
{
    if (hiding_)
        QApplication::setQuitOnLastWindowClosed(true);
}

bool TTrayIcon::isIconVisible() const
{
    return TrayIcon && TrayIcon->isVisible();
}

void TTrayIcon::MainWindowMinimized()
{
    if (useTray_ && useTray_() && trayAvailable_()) {
        if (!icon()->isVisible())
            TrayIcon->show();
        // The window leaves the taskbar once the minimise has settled.
        QTimer::singleShot(0, this, &TTrayIcon::hideWindow);
        return;
    }
    if (isIconVisible())
        TrayIcon->hide();
}

void TTrayIcon::hideWindow()
{
    if (!window_->isMinimized() || !isIconVisible())
        return;
    hiding_ = true;
    // With the main window hidden, closing some other window (a message box
    // of a timer) must not end the program behind the user's back.
    QApplication::setQuitOnLastWindowClosed(false);
    window_->hide();
}

void TTrayIcon::ShowJournal()
{
    if (hiding_) {
        hiding_ = false;
        QApplication::setQuitOnLastWindowClosed(true);
    }
    // A window minimised from maximised comes back maximised.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void TTrayIcon::Exit()
{
    const bool wasHiding = hiding_;
    if (window_->close()) {
        // A hidden window's close is no last window closing: end the program here.
        if (wasHiding)
            QApplication::quit();
    }
}

}  // namespace qlr
