/*
 * Runs an incremental search bar for whichever text editor the provider returns at the moment of
 * each call. Key releases in the search box are turned into Windows virtual-key codes by KeyCode
 * and passed to FindEditKeyUp. That method searches the whole text from its start on each release,
 * and beeps only for keys in a fixed code range. FindAgainActionExecute continues from just after
 * the current selection's start and falls back to the whole-text search when nothing lies further
 * on. The box turns to a coloured "not found" look on failure and back to white on a match.
 */
#include "editors/commands/FindPanel.h"

#include "ui/DeferredIcon.h"

#include "settings/Settings.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace qlr {
namespace {

// Matches KeyCode's function-key rule: F1 is 112, so F3 is 112 + 2.
constexpr int kKeyF3 = 114;
constexpr int kKeyEscape = 27;
// Digits, letters, the numeric keypad and F1 to F11 make a failed search beep.
constexpr int kFirstSoundKey = 48;
// The sounding range holds digits 48 to 57, letters 65 to 90, keypad keys 96 to 111 and F1 to F11
// at 112 to 122.
constexpr int kLastSoundKey = 122;

const QString kFoundText = QStringLiteral("(Press F3 to Find Again)");
const QString kNotFoundText = QStringLiteral("(Not Found)");
const QString kBalloon = QStringLiteral("BALLOON");
// The system's application work-space colour, grey.
constexpr ColourValue kAppWorkSpace = 0xFF00000Cu;

// A hand-drawn grey cross, used when the icon theme has no close icon.
QIcon DrawnCloseIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(pm);
}

// Looked up and drawn when first painted.
QIcon CloseIcon()
{
    return DeferredDrawnIcon([] { return QIcon::fromTheme(QStringLiteral("window-close"), DrawnCloseIcon()); });
}

}  // namespace

// Builds a fixed-height row of close button, label, box and status label, and starts hidden. The
// close button takes no focus, so clicking it leaves the keyboard where it was. The status label
// stays hidden until the first search. The event filter on the box is what feeds key releases to
// FindEditKeyUp.
TFindPanel::TFindPanel(EditorProvider editor, QWidget* parent) : QWidget(parent), editor_(std::move(editor))
{
    setObjectName(QStringLiteral("FindPanel"));
    setFixedHeight(43);

    CloseFindSpeedButton = new QToolButton(this);
    CloseFindSpeedButton->setObjectName(QStringLiteral("CloseFindSpeedButton"));
    CloseFindSpeedButton->setAutoRaise(true);
    CloseFindSpeedButton->setIcon(CloseIcon());
    CloseFindSpeedButton->setToolTip(QStringLiteral("Close"));
    CloseFindSpeedButton->setFocusPolicy(Qt::NoFocus);

    FindLabel = new QLabel(QStringLiteral("Find:"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setFixedWidth(200);
    FindLabel->setBuddy(FindEdit);
    FoundLabel = new QLabel(this);
    FoundLabel->setObjectName(QStringLiteral("FoundLabel"));
    QPalette grey = FoundLabel->palette();
    grey.setColor(QPalette::WindowText, ToQColor(kAppWorkSpace));
    FoundLabel->setPalette(grey);
    FoundLabel->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(6);
    row->addWidget(CloseFindSpeedButton);
    row->addWidget(FindLabel);
    row->addWidget(FindEdit);
    row->addWidget(FoundLabel);
    row->addStretch();

    setNormalLook();
    FindEdit->installEventFilter(this);
    connect(CloseFindSpeedButton, &QToolButton::clicked, this, &TFindPanel::CloseFindSpeedButtonClick);
    hide();
}

// Does nothing without an active editor, so the bar never opens with nothing to search.
void TFindPanel::FindActionExecute()
{
    if (!editor_())
        return;
    show();
    // The caret lands where the old selection's length points: at the end
    // when the whole search text was selected.
    const int length = int(FindEdit->selectedText().size());
    FindEdit->setCursorPosition(length);
    FindEdit->setFocus(Qt::OtherFocusReason);
}

// Starting at the selection start plus one skips the current match but can find one overlapping
// it. When nothing lies after that point, or the box is empty, IncrementalFind(true) searches from
// the top, which is what makes the search wrap, or else reports the failure with a sound.
void TFindPanel::FindAgainActionExecute()
{
    QTextEdit* edit = editor_();
    if (!edit)
        return;
    const QString text = FindEdit->text();
    const QTextCursor found =
        text.isEmpty() ? QTextCursor() : edit->document()->find(text, edit->textCursor().selectionStart() + 1);
    if (found.isNull()) {
        IncrementalFind(true);
        return;
    }
    select(edit, found.selectionStart(), found.selectionEnd() - found.selectionStart());
    setNormalLook();
}

// Each call searches from position 0, so typing always selects the first match in the whole text,
// wherever the caret was. On an empty box or a failed search, the selection collapses to its old
// start rather than being kept. The sound plays only when the caller asks for it and a player has
// been set.
void TFindPanel::IncrementalFind(bool sound)
{
    QTextEdit* edit = editor_();
    if (!edit)
        return;
    const QString text = FindEdit->text();
    const int caret = edit->textCursor().selectionStart();
    if (text.isEmpty()) {
        FoundLabel->hide();
        setNormalLook();
        select(edit, caret, 0);
        return;
    }
    FoundLabel->setText(kFoundText);
    FoundLabel->show();
    const QTextCursor found = edit->document()->find(text, 0);
    if (found.isNull()) {
        FoundLabel->setText(kNotFoundText);
        setNotFoundLook();
        select(edit, caret, 0);
        if (sound && playSound_)
            playSound_(kBalloon);
        return;
    }
    select(edit, found.selectionStart(), found.selectionEnd() - found.selectionStart());
    setNormalLook();
}

// Escape re-runs the find command, which keeps the bar open and returns the caret to the box; it
// does not close the bar. Any other key searches again, beeping on failure only inside the
// sounding range. For example, keypad 5 gives 101 and beeps, while Tab gives 9 and stays silent.
void TFindPanel::FindEditKeyUp(int keyCode)
{
    if (keyCode == kKeyF3)
        return;  // the find-again command has it
    if (keyCode == kKeyEscape) {
        FindActionExecute();
        return;
    }
    IncrementalFind(keyCode >= kFirstSoundKey && keyCode <= kLastSoundKey);
}

void TFindPanel::CloseFindSpeedButtonClick()
{
    hide();
    // The keys go back to the text the bar was searching.
    if (QTextEdit* edit = editor_())
        edit->setFocus(Qt::OtherFocusReason);
}

// Always passes the event on, so the box still handles the key itself.
bool TFindPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FindEdit && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key searches once, when it is let go.
        if (!key->isAutoRepeat())
            FindEditKeyUp(KeyCode(*key));
    }
    return QWidget::eventFilter(watched, event);
}

void TFindPanel::setNormalLook()
{
    QPalette pal = FindEdit->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    FindEdit->setPalette(pal);
}

// Without settings, the failed-search background falls back to the built-in default for the bar
// title colour.
void TFindPanel::setNotFoundLook()
{
    const QColor back =
        settings_ ? settings_->colour(ColourKey::BarTitlesBack) : ToQColor(DefaultColour(ColourKey::BarTitlesBack));
    QPalette pal = FindEdit->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, Qt::white);
    FindEdit->setPalette(pal);
}

// Setting the anchor first and then moving with KeepAnchor selects [start, start + length); a
// length of 0 just places the caret. ensureCursorVisible scrolls the editor to the match.
void TFindPanel::select(QTextEdit* edit, int start, int length)
{
    QTextCursor c = edit->textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    edit->ensureCursorVisible();
}

// The keypad operators are checked before the main switch because the same Qt keys also appear
// there with punctuation codes. For example, * gives 106 from the keypad but 56 from the main
// keyboard. Keys with no mapping give 0, which lies outside the sounding range.
int TFindPanel::KeyCode(const QKeyEvent& event)
{
    const int k = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (keypad ? 96 : 48) + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    if (keypad) {
        switch (k) {
            case Qt::Key_Asterisk:
                return 106;
            case Qt::Key_Plus:
                return 107;
            case Qt::Key_Minus:
                return 109;
            case Qt::Key_Period:
            case Qt::Key_Comma:
                return 110;
            case Qt::Key_Slash:
                return 111;
            default:
                break;
        }
    }
    switch (k) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Clear:
            return 12;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Meta:
            return 91;
        case Qt::Key_Menu:
            return 93;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        // Shifted digits of the usual keyboard come from the digit keys.
        case Qt::Key_ParenRight:
            return 48;
        case Qt::Key_Exclam:
            return 49;
        case Qt::Key_At:
            return 50;
        case Qt::Key_NumberSign:
            return 51;
        case Qt::Key_Dollar:
            return 52;
        case Qt::Key_Percent:
            return 53;
        case Qt::Key_AsciiCircum:
            return 54;
        case Qt::Key_Ampersand:
            return 55;
        case Qt::Key_Asterisk:
            return 56;
        case Qt::Key_ParenLeft:
            return 57;
        // Punctuation keys lie above the sounding range.
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return 186;
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return 187;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return 188;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return 189;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return 190;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return 192;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return 219;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return 220;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return 221;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return 222;
        default:
            return 0;
    }
}

}  // namespace qlr
