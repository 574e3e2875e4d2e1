/*
 * Shows long storage work as a wait cursor and a progress bar. Nested begin/end pairs are counted,
 * so only the outermost pair changes either one.
 */
#include "app/BusyIndicator.h"

#include <QApplication>
#include <QProgressBar>

#include <algorithm>

namespace qlr {

TBusyIndicator::TBusyIndicator(QProgressBar* bar) : bar_(bar) {}

TBusyIndicator::~TBusyIndicator()
{
    while (depth_ > 0)
        end();
}

void TBusyIndicator::begin()
{
    if (depth_++ > 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (bar_) {
        bar_->setRange(0, 0);  // moving until the first figures come
        bar_->show();
        bar_->raise();
    }
    sincePump_.invalidate();
    pump();
}

void TBusyIndicator::progress(qint64 done, qint64 total)
{
    // A repaint every few hundredths of a second is plenty, and cheap.
    if (sincePump_.isValid() && sincePump_.elapsed() < 40)
        return;
    if (bar_ && total > 0) {
        bar_->setRange(0, 1000);
        // Progress is in thousandths. For example, 250 of 1000 done gives 250.
        bar_->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
    }
    pump();
}

void TBusyIndicator::end()
{
    // An end without a matching begin is ignored.
    if (depth_ == 0 || --depth_ > 0)
        return;
    if (bar_)
        bar_->hide();
    QApplication::restoreOverrideCursor();
}

void TBusyIndicator::pump()
{
    sincePump_.start();
    // Repaints and handles timers without delivering user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace qlr
