/*
 * Opens the print dialog through a replaceable seam. The built-in seam shows a QPrintDialog on the
 * caller's printer. It starts on all pages and offers a page range only when the document has
 * pages.
 */
#include "ui/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace qlr {
namespace {

class QtPrintDialogSeam final : public PrintDialogSeam {
public:
    bool exec(QWidget* parent, QPrinter& printer, int pageCount) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
        // Selection and current-page printing are never offered.
        options &= ~(QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintCurrentPage);
        // For 5 pages the range is limited to 1–5 and preset to 1 to 5; 0 or fewer pages removes
        // the range choice.
        if (pageCount >= 1) {
            dialog.setMinMax(1, pageCount);
            printer.setFromTo(1, pageCount);
            options |= QAbstractPrintDialog::PrintPageRange;
        } else {
            options &= ~QAbstractPrintDialog::PrintPageRange;
        }
        dialog.setOptions(options);
        return dialog.exec() == QDialog::Accepted;
    }
};

QtPrintDialogSeam g_qtSeam;
PrintDialogSeam* g_seam = nullptr;

}  // namespace

bool ExecPrintDialog(QWidget* parent, QPrinter& printer, int pageCount)
{
    return (g_seam ? g_seam : &g_qtSeam)->exec(parent, printer, pageCount);
}

void SetPrintDialogSeam(PrintDialogSeam* seam)
{
    g_seam = seam;
}

}  // namespace qlr
