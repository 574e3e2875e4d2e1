#pragma once
#include <QString>
#include <QtGlobal>

class QWidget;

namespace qlr {

// File dialogs go through this seam so that tests can choose the file.
class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    // An empty result means the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
    // A folder; seams that never expect the question cancel it.
    virtual QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder)
    {
        Q_UNUSED(parent)
        Q_UNUSED(caption)
        Q_UNUSED(folder)
        return {};
    }
};

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder = {},
                        const QString& filter = {});
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& folder = {},
                        const QString& filter = {});

QString GetExistingFolder(QWidget* parent, const QString& caption, const QString& folder = {});

// Installs a seam for the whole process; nullptr restores QFileDialog.
void SetFileDialogSeam(FileDialogSeam* seam);

}  // namespace qlr
