/*
 * Builds the editor's text and format commands as QActions owned by TEditActions. Each command
 * goes through onEditor() to the QTextEdit the provider returns, so a command does nothing while
 * there is none. Menus, pop-ups, colour buttons and the emoticon bar are made on request from the
 * same action objects, and the menus are kept in governedMenus_ so updateEnabled() can enable them
 * together with the actions. updateEnabled() runs at construction, when the editor pop-up or the
 * edit menu is about to show, after each checkable, Undo or Redo command, and when a button or bar
 * is built. It also installs the event filter that lets the commands' keys win over the focused
 * edit control's own.
 */
#include "editors/commands/EditActions.h"

#include "settings/Choosers.h"
#include "editors/commands/FindPanel.h"
#include "editors/commands/TextCommands.h"
#include "ui/DeferredIcon.h"
#include "settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace qlr {
namespace {

// One named colour: the object names of its text-colour and highlight actions, the caption both
// share, and its RGB components.
struct NamedColour {
    const char* action;
    const char* highlightAction;
    const char* caption;
    int r, g, b;
};

// Entry i fills ColorActions[i] and HighlightActions[i]. Entry 0, black, is the first face of both
// buttons and what None falls back to.
const std::array<NamedColour, kColourCount> kColours{{
    {"BlackAction", "BlackHighlightAction", "Black", 0, 0, 0},
    {"NavyAction", "NavyHighlightAction", "Navy", 0, 0, 128},
    {"BlueAction", "BlueHighlightAction", "Blue", 0, 0, 255},
    {"TealAction", "TealHighlightAction", "Teal", 0, 128, 128},
    {"AquaAction", "AquaHighlightAction", "Aqua", 0, 255, 255},
    {"MaroonAction", "MaroonHighlightAction", "Maroon", 128, 0, 0},
    {"RedAction", "RedHighlightAction", "Red", 255, 0, 0},
    {"GreenAction", "GreenHighlightAction", "Green", 0, 128, 0},
    {"LimeAction", "LimeHighlightAction", "Lime", 0, 255, 0},
    {"YellowAction", "YellowHighlightAction", "Yellow", 255, 255, 0},
    {"PurpleAction", "PurpleHighlightAction", "Purple", 128, 0, 128},
    {"GrayAction", "GrayHighlightAction", "Gray", 128, 128, 128},
}};

// Fonts 1 to 3 when no settings are in force.
FontSetting BuiltInDefaultFont(int number)
{
    // Font 1, and any number other than 2 or 3, gets a default-constructed FontSetting.
    FontSetting f;
    if (number == 2) {
        f.name = QStringLiteral("Tahoma");
        f.size = 8;
    } else if (number == 3) {
        f.name = QStringLiteral("Courier New");
        f.size = 8;
    }
    return f;
}

QPixmap Canvas()
{
    // Every drawn icon starts from this 16 by 16 transparent pixmap.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}

// A letter "A" over a bar of the colour.
QIcon TextColourIcon(const QColor& c)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    // The letter takes the top twelve rows, and the colour bar fills rows 12 to 15.
    p.drawText(QRect(0, -1, 16, 12), Qt::AlignCenter, QStringLiteral("A"));
    p.fillRect(QRect(1, 12, 14, 4), c);
    return QIcon(pm);
}

// A marker stroke of the colour.
QIcon HighlightIcon(const QColor& c)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(230, 230, 230));
    // The marker's tip is a grey six-sided shape above the colour strip.
    p.drawPolygon(
        QPolygonF({QPointF(5, 1), QPointF(11, 1), QPointF(11, 7), QPointF(9, 10), QPointF(7, 10), QPointF(5, 7)}));
    p.fillRect(QRect(1, 11, 14, 5), c);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::NoBrush);
    // Half-pixel coordinates put the one-pixel outline squarely on the pixels around the strip.
    p.drawRect(QRectF(1.5, 11.5, 13, 4));
    return QIcon(pm);
}

QIcon GlyphIcon(const QString& glyph, bool bold, bool italic, bool underline, bool strike)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    // Bold, italic, underline and strike-out come from the font itself, so one helper draws all
    // four style glyphs as well as the undo, redo and font glyphs.
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(14);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// Lines of text as the alignment, indent and bullet buttons show them.
QIcon LinesIcon(Qt::Alignment align, int indent = 0, bool bullets = false)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    // Five lines, three pixels apart from y 2 to 14, alternately 13 and 9 pixels long.
    for (int i = 0; i < 5; ++i) {
        const int y = 2 + i * 3;
        const int width = (i % 2) ? 9 : 13;
        int x = 1;
        // Centred, a 13-pixel line starts at x 1 and a 9-pixel one at x 3; right-aligned, both run
        // to x 15.
        if (align & Qt::AlignHCenter)
            x = (16 - width) / 2;
        else if (align & Qt::AlignRight)
            x = 15 - width;
        // Bullets put dots beside the even lines and start every line at x 5, four pixels shorter.
        if (bullets) {
            if (i % 2 == 0)
                p.fillRect(QRect(1, y - 1, 2, 2), QColor(40, 40, 40));
            x = 5;
        }
        // With an indent, the three middle lines start at x 8, leaving room for the arrow.
        if (indent && (i == 1 || i == 2 || i == 3))
            x = 8;
        p.drawLine(x, y, std::min(15, x + width - (bullets ? 4 : 0)), y);
    }
    if (indent) {
        // An arrow in the indent says which way the paragraph moves.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        // A positive indent draws the arrow pointing right with its tip at x 6; a negative one
        // points left with its tip at x 1.
        const qreal tip = indent > 0 ? 6 : 1;
        const qreal back = indent > 0 ? 1 : 6;
        p.drawPolygon(QPolygonF({QPointF(tip, 8), QPointF(back, 4.5), QPointF(back, 11.5)}));
    }
    return QIcon(pm);
}

// The theme's icon, or the drawn one without it; looked up and drawn when first painted.
QIcon Themed(const char* name, std::function<QIcon()> fallback)
{
    // The fallback is drawn only when the icon is first needed, and then handed to fromTheme for a
    // theme that lacks the name.
    return DeferredDrawnIcon([name = QString::fromLatin1(name), fallback = std::move(fallback)] {
        return QIcon::fromTheme(name, fallback());
    });
}

QIcon Themed(const char* name)
{
    // Without a fallback, a theme lacking the name gives an empty icon.
    return DeferredIcon([name = QString::fromLatin1(name)] { return QIcon::fromTheme(name); });
}

}  // namespace

// The window is the parent, so this object, its actions and its pop-up menus live as long as the
// window.
TEditActions::TEditActions(EditorProvider editor, const Settings* settings, QWidget* window)
    : QObject(window), editor_(std::move(editor)), settings_(settings), window_(window)
{
    UndoAction = make("UndoAction", QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    RedoAction = make("RedoAction", QStringLiteral("Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    CutAction = make("CutAction", QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")));
    CopyAction = make("CopyAction", QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    PasteAction = make("PasteAction", QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    SelectAllAction = make("SelectAllAction", QStringLiteral("Select &All"), QKeySequence(QStringLiteral("Ctrl+A")));
    PasteSimpleTextAction = make("PasteSimpleTextAction", QStringLiteral("Paste as Simple Text"));
    InsertTimeAction = make("InsertTimeAction", QStringLiteral("Time Stamp"), QKeySequence(QStringLiteral("Ctrl+Y")));
    InsertAnotherEntryAction = make("InsertAnotherEntryAction", QStringLiteral("Another Entry/Time Stamp"),
                                    QKeySequence(QStringLiteral("Ctrl+Shift+Y")));
    BoldAction = make("BoldAction", QStringLiteral("&Bold"), QKeySequence(QStringLiteral("Ctrl+B")));
    ItalicAction = make("ItalicAction", QStringLiteral("&Italic"), QKeySequence(QStringLiteral("Ctrl+I")));
    UnderlineAction = make("UnderlineAction", QStringLiteral("&Underline"), QKeySequence(QStringLiteral("Ctrl+U")));
    StrikeOutAction =
        make("StrikeOutAction", QStringLiteral("&Strike Out"), QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    BulletsAction = make("BulletsAction", QStringLiteral("Bullets"));
    AlignLeftAction = make("AlignLeftAction", QStringLiteral("Align &Left"));
    CenterAction = make("CenterAction", QStringLiteral("&Center"));
    AlignRightAction = make("AlignRightAction", QStringLiteral("Align &Right"));
    ShiftLeftAction = make("ShiftLeftAction", QStringLiteral("Shift Left"), QKeySequence(QStringLiteral("Ctrl+H")),
                           QStringLiteral("Shift Paragraph Left"));
    ShiftRightAction = make("ShiftRightAction", QStringLiteral("Shift Right"), QKeySequence(QStringLiteral("Ctrl+J")),
                            QStringLiteral("Shift Paragraph Right"));
    FontAction = make("FontAction", QStringLiteral("Font"), {}, QStringLiteral("Change Font"));
    DefaultFontAction = make("DefaultFontAction", QStringLiteral("Default Font 1"));
    DefaultFont2Action = make("DefaultFont2Action", QStringLiteral("Default Font 2"));
    DefaultFont3Action = make("DefaultFont3Action", QStringLiteral("Default Font 3"));
    buildColourActions();
    FindAction =
        make("FindAction", QStringLiteral("Find"), QKeySequence(QStringLiteral("Ctrl+F")), QStringLiteral("Find Text"));
    FindAgainAction = make("FindAgainAction", QStringLiteral("Find Again"), QKeySequence(QStringLiteral("F3")));
    // Emoticon actions are named from Emoticon1Action upwards, and each inserts the emoticon of
    // its own index.
    for (int i = 0; i < kEmoticonCount; ++i) {
        QAction* a = make(qPrintable(QStringLiteral("Emoticon%1Action").arg(i + 1)), EmoticonName(i));
        a->setIcon(DeferredDrawnIcon([i] { return QIcon(QPixmap::fromImage(EmoticonImage(i))); }));
        connect(a, &QAction::triggered, this,
                [this, a, i] { onEditor(a, [i](QTextEdit* e) { InsertEmoticon(e, i); }); });
        EmoticonActions[std::size_t(i)] = a;
    }

    UndoAction->setIcon(
        Themed("edit-undo", [] { return GlyphIcon(QStringLiteral("\u21B6"), false, false, false, false); }));
    RedoAction->setIcon(
        Themed("edit-redo", [] { return GlyphIcon(QStringLiteral("\u21B7"), false, false, false, false); }));
    CutAction->setIcon(Themed("edit-cut"));
    CopyAction->setIcon(Themed("edit-copy"));
    PasteAction->setIcon(Themed("edit-paste"));
    SelectAllAction->setIcon(Themed("edit-select-all"));
    BoldAction->setIcon(
        Themed("format-text-bold", [] { return GlyphIcon(QStringLiteral("B"), true, false, false, false); }));
    ItalicAction->setIcon(
        Themed("format-text-italic", [] { return GlyphIcon(QStringLiteral("I"), false, true, false, false); }));
    UnderlineAction->setIcon(
        Themed("format-text-underline", [] { return GlyphIcon(QStringLiteral("U"), false, false, true, false); }));
    StrikeOutAction->setIcon(
        Themed("format-text-strikethrough", [] { return GlyphIcon(QStringLiteral("S"), false, false, false, true); }));
    BulletsAction->setIcon(Themed("format-list-unordered", [] { return LinesIcon(Qt::AlignLeft, 0, true); }));
    AlignLeftAction->setIcon(Themed("format-justify-left", [] { return LinesIcon(Qt::AlignLeft); }));
    CenterAction->setIcon(Themed("format-justify-center", [] { return LinesIcon(Qt::AlignHCenter); }));
    AlignRightAction->setIcon(Themed("format-justify-right", [] { return LinesIcon(Qt::AlignRight); }));
    ShiftLeftAction->setIcon(Themed("format-indent-less", [] { return LinesIcon(Qt::AlignLeft, -1); }));
    ShiftRightAction->setIcon(Themed("format-indent-more", [] { return LinesIcon(Qt::AlignLeft, 1); }));
    FontAction->setIcon(
        Themed("preferences-desktop-font", [] { return GlyphIcon(QStringLiteral("F"), false, false, false, false); }));
    FindAction->setIcon(Themed("edit-find"));
    // These are checkable, so onEditor() refreshes their checks from the selection after each use.
    for (QAction* a : {BoldAction, ItalicAction, UnderlineAction, StrikeOutAction})
        a->setCheckable(true);

    // Every command goes through onEditor(): with no editor, nothing happens.
    const auto on = [this](QAction* a, std::function<void(QTextEdit*)> f) {
        connect(a, &QAction::triggered, this, [this, a, f] { onEditor(a, f); });
    };
    on(UndoAction, [](QTextEdit* e) { e->undo(); });
    on(RedoAction, [](QTextEdit* e) { e->redo(); });
    // The clipboard commands serve whichever edit control has the focus.
    const auto clip = [this, on](QAction* a, auto act) {
        on(a, [this, act](QTextEdit* e) {
            QWidget* w = clipboardTarget(e);
            if (auto* l = qobject_cast<QLineEdit*>(w))
                act(l);
            else if (auto* t = qobject_cast<QTextEdit*>(w))
                act(t);
            else if (auto* pt = qobject_cast<QPlainTextEdit*>(w))
                act(pt);
        });
    };
    clip(CutAction, [](auto* w) { w->cut(); });
    clip(CopyAction, [](auto* w) { w->copy(); });
    clip(PasteAction, [](auto* w) { w->paste(); });
    clip(SelectAllAction, [](auto* w) { w->selectAll(); });
    on(PasteSimpleTextAction, &PasteSimpleText);
    on(InsertTimeAction, &InsertTimeStamp);
    on(InsertAnotherEntryAction, &AppendEntryTimeStamp);
    on(BoldAction, [](QTextEdit* e) { ToggleStyle(e, StyleBold); });
    on(ItalicAction, [](QTextEdit* e) { ToggleStyle(e, StyleItalic); });
    on(UnderlineAction, [](QTextEdit* e) { ToggleStyle(e, StyleUnderline); });
    on(StrikeOutAction, [](QTextEdit* e) { ToggleStyle(e, StyleStrikeOut); });
    on(BulletsAction, &ToggleBullets);
    on(AlignLeftAction, [](QTextEdit* e) { SetAlignment(e, Qt::AlignLeft); });
    on(CenterAction, [](QTextEdit* e) { SetAlignment(e, Qt::AlignHCenter); });
    on(AlignRightAction, [](QTextEdit* e) { SetAlignment(e, Qt::AlignRight); });
    // Shift Left and Shift Right move the first-line indent by kShiftPoints in either direction.
    on(ShiftLeftAction, [](QTextEdit* e) { ShiftFirstIndent(e, -kShiftPoints); });
    on(ShiftRightAction, [](QTextEdit* e) { ShiftFirstIndent(e, kShiftPoints); });
    on(FontAction, [this](QTextEdit* e) { fontActionExecute(e); });
    on(DefaultFontAction, [this](QTextEdit* e) { defaultFont(e, 1); });
    on(DefaultFont2Action, [this](QTextEdit* e) { defaultFont(e, 2); });
    on(DefaultFont3Action, [this](QTextEdit* e) { defaultFont(e, 3); });
    // The find commands do nothing until setFindPanel() has given a panel.
    on(FindAction, [this](QTextEdit*) {
        if (findPanel_)
            findPanel_->FindActionExecute();
    });
    on(FindAgainAction, [this](QTextEdit*) {
        if (findPanel_)
            findPanel_->FindAgainActionExecute();
    });

    // Every action, emoticons and find included, is enabled only while an editor exists.
    governed_ = allActions();
    // The editor's own undo and clipboard keys do the same as these commands.
    for (QAction* a : governed_)
        if (!a->shortcut().isEmpty()
            && !QList<QAction*>{UndoAction, RedoAction, CutAction, CopyAction, PasteAction, SelectAllAction}.contains(
                a))
            routed_ << a;
    // The hints are set now and again whenever the settings' default fonts change.
    updateDefaultFontHints();
    if (settings_)
        connect(settings_, &Settings::defaultFontsChanged, this, &TEditActions::updateDefaultFontHints);
    // The first pass also sets Undo and Redo from the editor's document.
    updateEnabled();
}

TEditActions::~TEditActions() = default;

// Each action is owned by this object. An empty key or hint leaves the action without one, and a
// hint becomes both the tool tip and the status tip.
QAction* TEditActions::make(const char* name, const QString& caption, const QKeySequence& key, const QString& hint)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    return a;
}

void TEditActions::buildColourActions()
{
    // Both pop-ups are parented to the window rather than to this object.
    ColorPopupMenu = new QMenu(window_);
    ColorPopupMenu->setObjectName(QStringLiteral("ColorPopupMenu"));
    HighlightPopupMenu = new QMenu(window_);
    HighlightPopupMenu->setObjectName(QStringLiteral("HighlightPopupMenu"));

    NonHighlightAction = make("NonHighlightAction", QStringLiteral("None"));
    connect(NonHighlightAction, &QAction::triggered, this, [this] {
        onEditor(NonHighlightAction, [this](QTextEdit* e) {
            SetHighlight(e, kColourNone);
            // The face then gives a black highlight, not another removal.
            lastHighlight_ = HighlightActions[0];
            if (highlightButton_)
                highlightButton_->setIcon(lastHighlight_->icon());
        });
    });
    HighlightPopupMenu->addAction(NonHighlightAction);

    // Each colour gives a text-colour action and a highlight action, added to their pop-ups in
    // table order.
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const NamedColour& c = kColours[i];
        const QString caption = QString::fromLatin1(c.caption);
        const ColourValue value = RgbValue(c.r, c.g, c.b);
        QAction* text = make(c.action, caption);
        text->setIcon(DeferredDrawnIcon([c] { return TextColourIcon(QColor(c.r, c.g, c.b)); }));
        // Applying a named colour also makes it the button's face, so a plain click on the button
        // repeats it.
        connect(text, &QAction::triggered, this, [this, text, value] {
            onEditor(text, [this, text, value](QTextEdit* e) {
                SetTextColour(e, value);
                chooseColour(text);
            });
        });
        ColorActions[i] = text;
        ColorPopupMenu->addAction(text);

        QAction* high = make(c.highlightAction, caption);
        high->setIcon(DeferredDrawnIcon([c] { return HighlightIcon(QColor(c.r, c.g, c.b)); }));
        connect(high, &QAction::triggered, this, [this, high, value] {
            onEditor(high, [this, high, value](QTextEdit* e) {
                SetHighlight(e, value);
                chooseHighlight(high);
            });
        });
        HighlightActions[i] = high;
        HighlightPopupMenu->addAction(high);
    }

    ColorPopupMenu->addSeparator();
    OtherColorAction = make("OtherColorAction", QStringLiteral("Other Color"));
    connect(OtherColorAction, &QAction::triggered, this, [this] {
        onEditor(OtherColorAction, [this](QTextEdit* e) {
            // The dialog opens on the selection's text colour, or black when it has none. A
            // cancelled dialog changes nothing, and a colour chosen here never becomes the
            // button's face.
            const QTextCharFormat f = SelectionCharFormat(e);
            const QColor initial =
                f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(Qt::black);
            if (const auto c = ChooseColour(window_, initial))
                SetTextColour(e, FromQColor(*c));
        });
    });
    ColorPopupMenu->addAction(OtherColorAction);

    HighlightPopupMenu->addSeparator();
    OtherHighlightAction = make("OtherHighlightAction", QStringLiteral("Other"));
    connect(OtherHighlightAction, &QAction::triggered, this, [this] {
        onEditor(OtherHighlightAction, [this](QTextEdit* e) {
            // Works like Other Color for highlights, starting from white when the selection has no
            // background.
            const QTextCharFormat f = SelectionCharFormat(e);
            const QColor initial =
                f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor(Qt::white);
            if (const auto c = ChooseColour(window_, initial))
                SetHighlight(e, FromQColor(*c));
        });
    });
    HighlightPopupMenu->addAction(OtherHighlightAction);

    lastColor_ = ColorActions[0];
    lastHighlight_ = HighlightActions[0];
    // governedMenus_ holds QPointers, so updateEnabled() skips a menu that has been deleted.
    governedMenus_ << ColorPopupMenu << HighlightPopupMenu;
}

void TEditActions::chooseColour(QAction* colour)
{
    lastColor_ = colour;
    // The button may not exist yet; createFontColorButton() reads lastColor_ when it is built.
    if (fontColorButton_)
        fontColorButton_->setIcon(colour->icon());
}

void TEditActions::chooseHighlight(QAction* highlight)
{
    lastHighlight_ = highlight;
    if (highlightButton_)
        highlightButton_->setIcon(highlight->icon());
}

void TEditActions::onEditor(QAction* action, const std::function<void(QTextEdit*)>& f)
{
    // The provider is asked again on each command, so the editor active at that moment is used.
    QTextEdit* e = editor_();
    if (!e)
        return;
    f(e);
    // Only checkable, Undo and Redo commands refresh the state here; the menus refresh the rest
    // when they are about to show.
    if (action->isCheckable() || action == UndoAction || action == RedoAction)
        updateEnabled();
}

QWidget* TEditActions::clipboardTarget(QTextEdit* edit) const
{
    // A focused line edit or text control, such as the find box, takes the clipboard command; any
    // other focus falls back to the editor.
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return edit;
}

void TEditActions::fontActionExecute(QTextEdit* edit)
{
    // The dialog opens on the selection's font, and a cancel applies nothing.
    if (const auto chosen = ChooseFont(window_, SelectionFont(edit)))
        ApplyFont(edit, *chosen);
}

void TEditActions::defaultFont(QTextEdit* edit, int number)
{
    // Without settings, the built-in fonts apply.
    ApplyFont(edit, settings_ ? settings_->defaultFont(number) : BuiltInDefaultFont(number));
}

void TEditActions::updateDefaultFontHints()
{
    const std::array<QAction*, 3> actions{DefaultFontAction, DefaultFont2Action, DefaultFont3Action};
    for (int n = 1; n <= 3; ++n) {
        // Each of the three actions shows its own font's hint as tool tip and status tip.
        const QString hint = (settings_ ? settings_->defaultFont(n) : BuiltInDefaultFont(n)).hint();
        actions[std::size_t(n - 1)]->setToolTip(hint);
        actions[std::size_t(n - 1)]->setStatusTip(hint);
    }
}

void TEditActions::setFindPanel(TFindPanel* panel)
{
    findPanel_ = panel;
    // Ctrl+Y in the box is the time stamp too, not the box's redo.
    if (panel)
        panel->FindEdit->installEventFilter(this);
}

QToolButton* TEditActions::createFontColorButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("FontColorToolButton"));
    // Like the tool bar's own buttons: the caret stays in the text.
    b->setFocusPolicy(Qt::NoFocus);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(ColorPopupMenu);
    b->setToolTip(QStringLiteral("Set Font Color"));
    b->setStatusTip(QStringLiteral("Set Font Color"));
    b->setIcon(lastColor_->icon());
    // A plain click repeats the last colour chosen, and the arrow opens ColorPopupMenu.
    connect(b, &QToolButton::clicked, this, [this] { lastColor_->trigger(); });
    fontColorButton_ = b;
    // The enabled state is set at once rather than at the next refresh.
    updateEnabled();
    return b;
}

QToolButton* TEditActions::createHighlightButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("HighlightToolButton"));
    // Like the tool bar's own buttons: the caret stays in the text.
    b->setFocusPolicy(Qt::NoFocus);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(HighlightPopupMenu);
    b->setToolTip(QStringLiteral("Set Highlight Color"));
    b->setStatusTip(QStringLiteral("Set Highlight Color"));
    b->setIcon(lastHighlight_->icon());
    // A plain click repeats the last highlight, or black after None.
    connect(b, &QToolButton::clicked, this, [this] { lastHighlight_->trigger(); });
    highlightButton_ = b;
    updateEnabled();
    return b;
}

QToolBar* TEditActions::createEmoticonToolBar(QWidget* parent)
{
    auto* bar = new QToolBar(QStringLiteral("Emoticon Toolbar"), parent);
    bar->setObjectName(QStringLiteral("EmoticonToolBar"));
    fillEmoticonToolBar(bar);
    return bar;
}

void TEditActions::fillEmoticonToolBar(QToolBar* bar)
{
    // The icon size is set before the emoticon actions are added.
    bar->setIconSize(QSize(kEmoticonSize, kEmoticonSize));
    for (QAction* a : EmoticonActions)
        bar->addAction(a);
    // Remembered so that updateEnabled() disables the whole bar while there is no editor.
    emoticonToolBar_ = bar;
    updateEnabled();
}

QMenu* TEditActions::createInsertMenu(QWidget* parent)
{
    // Each call makes a new menu over the same two actions, so the edit menu and the pop-up each
    // get their own.
    auto* m = new QMenu(QStringLiteral("Insert"), parent);
    m->addAction(InsertTimeAction);
    m->addAction(InsertAnotherEntryAction);
    governedMenus_ << m;
    return m;
}

QMenu* TEditActions::createFormatMenu(QWidget* parent)
{
    auto* m = new QMenu(QStringLiteral("Format"), parent);
    m->addActions({BoldAction, ItalicAction, UnderlineAction, StrikeOutAction});
    m->addSeparator();
    m->addAction(BulletsAction);
    m->addSeparator();
    m->addActions({DefaultFontAction, DefaultFont2Action, DefaultFont3Action, FontAction});
    // Filled from the buttons' pop-up menus: the same actions in the same order.
    auto* colours = m->addMenu(QStringLiteral("Font Color"));
    colours->addActions(ColorPopupMenu->actions());
    auto* highlights = m->addMenu(QStringLiteral("Highlight"));
    highlights->addActions(HighlightPopupMenu->actions());
    m->addSeparator();
    m->addActions({AlignLeftAction, CenterAction, AlignRightAction});
    m->addSeparator();
    m->addActions({ShiftLeftAction, ShiftRightAction});
    // All three menus are governed, so they grey out while there is no editor.
    governedMenus_ << m << colours << highlights;
    return m;
}

QMenu* TEditActions::createEditorPopup(QWidget* parent, QAction* searchFor)
{
    auto* m = new QMenu(parent);
    m->setObjectName(QStringLiteral("EditorPopup"));
    m->addActions({UndoAction, RedoAction});
    m->addSeparator();
    m->addActions({CutAction, CopyAction, PasteAction, SelectAllAction});
    m->addSeparator();
    m->addMenu(createInsertMenu(m));
    m->addSeparator();
    m->addMenu(createFormatMenu(m));
    m->addSeparator();
    // Kept for its keys; the find bar is reached through them.
    auto* search = m->addMenu(QStringLiteral("Search"));
    search->addActions({FindAction, FindAgainAction});
    search->menuAction()->setVisible(false);
    // searchFor, when given, goes last. It is not in governed_, so its enabling stays with the
    // caller.
    if (searchFor)
        m->addAction(searchFor);
    // Refreshed on each opening, so Undo, Redo and the style checks match the moment.
    connect(m, &QMenu::aboutToShow, this, &TEditActions::updateEnabled);
    updateEnabled();
    return m;
}

void TEditActions::fillEditMenu(QMenu* edit)
{
    edit->addActions({UndoAction, RedoAction});
    edit->addSeparator();
    // Of the menus built here, only the edit menu carries Paste as Simple Text.
    edit->addActions({CutAction, CopyAction, PasteAction, PasteSimpleTextAction, SelectAllAction});
    edit->addSeparator();
    edit->addMenu(createInsertMenu(edit));
    edit->addMenu(createFormatMenu(edit));
    connect(edit, &QMenu::aboutToShow, this, &TEditActions::updateEnabled);
    updateEnabled();
}

// Every action this object makes. updateEnabled() toggles exactly this list, and routed_ is picked
// from it.
QList<QAction*> TEditActions::allActions() const
{
    QList<QAction*> all{UndoAction,
                        RedoAction,
                        CutAction,
                        CopyAction,
                        PasteAction,
                        SelectAllAction,
                        PasteSimpleTextAction,
                        InsertTimeAction,
                        InsertAnotherEntryAction,
                        BoldAction,
                        ItalicAction,
                        UnderlineAction,
                        StrikeOutAction,
                        BulletsAction,
                        AlignLeftAction,
                        CenterAction,
                        AlignRightAction,
                        ShiftLeftAction,
                        ShiftRightAction,
                        FontAction,
                        DefaultFontAction,
                        DefaultFont2Action,
                        DefaultFont3Action};
    for (QAction* a : ColorActions)
        all << a;
    all << OtherColorAction << NonHighlightAction;
    for (QAction* a : HighlightActions)
        all << a;
    all << OtherHighlightAction << FindAction << FindAgainAction;
    for (QAction* a : EmoticonActions)
        all << a;
    return all;
}

void TEditActions::updateChecks(QTextEdit* edit)
{
    // With no editor, all four are unchecked; otherwise the bits of SelectionStyle() set each
    // check.
    const int style = edit ? SelectionStyle(edit) : 0;
    BoldAction->setChecked(style & StyleBold);
    ItalicAction->setChecked(style & StyleItalic);
    UnderlineAction->setChecked(style & StyleUnderline);
    StrikeOutAction->setChecked(style & StyleStrikeOut);
}

bool TEditActions::eventFilter(QObject* watched, QEvent* event)
{
    // Only text edits and line edits are handled: the editors the filter is installed on and the
    // find box.
    if (event->type() == QEvent::ShortcutOverride
        && (qobject_cast<QTextEdit*>(watched) || qobject_cast<QLineEdit*>(watched))) {
        // The whole press is compared as one combination, so a command whose key is a multi-step
        // sequence never matches here.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* a : routed_) {
            // A disabled command does not take its key, so the control keeps it.
            if (a->isEnabled() && a->shortcut() == pressed) {
                // Not accepted: the key goes on to the command.
                event->ignore();
                // Returning true keeps the control from seeing the override, so it cannot claim
                // the key.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TEditActions::updateEnabled()
{
    QTextEdit* e = editor_();
    const bool has = e != nullptr;
    // The filter is installed on whichever editor is current each time, so a newly activated
    // editor gets the key routing too.
    if (e)
        e->installEventFilter(this);
    for (QAction* a : governed_)
        a->setEnabled(has);
    // has short-circuits, so a null editor is never dereferenced.
    UndoAction->setEnabled(has && e->document()->isUndoAvailable());
    RedoAction->setEnabled(has && e->document()->isRedoAvailable());
    for (const QPointer<QMenu>& m : governedMenus_)
        if (m)
            m->menuAction()->setEnabled(has);
    if (fontColorButton_)
        fontColorButton_->setEnabled(has);
    if (highlightButton_)
        highlightButton_->setEnabled(has);
    if (emoticonToolBar_)
        emoticonToolBar_->setEnabled(has);
    updateChecks(e);
}

}  // namespace qlr
