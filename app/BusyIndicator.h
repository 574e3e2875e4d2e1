#pragma once
#include "storage/BusyWork.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressBar;

namespace qlr {

// Long storage work as the main window shows it: the hourglass cursor, the
// progress bar over the status bar, and the window kept painted. Input
// waits until the work is done, so nothing reaches the journal meanwhile.
class TBusyIndicator final : public BusyWork {
public:
    explicit TBusyIndicator(QProgressBar* bar);
    ~TBusyIndicator() override;
    void begin() override;
    void progress(qint64 done, qint64 total) override;
    void end() override;

private:
    void pump();
    QPointer<QProgressBar> bar_;
    int depth_ = 0;
    QElapsedTimer sincePump_;
};

}  // namespace qlr
