/*
 * Shows modal messages through a replaceable seam. ShowMessage and its shorthands build a
 * MessageRequest and pass it to the installed seam or to the built-in one. The built-in seam maps
 * the icon, buttons and default onto a QMessageBox and runs it modally. It then hands the keyboard
 * back to the parent's window and maps the result to a MsgAnswer. SetMessageBoxSeam returns the
 * seam it replaced so that a caller can put it back.
 */
#include "ui/MessageBox.h"

#include <QMessageBox>
#include <QShowEvent>

#include <utility>

namespace qlr {
namespace {

QMessageBox::StandardButton toStandard(MsgAnswer a)
{
    switch (a) {
        case MsgAnswer::Ok:
            return QMessageBox::Ok;
        case MsgAnswer::Cancel:
            return QMessageBox::Cancel;
        case MsgAnswer::Yes:
            return QMessageBox::Yes;
        case MsgAnswer::No:
            return QMessageBox::No;
    }
    // Reached only for a value outside the enum, which falls back to Ok.
    return QMessageBox::Ok;
}

// A box comes to the front and takes the keyboard. One with no window of ours under it
// (a refusal at start) also stays on top: the program it names may come forward at the
// same moment and would cover it.
class FrontMessageBox final : public QMessageBox {
public:
    explicit FrontMessageBox(QWidget* parent) : QMessageBox(parent)
    {
        if (!parent)
            setWindowFlag(Qt::WindowStaysOnTopHint);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Raising and activating after the base handling runs on every show, so the box comes
        // forward even if another window took the front meanwhile.
        QMessageBox::showEvent(event);
        raise();
        activateWindow();
    }
};

class QtMessageBoxSeam final : public MessageBoxSeam {
public:
    MsgAnswer show(QWidget* parent, const MessageRequest& r) override
    {
        FrontMessageBox box(parent);
        box.setWindowTitle(r.caption);
        box.setText(r.text);
        switch (r.icon) {
            case MsgIcon::None:
                box.setIcon(QMessageBox::NoIcon);
                break;
            case MsgIcon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case MsgIcon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case MsgIcon::Error:
                box.setIcon(QMessageBox::Critical);
                break;
            case MsgIcon::Question:
                box.setIcon(QMessageBox::Question);
                break;
        }
        QMessageBox::StandardButtons buttons;
        switch (r.buttons) {
            case MsgButtons::Ok:
                buttons = QMessageBox::Ok;
                break;
            case MsgButtons::OkCancel:
                buttons = QMessageBox::Ok | QMessageBox::Cancel;
                break;
            case MsgButtons::YesNo:
                buttons = QMessageBox::Yes | QMessageBox::No;
                break;
            case MsgButtons::YesNoCancel:
                buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
                break;
        }
        box.setStandardButtons(buttons);
        box.setDefaultButton(toStandard(r.defaultButton));
        // exec blocks in its own event loop until the box closes and returns the value of the
        // chosen button.
        const int answer = box.exec();
        // Some window managers leave no window active when a box closes; the
        // keys belong to the window the box was about.
        if (parent && parent->window()->isVisible()) {
            parent->window()->raise();
            parent->window()->activateWindow();
        }
        switch (answer) {
            case QMessageBox::Yes:
                return MsgAnswer::Yes;
            case QMessageBox::No:
                return MsgAnswer::No;
            case QMessageBox::Cancel:
                return MsgAnswer::Cancel;
            default:
                break;
        }
        // Closing the box with the window button counts as the gentlest answer.
        return r.buttons == MsgButtons::YesNo ? MsgAnswer::No
               : r.buttons == MsgButtons::Ok  ? MsgAnswer::Ok
                                              : MsgAnswer::Cancel;
    }
};

QtMessageBoxSeam g_qtSeam;
MessageBoxSeam* g_seam = nullptr;

}  // namespace

// Every helper below ends here, so an installed seam sees every message the program shows.
MsgAnswer ShowMessage(const MessageRequest& request, QWidget* parent)
{
    return (g_seam ? g_seam : &g_qtSeam)->show(parent, request);
}

void ShowInfo(const QString& caption, const QString& text, QWidget* parent)
{
    // The info, warning and error forms differ only in their icon; each offers just Ok, and its
    // answer is dropped.
    ShowMessage({caption, text, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok}, parent);
}

void ShowWarning(const QString& caption, const QString& text, QWidget* parent)
{
    ShowMessage({caption, text, MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok}, parent);
}

void ShowError(const QString& caption, const QString& text, QWidget* parent)
{
    ShowMessage({caption, text, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok}, parent);
}

MsgAnswer AskYesNo(const QString& caption, const QString& text, MsgAnswer defaultButton, QWidget* parent)
{
    // A question always offers Yes and No, and the caller's default picks which one starts
    // selected.
    return ShowMessage({caption, text, MsgIcon::Question, MsgButtons::YesNo, defaultButton}, parent);
}

MessageBoxSeam* SetMessageBoxSeam(MessageBoxSeam* seam)
{
    // std::exchange stores the new seam and returns the old one; a test installs its own and later
    // passes back the returned pointer.
    return std::exchange(g_seam, seam);
}

}  // namespace qlr
