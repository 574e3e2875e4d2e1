#pragma once
#include <QDate>
#include <QObject>

class QLabel;
class QMainWindow;
class QProgressBar;
class QTimer;

namespace qlr {

class ElidedLabel;

// The main window's status bar: messages in panel 0, cleared by
// StatusBarTimer five seconds later; the date and time in panel 1, kept by
// UpdateDayTimeTimer every second, which also notices midnight; and the
// progress bar that lies over the bar while long work runs.
class TStatusBarClock : public QObject {
    Q_OBJECT
public:
    explicit TStatusBarClock(QMainWindow& window);

    // A text in status panel 0, cleared five seconds later.
    void ShowStatusMessage(const QString& text);
    QString statusText(int panel) const;
    QProgressBar* progressBar() const { return ProgressBar; }
    // Today's date as the clock last saw it.
    QDate rememberedDate() const { return rememberedDate_; }
    // The progress bar inside the status bar: top 1, left 200, 230 pixels
    // narrower than the window. Done again whenever the window is resized.
    void PlaceProgressBar();

    void UpdateDayTimeTimerTimer();
    void StatusBarTimerTimer();

    QTimer* UpdateDayTimeTimer = nullptr;  // started by the settling phase
    QTimer* StatusBarTimer = nullptr;

signals:
    // The date changed while the program ran (midnight): the calendar redraws.
    void dayChanged(QDate today);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& window_;
    ElidedLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QDate rememberedDate_;
};

}  // namespace qlr
