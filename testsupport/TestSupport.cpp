/*
 * Replays queued answers for message, file and print dialogs in order and records what each one
 * was asked. Once a script is used up, a message box gets its default button, a file dialog an
 * empty path and a print dialog a cancel.
 */
#include "testsupport/TestSupport.h"

#include <QPrinter>

namespace qlr::test {

MsgAnswer ScriptedMessages::show(QWidget*, const MessageRequest& request)
{
    // Records the request together with the answer given, so tests can check both.
    const MsgAnswer a = script_.isEmpty() ? request.defaultButton : script_.takeFirst();
    shown_.append({request, a});
    return a;
}

QString ScriptedFileDialogs::next()
{
    // An empty QString once the script is used up, which callers take as Cancel.
    return script_.isEmpty() ? QString() : script_.takeFirst();
}

QString ScriptedFileDialogs::openFile(QWidget*, const QString& caption, const QString&, const QString& filter)
{
    captions.append(caption);
    filters.append(filter);
    return next();
}

QString ScriptedFileDialogs::chooseFolder(QWidget*, const QString& caption, const QString& folder)
{
    captions.append(caption);
    folders.append(folder);
    return next();
}

QString ScriptedFileDialogs::saveFile(QWidget*, const QString& caption, const QString&, const QString& filter)
{
    captions.append(caption);
    filters.append(filter);
    return next();
}

bool ScriptedPrintDialogs::exec(QWidget*, QPrinter& printer, int pageCount)
{
    offeredPageCounts.append(pageCount);
    // A default Answer has accept false, so an empty script cancels the print.
    const Answer a = script_.isEmpty() ? Answer{} : script_.takeFirst();
    if (!a.accept)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(a.pdfFile);
    // A fromPage of 0 prints all pages and resets the range to 0 to 0.
    if (a.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(a.fromPage, a.toPage);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
    }
    return true;
}

}  // namespace qlr::test
