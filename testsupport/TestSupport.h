#pragma once
// Scripted stand-ins for the seams; tests install them and assert what was shown.
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"

#include <QList>
#include <QStringList>

namespace qlr::test {

struct ShownMessage {
    MessageRequest request;
    MsgAnswer answer;
};

// Records every message box and answers from a script; when the script runs
// out it answers with the box's default button.
class ScriptedMessages final : public MessageBoxSeam {
public:
    ScriptedMessages() { SetMessageBoxSeam(this); }
    ~ScriptedMessages() override { SetMessageBoxSeam(nullptr); }
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answer(MsgAnswer a) { script_.append(a); }
    MsgAnswer show(QWidget* parent, const MessageRequest& request) override;

    const QList<ShownMessage>& shown() const { return shown_; }
    int count() const { return int(shown_.size()); }
    const MessageRequest& last() const { return shown_.last().request; }

private:
    QList<MsgAnswer> script_;
    QList<ShownMessage> shown_;
};

// Answers file dialogs from a script; an empty answer means Cancel.
class ScriptedFileDialogs final : public FileDialogSeam {
public:
    ScriptedFileDialogs() { SetFileDialogSeam(this); }
    ~ScriptedFileDialogs() override { SetFileDialogSeam(nullptr); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void answer(const QString& path) { script_.append(path); }
    QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override;
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&) override;
    QString chooseFolder(QWidget*, const QString& caption, const QString& folder) override;

    QStringList captions;
    QStringList folders;  // the folder each dialog started in
    QStringList filters;  // the filter each dialog offered

private:
    QString next();
    QStringList script_;
};

// Answers print dialogs from a script: each answer either cancels or sends
// the output to a PDF file, optionally with a page range. Records the page
// count each dialog offered.
class ScriptedPrintDialogs final : public PrintDialogSeam {
public:
    struct Answer {
        bool accept = false;
        QString pdfFile;
        int fromPage = 0;  // 0: all pages
        int toPage = 0;
    };
    ScriptedPrintDialogs() { SetPrintDialogSeam(this); }
    ~ScriptedPrintDialogs() override { SetPrintDialogSeam(nullptr); }
    ScriptedPrintDialogs(const ScriptedPrintDialogs&) = delete;
    ScriptedPrintDialogs& operator=(const ScriptedPrintDialogs&) = delete;

    void answer(const Answer& a) { script_.append(a); }
    bool exec(QWidget* parent, QPrinter& printer, int pageCount) override;

    QList<int> offeredPageCounts;

private:
    QList<Answer> script_;
};

}  // namespace qlr::test
