#pragma once
#include <QString>

class QWidget;

namespace qlr {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultButton = MsgAnswer::Ok;
};

// Every modal message box of the program goes through the installed seam.
class MessageBoxSeam {
public:
    virtual ~MessageBoxSeam() = default;
    virtual MsgAnswer show(QWidget* parent, const MessageRequest& request) = 0;
};

// Shows a message through the installed seam (QMessageBox unless replaced).
MsgAnswer ShowMessage(const MessageRequest& request, QWidget* parent = nullptr);

// Shorthands for the common forms.
void ShowInfo(const QString& caption, const QString& text, QWidget* parent = nullptr);
void ShowWarning(const QString& caption, const QString& text, QWidget* parent = nullptr);
void ShowError(const QString& caption, const QString& text, QWidget* parent = nullptr);
MsgAnswer AskYesNo(const QString& caption, const QString& text, MsgAnswer defaultButton = MsgAnswer::Yes,
                   QWidget* parent = nullptr);

// Installs a seam for the whole process; nullptr restores QMessageBox.
// Returns the seam it replaces, so that a scope can put it back.
MessageBoxSeam* SetMessageBoxSeam(MessageBoxSeam* seam);

// Texts in the program are built with CR LF breaks as they are shown.
inline const QString CRLF = QStringLiteral("\r\n");

}  // namespace qlr
