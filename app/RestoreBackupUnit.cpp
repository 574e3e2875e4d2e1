/*
 * Builds a modal dialog that lists the backups in a folder and returns the path of the file to
 * restore. Fill reads the folder through ListBackups and CountJournal, makes one row per backup
 * and keeps each file's path in that row's first column. Execute calls Fill and then runs the
 * dialog. The Restore button, Enter or a double click on a row, or a file picked with Browse each
 * store a path in chosen_ and accept, and Execute returns that path, or an empty string when the
 * dialog is rejected.
 */
#include "app/RestoreBackupUnit.h"

#include "storage/JournalBackups.h"
#include "ui/FileDialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qlr {

TRestoreBackupForm::TRestoreBackupForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Restore From Backup"));
    auto* v = new QVBoxLayout(this);
    FolderLabel = new QLabel(this);
    FolderLabel->setWordWrap(true);
    v->addWidget(FolderLabel);
    BackupList = new QTreeWidget(this);
    BackupList->setRootIsDecorated(false);
    BackupList->setUniformRowHeights(true);
    BackupList->setAlternatingRowColors(true);
    BackupList->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Size"),
                                 QStringLiteral("Entries"), QStringLiteral("Documents")});
    // The columns take the width of their contents instead of the last one stretching to fill the
    // list.
    BackupList->header()->setStretchLastSection(false);
    BackupList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FolderLabel->setBuddy(BackupList);
    v->addWidget(BackupList, 1);
    v->addWidget(
        new QLabel(QStringLiteral("The journal as it is now is backed up before the backup takes its place."), this));
    auto* buttons = new QHBoxLayout;
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    RestoreButton = new QPushButton(QStringLiteral("&Restore"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Only Restore may become the default button, so Enter restores rather than pressing whichever
    // button last had focus.
    BrowseButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    RestoreButton->setDefault(true);
    buttons->addWidget(BrowseButton);
    buttons->addStretch();
    buttons->addWidget(RestoreButton);
    buttons->addWidget(CancelButton);
    v->addLayout(buttons);
    connect(RestoreButton, &QPushButton::clicked, this, &TRestoreBackupForm::RestoreButtonClick);
    connect(BrowseButton, &QPushButton::clicked, this, &TRestoreBackupForm::BrowseButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row, by double click or Enter, takes the same path as the Restore button.
    connect(BackupList, &QTreeWidget::itemActivated, this, &TRestoreBackupForm::RestoreButtonClick);
    resize(560, 380);
}

void TRestoreBackupForm::Fill(const QString& folder)
{
    folder_ = folder;
    // Cleared so that a choice from an earlier run never survives a refill.
    chosen_.clear();
    BackupList->clear();
    const QLocale locale;
    // Backups are named to the minute: the time without seconds.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Strips the seconds field with its separator: for example "h:mm:ss AP" becomes "h:mm AP".
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]s+")));
    const std::vector<BackupFileInfo> backups = ListBackups(folder);
    for (const BackupFileInfo& b : backups) {
        // A file that cannot be counted still gets a row, with "?" in both count columns.
        const std::optional<JournalCounts> counts = CountJournal(b.path);
        const QString unknown = QStringLiteral("?");
        // Backups made in the same minute are told apart by their sequence: the second shows "
        // (2)" after its time, and the first shows nothing.
        auto* item = new QTreeWidgetItem(
            BackupList, {locale.toString(b.stamp.at.date(), QLocale::ShortFormat),
                         locale.toString(b.stamp.at.time(), timeFormat)
                             + (b.stamp.sequence > 1 ? QStringLiteral(" (%1)").arg(b.stamp.sequence) : QString()),
                         locale.formattedDataSize(b.size), counts ? QString::number(counts->entries) : unknown,
                         counts ? QString::number(counts->documents) : unknown});
        // The path kept under UserRole is what RestoreButtonClick returns; the shown texts are
        // only for reading.
        item->setData(0, Qt::UserRole, b.path);
        item->setToolTip(0, b.path);
        // Columns 2 to 4 hold size, entries and documents, so they are right-aligned like numbers.
        for (int c = 2; c <= 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    FolderLabel->setText(backups.empty()
                             ? QStringLiteral("There are no backups in %1 yet. Browse for a file to "
                                              "restore.")
                                   .arg(QDir::toNativeSeparators(folder))
                             : QStringLiteral("&Backups in %1, newest first:").arg(QDir::toNativeSeparators(folder)));
    // With no rows there is nothing to restore, so focus goes to Browse instead.
    RestoreButton->setEnabled(!backups.empty());
    if (!backups.empty()) {
        BackupList->setCurrentItem(BackupList->topLevelItem(0));
        BackupList->setFocus(Qt::OtherFocusReason);
    } else {
        BrowseButton->setFocus(Qt::OtherFocusReason);
    }
}

QString TRestoreBackupForm::Execute(const QString& folder)
{
    Fill(folder);
    return exec() == QDialog::Accepted ? chosen_ : QString();
}

void TRestoreBackupForm::RestoreButtonClick()
{
    const QTreeWidgetItem* item = BackupList->currentItem();
    // When no row is current, the click does nothing and the dialog stays open.
    if (!item)
        return;
    chosen_ = item->data(0, Qt::UserRole).toString();
    accept();
}

void TRestoreBackupForm::BrowseButtonClick()
{
    const QString file = GetOpenFileName(this, QStringLiteral("Restore From Backup"), folder_,
                                         QStringLiteral("Journal backups (*.db);;All files (*)"));
    // An empty name means the file dialog was cancelled; the backup dialog stays open.
    if (file.isEmpty())
        return;
    chosen_ = file;
    accept();
}

}  // namespace qlr
