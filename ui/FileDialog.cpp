/*
 * Routes file and folder dialogs through a replaceable seam. Each Get function calls the installed
 * seam, or, when none is installed, a built-in one that opens QFileDialog's static dialogs.
 * SetFileDialogSeam only stores the pointer, and it takes effect for every later call.
 */
#include "ui/FileDialog.h"

#include <QFileDialog>

namespace qlr {
namespace {

class QtFileDialogSeam final : public FileDialogSeam {
public:
    QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, folder, filter);
    }
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, folder);
    }
};

QtFileDialogSeam g_qtSeam;
// Null selects the QFileDialog seam. An installed seam is never deleted here and must outlive its
// installation.
FileDialogSeam* g_seam = nullptr;

}  // namespace

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return (g_seam ? g_seam : &g_qtSeam)->openFile(parent, caption, folder, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return (g_seam ? g_seam : &g_qtSeam)->saveFile(parent, caption, folder, filter);
}

QString GetExistingFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    return (g_seam ? g_seam : &g_qtSeam)->chooseFolder(parent, caption, folder);
}

void SetFileDialogSeam(FileDialogSeam* seam)
{
    g_seam = seam;
}

}  // namespace qlr
