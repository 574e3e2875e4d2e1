#pragma once
#include <QString>

class QWidget;

namespace qlr {

// File dialogs go through this seam so that tests can choose the file.
class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    // An empty result means the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
};

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder = {},
                        const QString& filter = {});
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& folder = {},
                        const QString& filter = {});

// Installs a seam for the whole process; nullptr restores QFileDialog.
void SetFileDialogSeam(FileDialogSeam* seam);

}  // namespace qlr
