#pragma once
// Export Entries: the days with entries from one date to another, oldest
// first, each under its date title as printing titles it, written into one
// PDF, HTML, RTF or plain-text file. The dialog is made once and remembers
// its format and folder for the run. The export itself runs on a thread of
// its own while the progress window follows it and can stop it.
#include "print/core/CombinedDays.h"
#include "print/core/DayExport.h"
#include "print/core/DayRange.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qlr {

class Settings;
class TDataModule1;

inline const QString kExportEntriesCaption = QStringLiteral("Export Entries");
inline const QString kExportErrorCaption = QStringLiteral("Export Error");

class TExportEntriesForm : public QDialog {
    Q_OBJECT
public:
    // `settings` (may be null) colours the date boxes' calendars.
    TExportEntriesForm(TDataModule1& data, const Settings* settings, QWidget* parent = nullptr);

    // Called with the range before its entries are read, so that open texts
    // can be saved first; false stops the export (the caller has said why).
    std::function<bool(const DayRange&)> beforeExport;

    // Runs the export on the export's thread (RunExportJob); a test may put
    // itself in between.
    std::function<ExportResult(const ExportJob&, const ExportReport&)> runJob = RunExportJob;

    struct Outcome {
        bool written = false;
        int days = 0;
        QString path;
        QString status;  // for the status bar: what was written, or why nothing was
    };

    // The whole command: the dialog with the month of `displayedMonth`, and on
    // OK the export with its progress. Every failure was shown to the user.
    Outcome Execute(const QDate& displayedMonth);

    // Fills the dialog for a new run: the dates span the month of
    // `displayedMonth`; format and folder stay as last chosen.
    void Prepare(const QDate& displayedMonth);
    DayRange Range() const;
    ExportFormat Format() const;
    // The target file as it will be written: absolute, with the format's extension.
    QString TargetFile() const;

    void OkButtonClick();
    void BrowseButtonClick();
    void FormatComboBoxChange();
    void FileEditChange(const QString& typed);

    QDateEdit* FromDateEdit = nullptr;
    QDateEdit* ToDateEdit = nullptr;
    QComboBox* FormatComboBox = nullptr;
    QLineEdit* FileEdit = nullptr;
    QPushButton* BrowseButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    Outcome runExport();
    void suggestName();
    bool refuse(const QString& text, QWidget* focus);
    void focusForRetyping(QWidget* box);

    TDataModule1& data_;
    QString folder_;             // where a bare file name goes
    bool nameTyped_ = false;     // the user named the file: the dates no longer do
    QString browsedPath_;        // chosen in the file dialog, which asked about replacing it
    std::vector<QString> keys_;  // the days OK found in the range
};

}  // namespace qlr
