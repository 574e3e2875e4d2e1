#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qlr {

// "Restore From Backup...": the backups of the backup folder, newest first,
// with their date, time, size and number of entries and documents, and a
// Browse button for any other file. Works by keyboard alone: the newest
// backup is selected, Enter restores it, Esc cancels.
class TRestoreBackupForm : public QDialog {
    Q_OBJECT
public:
    explicit TRestoreBackupForm(QWidget* parent = nullptr);

    // Lists the backups of `folder`; the newest is selected.
    void Fill(const QString& folder);
    // The file to restore once accepted.
    QString chosen() const { return chosen_; }
    // Shows the dialog; the chosen file, or empty when cancelled.
    QString Execute(const QString& folder);

    void RestoreButtonClick();
    void BrowseButtonClick();

    QLabel* FolderLabel = nullptr;
    QTreeWidget* BackupList = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* BrowseButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    QString folder_;
    QString chosen_;
};

}  // namespace qlr
