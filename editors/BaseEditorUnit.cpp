/*
 * Builds the shared editor frame top to bottom: a thin line band, the shaded title bar, the shaded
 * info band, the rich-text control and a status strip with stepping buttons, caret position,
 * modified state, last-modified time, stored size and lock picture. It keeps that strip in step
 * with the text. Edits reach RichEditChange through the document's contentsChanged signal and mark
 * the text modified unless loadRichText has set loading_. saveEnciphered enciphers the RTF from
 * richText and hands it to the caller's write; only when that succeeds does it refresh the size,
 * lock and time labels and clear the modified flag. Band colours come from Settings and are
 * painted again whenever its colours change.
 */
#include "editors/BaseEditorUnit.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "editors/EditorTexts.h"
#include "editors/Links.h"
#include "editors/RichEdit.h"
#include "editors/rtf/RtfCodec.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/StrongCipher.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace qlr {

namespace {

// An empty strip of fixed height that only keeps space between the frame's parts; it paints
// nothing of its own unless autofill is turned on.
QWidget* band(QWidget* parent, int height, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setFixedHeight(height);
    return w;
}

// A one-pixel line whose pen colour is its background.
QWidget* line(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setFixedHeight(1);
    // Autofill makes the widget paint its Window palette colour, which setLineColour sets; without
    // it the line would not show.
    w->setAutoFillBackground(true);
    return w;
}

void setLineColour(QWidget* w, const QColor& c)
{
    // Only the Window role is changed on a copy of the palette, so the widget's other roles stay
    // as they were.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

QWidget* bevel(QWidget* parent)
{
    // A sunken vertical rule, 20 pixels high, that separates the fields of the status strip.
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setFixedHeight(20);
    return f;
}

// The padlock pictures of the status strip, closed or open.
QPixmap padlock(bool locked)
{
    // Drawn in code on a transparent 16 by 16 pixmap: first a shackle path, then a rounded body
    // over it.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    // Closed: the shackle goes from x 5 up over an arc and back down to y 8 at x 11, into the
    // body. Open: it starts one pixel higher and stops at the arc's right end (11, 4), so the
    // right leg hangs free above the body at 7.5.
    if (locked) {
        shackle.moveTo(5, 8);
        shackle.lineTo(5, 5);
        shackle.arcTo(5, 2, 6, 6, 180, -180);
        shackle.lineTo(11, 8);
    } else {
        shackle.moveTo(5, 8);
        shackle.lineTo(5, 4);
        shackle.arcTo(5, 1, 6, 6, 180, -180);
    }
    p.drawPath(shackle);
    p.setPen(QPen(QColor(120, 90, 20), 1));
    // The body is drawn after the shackle so it covers the shackle's feet; it is gold when locked
    // and grey when open.
    p.setBrush(locked ? QColor(230, 180, 40) : QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(3.5, 7.5, 9, 7), 1.5, 1.5);
    return pm;
}

QFont statusFont()
{
    // A pixel size rather than a point size keeps the status text the same height whatever the
    // screen's DPI.
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

}  // namespace

TBaseEditorFrame::TBaseEditorFrame(Settings& settings, QWidget* parent) : QWidget(parent), settings_(settings)
{
    auto* layout = new QVBoxLayout(this);
    // No margins and no spacing: the bands sit edge to edge and keep their fixed heights, while
    // the rich-text control takes the rest.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // An 8-pixel band in a fixed grey; the stretch pushes the one-pixel Shape1 line to the band's
    // bottom edge.
    Panel2 = band(this, 8, QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    setLineColour(Panel2, QColor(192, 188, 181));
    auto* p2 = new QVBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->addStretch();
    Shape1 = line(Panel2, QStringLiteral("Shape1"));
    p2->addWidget(Shape1);
    layout->addWidget(Panel2);

    // The title bar shades from bottom to top; paintBandsInCurrentColours sets its base colour
    // further below.
    DocPanelPaintBox = new ShadePaintBoxWidget(kShadeBottomToTop, 55, Qt::white, this);
    DocPanelPaintBox->setObjectName(QStringLiteral("DocPanelPaintBox"));
    DocPanelPaintBox->setFixedHeight(29);
    // The label has a translucent background so the shading shows through, and plain-text format
    // so a title that looks like markup is shown as typed.
    TitleLabel = new ElidedLabel(DocPanelPaintBox);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setTextFormat(Qt::PlainText);
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setAttribute(Qt::WA_TranslucentBackground);
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    TitleLabel->setFont(titleFont);
    auto* tl = new QHBoxLayout(DocPanelPaintBox);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(TitleLabel);
    layout->addWidget(DocPanelPaintBox);

    // The info band is 6 pixels high until setInfoBandHeight changes it; its stretch keeps Shape2
    // on the band's bottom edge.
    TodayPanel = new ShadePaintBoxWidget(kShadeLeftToRight, 40, Qt::white, this);
    TodayPanel->setObjectName(QStringLiteral("TodayPanel"));
    TodayPanel->setFixedHeight(6);
    auto* tp = new QVBoxLayout(TodayPanel);
    tp->setContentsMargins(0, 0, 0, 0);
    tp->addStretch();
    Shape2 = line(TodayPanel, QStringLiteral("Shape2"));
    tp->addWidget(Shape2);
    layout->addWidget(TodayPanel);

    Panel1 = band(this, 10, QStringLiteral("Panel1"));
    layout->addWidget(Panel1);

    RichEdit = new TRichEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    // Stretch factor 1: the rich-text control takes all the height that the fixed bands leave.
    layout->addWidget(RichEdit, 1);

    Panel3 = band(this, 10, QStringLiteral("Panel3"));
    layout->addWidget(Panel3);

    ModifyToolbarPanel = band(this, 28, QStringLiteral("ModifyToolbarPanel"));
    auto* sl = new QHBoxLayout(ModifyToolbarPanel);
    sl->setContentsMargins(4, 0, 4, 0);
    sl->setSpacing(4);
    auto stepButton = [this](Qt::ArrowType arrow, const QString& name) {
        auto* b = new QToolButton(ModifyToolbarPanel);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setArrowType(arrow);
        b->setFixedSize(19, 18);
        // With no focus policy, a click on a stepping button leaves keyboard focus and the caret
        // in the text.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    PreviousSpeedButton = stepButton(Qt::LeftArrow, QStringLiteral("PreviousSpeedButton"));
    NextSpeedButton = stepButton(Qt::RightArrow, QStringLiteral("NextSpeedButton"));
    sl->addWidget(PreviousSpeedButton);
    sl->addWidget(NextSpeedButton);
    StepBevel = bevel(ModifyToolbarPanel);
    sl->addWidget(StepBevel);
    auto statusLabel = [this](const QString& text, const QString& name) {
        auto* l = new QLabel(text, ModifyToolbarPanel);
        l->setObjectName(name);
        l->setFont(statusFont());
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    // These are placeholder texts; UpdateCaretPosition, setFbIsModified, showLastModified and
    // ShowStoredSize replace them.
    PositionLabel = statusLabel(QStringLiteral("1 : 1"), QStringLiteral("PositionLabel"));
    PositionLabel->setAlignment(Qt::AlignCenter);
    PositionLabel->setMinimumWidth(70);
    sl->addWidget(PositionLabel);
    sl->addWidget(bevel(ModifyToolbarPanel));
    ModifiedLabel = statusLabel(QStringLiteral("unmodified"), QStringLiteral("ModifiedLabel"));
    ModifiedLabel->setAlignment(Qt::AlignCenter);
    ModifiedLabel->setMinimumWidth(70);
    sl->addWidget(ModifiedLabel);
    sl->addWidget(bevel(ModifyToolbarPanel));
    // The stretch splits the strip: stepping, position and modified state stay on the left, while
    // last-modified time, size and lock go to the right.
    sl->addStretch(1);
    sl->addWidget(bevel(ModifyToolbarPanel));
    // The longest label is the one that gives way: it is cut rather than
    // widen the centre, so the side panels keep the width they were given.
    LastModifiedLabel = new ElidedLabel(QStringLiteral("Last Modified:"), ModifyToolbarPanel);
    LastModifiedLabel->setObjectName(QStringLiteral("LastModifiedLabel"));
    LastModifiedLabel->setFont(statusFont());
    sl->addWidget(LastModifiedLabel);
    sl->addWidget(bevel(ModifyToolbarPanel));
    SizeLabel = statusLabel(QStringLiteral("10K"), QStringLiteral("SizeLabel"));
    SizeLabel->setToolTip(QStringLiteral("Amount of space journal entry takes up."));
    sl->addWidget(SizeLabel);
    // Both padlock labels sit at the same spot in one 16-pixel holder, so the strip keeps its
    // width whichever of them shows. Both start hidden; ShowStoredSize shows exactly one.
    auto* lockSpot = new QWidget(ModifyToolbarPanel);
    lockSpot->setFixedSize(16, 16);
    LockImage = new QLabel(lockSpot);
    LockImage->setObjectName(QStringLiteral("LockImage"));
    LockImage->setPixmap(padlock(true));
    LockImage->setGeometry(0, 0, 16, 16);
    LockImage->setToolTip(QStringLiteral("This entry is saved encrypted in the database."));
    LockImage->hide();
    NoLockImage = new QLabel(lockSpot);
    NoLockImage->setObjectName(QStringLiteral("NoLockImage"));
    NoLockImage->setPixmap(padlock(false));
    NoLockImage->setGeometry(0, 0, 16, 16);
    NoLockImage->setToolTip(QStringLiteral("This entry is not saved encrypted in the database"));
    NoLockImage->hide();
    sl->addWidget(lockSpot);
    layout->addWidget(ModifyToolbarPanel);

    // The colours are painted once here, and again on each coloursChanged from the settings.
    paintBandsInCurrentColours();
    connect(&settings_, &Settings::coloursChanged, this, &TBaseEditorFrame::paintBandsInCurrentColours);
    // Every document change, typing or loading, reaches RichEditChange, which decides whether it
    // counts as a modification.
    connect(RichEdit->document(), &QTextDocument::contentsChanged, this, &TBaseEditorFrame::RichEditChange);
    // The position label is refreshed on key down, key up and mouse up, not on each cursor move.
    connect(RichEdit, &TRichEdit::keyDown, this, &TBaseEditorFrame::UpdateCaretPosition);
    connect(RichEdit, &TRichEdit::keyUp, this, &TBaseEditorFrame::UpdateCaretPosition);
    connect(RichEdit, &TRichEdit::mouseUp, this, &TBaseEditorFrame::UpdateCaretPosition);
    connect(RichEdit, &TRichEdit::urlClicked, this, &TBaseEditorFrame::RichEditURLClick);
    connect(PreviousSpeedButton, &QToolButton::clicked, this, &TBaseEditorFrame::previousClicked);
    connect(NextSpeedButton, &QToolButton::clicked, this, &TBaseEditorFrame::nextClicked);
}

TBaseEditorFrame::~TBaseEditorFrame() = default;

void TBaseEditorFrame::setFbIsModified(bool modified)
{
    // The label text and its bold face are set on every call, but modifiedChanged is emitted only
    // when the value flips; for example, two saves in a row signal false at most once.
    const bool changed = modified != modified_;
    modified_ = modified;
    ModifiedLabel->setText(modified ? QStringLiteral("modified") : QStringLiteral("unmodified"));
    QFont f = ModifiedLabel->font();
    f.setBold(modified);
    ModifiedLabel->setFont(f);
    if (changed)
        emit modifiedChanged(modified);
}

QString TBaseEditorFrame::title() const
{
    return TitleLabel->text();
}

void TBaseEditorFrame::ShowStoredSize(const QByteArray& stored)
{
    // The size shown is that of the stored bytes, enciphered or not, not of the text in the
    // editor; IsEncipheredText decides which padlock shows.
    SizeLabel->setText(StoredSizeText(stored.size()));
    const bool locked = IsEncipheredText(stored);
    LockImage->setVisible(locked);
    NoLockImage->setVisible(!locked);
}

void TBaseEditorFrame::showLastModified(const QString& storedDateTime)
{
    LastModifiedLabel->setText(QStringLiteral("Last Mod: ") + LastModifiedText(storedDateTime));
}

ElidedLabel* TBaseEditorFrame::addInfoLabel(const QString& objectName, int left)
{
    // Parented to the info band and placed with move, outside any layout, so each label sits at
    // its own fixed offset; y 3 is 3 pixels below the band's top.
    auto* label = new ElidedLabel(TodayPanel);
    label->setObjectName(objectName);
    // Plain text: an "&" in a category shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(left, 3);
    return label;
}

void TBaseEditorFrame::showInfoText(ElidedLabel* label, const QString& text)
{
    // The colour is read from the settings on every call, so a label shown after a colour change
    // takes the new colour; adjustSize then fits the label to the new text.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, settings_.colour(ColourKey::EditorTitleFont));
    label->setPalette(p);
    label->setText(text);
    label->adjustSize();
}

bool TBaseEditorFrame::saveEnciphered(
    const TextKey& key, const TextIdentity& identity,
    const std::function<bool(const QByteArray& stored, const QString& storedDateTime)>& write)
{
    try {
        // EncipherText may return nullopt or throw. In either case write is never called, and the
        // error message below is shown, just as when write returns false.
        const std::optional<QByteArray> stored = EncipherText(richText(), key, identity);
        // One time is taken for both the stored date and the label, so the two agree.
        const QDateTime now = Now();
        if (stored && write(*stored, StoredDateTimeText(now))) {
            // The labels tell what the journal holds, so they follow the write.
            ShowStoredSize(*stored);
            LastModifiedLabel->setText(QStringLiteral("Last Mod: ") + LastModifiedText(now));
            setFbIsModified(false);
            return true;
        }
    } catch (const std::exception&) {
        // Reported below like any refused write.
    }
    // Reached on every failure. The modified flag and the labels are left as they were, so the
    // text can be saved again.
    ShowError(kSaveErrorCaption, kSaveErrorText, this);
    return false;
}

void TBaseEditorFrame::paintBandsInCurrentColours()
{
    // The paint boxes shade in the colour in force when they paint.
    const QColor back = settings_.colour(ColourKey::EditorTitleBack);
    // Only the base colour is handed over; the paint boxes use it the next time they paint.
    DocPanelPaintBox->setBaseColour(back);
    TodayPanel->setBaseColour(back);
}

void TBaseEditorFrame::ResetAppearance()
{
    // Unlike the coloursChanged connection, this also recolours the two lines and the title text,
    // and it clears the modified flag.
    paintBandsInCurrentColours();
    const QColor back = settings_.colour(ColourKey::EditorTitleBack);
    setLineColour(Shape1, back);
    setLineColour(Shape2, back);
    QPalette p = TitleLabel->palette();
    p.setColor(QPalette::WindowText, settings_.colour(ColourKey::EditorTitleFont));
    TitleLabel->setPalette(p);
    setFbIsModified(false);
}

void TBaseEditorFrame::UpdateCaretPosition()
{
    const auto [line, column] = RichEdit->caretLineAndColumn();
    // Shown as "line : column", the same form as the placeholder text.
    PositionLabel->setText(QString::number(line) + QStringLiteral(" : ") + QString::number(column));
}

void TBaseEditorFrame::InsertTimeStamp()
{
    // insertText on the control's own cursor replaces any selection; setting the cursor back moves
    // the visible caret to just after the inserted time.
    QTextCursor c = RichEdit->textCursor();
    c.insertText(LongTimeText(Now().time()));
    RichEdit->setTextCursor(c);
}

void TBaseEditorFrame::AppendEntryTimeStamp()
{
    // A separate cursor at the document's end, so the user's caret and selection stay untouched
    // until the cursor is set at the end of the method.
    QTextCursor c(RichEdit->document());
    c.movePosition(QTextCursor::End);
    // One edit block, so a single undo removes the empty line and the time together.
    c.beginEditBlock();
    // An empty text has no line to follow, so only the time line's own
    // empty line goes before it.
    if (!RichEdit->document()->isEmpty())
        c.insertBlock();
    // With the text "Hi" the result is "Hi", an empty line, then the time. With no text, the empty
    // first block stays as the empty line, followed by the time.
    c.insertBlock();
    c.insertText(LongTimeText(Now().time()));
    c.endEditBlock();
    RichEdit->setTextCursor(c);
    RichEdit->ensureCursorVisible();
}

void TBaseEditorFrame::RichEditURLClick(const QString& linkText)
{
    // OpenableLink gives nothing for links that are not to be opened; such a click then does
    // nothing, not even the status message.
    const auto url = OpenableLink(linkText);
    if (!url)
        return;
    emit statusMessage(QStringLiteral("Opening Web Browser.  Navigating to ") + linkText);
    // The status text paints before the browser takes over.
    QTimer::singleShot(0, this, [u = *url] { OpenLink(u); });
}

QByteArray TBaseEditorFrame::richText() const
{
    // The editor document is written out as RTF on each call, so the result always reflects the
    // current text.
    return rtf::WriteRtf(RichEdit->document());
}

void TBaseEditorFrame::loadRichText(const QByteArray& rtf)
{
    QTextDocument* doc = RichEdit->document();
    // The flag is set before the document changes and cleared after, so every contentsChanged the
    // load causes finds it set and is ignored.
    loading_ = true;
    doc->setUndoRedoEnabled(false);
    // An empty RTF clears the document instead of being parsed.
    if (rtf.isEmpty())
        doc->clear();
    else
        rtf::ReadRtf(rtf, doc);
    doc->setUndoRedoEnabled(true);
    loading_ = false;
    // A newly loaded text opens with the caret at its start.
    RichEdit->moveCursor(QTextCursor::Start);
}

void TBaseEditorFrame::setInfoBandHeight(int height)
{
    // Only the info band's height changes; its stretch keeps Shape2 on the band's bottom edge.
    TodayPanel->setFixedHeight(height);
}

void TBaseEditorFrame::RichEditChange()
{
    // Changes made during loadRichText are ignored. Any other change marks the text modified, and
    // only the first such change emits modifiedChanged.
    if (!loading_)
        setFbIsModified(true);
}

}  // namespace qlr
