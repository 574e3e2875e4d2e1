#pragma once
// Live spell checking: misspelt words of the attached text boxes get a red
// wavy underline while the user types, and their context menus offer
// suggestions, "Add to Dictionary" and "Ignore All".
//
// Any QTextEdit or QPlainTextEdit can be attached (the editors, the to-do
// description box): attach(box) is all it takes. A box that shows its own
// context menu gets the spelling items in it; a box whose owner shows a
// custom menu gets them when that menu is passed to extendMenu().
//
// The underline is a layer of the document's one highlighter, beside the
// link layer: it changes neither the text nor the saved rich text. A long
// text is checked a few paragraphs at a time: the paragraphs on screen
// first, the rest while the program is idle, so typing never waits.
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTextEdit;
class QTextBlock;
class QTextCharFormat;
class QTimer;
class QWidget;

namespace qlr {

class TSpeller;

class TLiveSpell : public QObject {
    Q_OBJECT
public:
    explicit TLiveSpell(TSpeller& speller, QObject* parent = nullptr);
    ~TLiveSpell() override;

    // Checks the box while live checking is on. Attaching twice does nothing;
    // a box that is destroyed is dropped by itself.
    void attach(QTextEdit* box);
    void attach(QPlainTextEdit* box);
    void detach(const QObject* box);
    bool isAttached(const QWidget* box) const;

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // The spelling items for the word at a point of the box's viewport:
    // suggestions (or a disabled "(no spelling suggestions)"), a separator,
    // "Add to Dictionary" and "Ignore All". Empty when live checking is off,
    // the box is not attached or the word there is right.
    QList<QAction*> actionsAt(QWidget* box, const QPoint& viewportPos, QObject* parent);

    // `menu`, shown by an attached box's owner on a right click, gets the
    // spelling items of the word clicked at its top while it is open.
    void extendMenu(QMenu* menu);

    // Paragraphs of the box still waiting for their check.
    int pendingBlocks(const QWidget* box) const;
    // Checks whatever waits at once (tests and measurements).
    void checkPendingNow();

    // The underline's look.
    static bool isSpellMark(const QTextCharFormat& f);

    // How long one pass of checking may take before it yields to the user.
    static constexpr int kSliceMs = 8;

private:
    struct Box;
    class Layer;
    friend class Layer;

    template <class Edit>
    void attachEdit(Edit* box);
    Box* boxOf(const QWidget* w) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every paragraph (or only the marked ones) of every box waits for a check.
    void recheck(bool onlyMarked);
    void clearMarks();
    void schedule(Box& box, int blockNumber);
    bool mayCheckNow();
    void addCheckTime(qint64 ns);
    void idleTick();
    bool checkPending(Box& box, const QTextBlock& from, const QTextBlock& to, const QElapsedTimer& t);
    void releaseHeldWord(Box& box);
    void populateMenu(QMenu* menu);
    void clearMenuExtras();

    TSpeller& speller_;
    bool enabled_ = false;
    std::vector<std::unique_ptr<Box>> boxes_;
    QTimer* idle_ = nullptr;
    // Checking time spent in the current turn of the event loop.
    qint64 burstNs_ = 0;
    bool burstOpen_ = false;
    bool forced_ = false;
    // Where the last context menu was asked for.
    QPointer<QWidget> menuBox_;
    QPoint menuPos_;
    bool menuByKeyboard_ = false;
    QList<QPointer<QAction>> menuExtras_;
};

}  // namespace qlr
