#pragma once
class QPrinter;
class QWidget;

namespace qlr {

// The print dialog goes through this seam so that tests can choose the
// printer, the output file and the pages.
class PrintDialogSeam {
public:
    virtual ~PrintDialogSeam() = default;
    // Lets the user set up `printer` for a document of `pageCount` pages
    // (0: no page numbers are offered). False means the user cancelled.
    virtual bool exec(QWidget* parent, QPrinter& printer, int pageCount) = 0;
};

// The dialog starts on "all pages"; page numbers 1 to pageCount may be
// chosen when the document has at least one page.
bool ExecPrintDialog(QWidget* parent, QPrinter& printer, int pageCount);

// Installs a seam for the whole process; nullptr restores QPrintDialog.
void SetPrintDialogSeam(PrintDialogSeam* seam);

}  // namespace qlr
