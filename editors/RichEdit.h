#pragma once
// The rich-text control of an editor frame.
#include <QTextEdit>

#include <memory>

namespace qlr {

class THighlightLayer;

// A QTextEdit that inserts tabs, keeps its selection visible without focus,
// shows the links in its text and reports a left click on one, changes the
// font size with Ctrl and the =/+ or -/_ key, and ends a bullet list on Enter
// in an empty item.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);
    ~TRichEdit() override;

    // The link text under a point of the viewport, or an empty text.
    QString linkAt(const QPoint& viewportPos) const;

    // Grows (or shrinks) the font of the selection by `points`, each run of
    // the selection from its own size; without a selection, the size of the
    // text typed next. Never below 1 point.
    void changeFontSize(int points);

    // (line, column), both from 1: the line as laid out on screen (wrapped).
    std::pair<int, int> caretLineAndColumn() const;

signals:
    void keyDown();
    void keyUp();
    void mouseUp();
    void urlClicked(const QString& linkText);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    static int fontSizeKeyStep(const QKeyEvent* e);
    // Enter on an empty list item: the item leaves the list and keeps its
    // character format. False, with nothing done, anywhere else.
    bool leaveEmptyListItem();

    std::unique_ptr<THighlightLayer> links_;
    QString pressedLink_;
};

}  // namespace qlr
