#pragma once
#include <QLabel>

namespace qlr {

// A one-line label for text the user wrote (a document's name, a search text): it never
// asks for more room than a few characters, so no text can widen its window; what does
// not fit ends in "…", and the hint then shows the whole text. text() is the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);
    ElidedLabel(const QString& text, QWidget* parent, Qt::TextElideMode mode = Qt::ElideRight);

    // Hides QLabel::setText so that the hint follows the text.
    void setText(const QString& text);
    // The label's own hint, shown while the text fits (and under the whole text when not).
    void setOwnHint(const QString& hint);

    // The text as painted: cut to the label's width.
    QString shownText() const;
    bool isElided() const;
    // The width the whole text would take.
    int naturalWidth() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateHint();
    void applyHint(const QString& shown);
    QString oneLine() const;
    int textRoom() const;

    Qt::TextElideMode mode_;
    QString ownHint_;
    bool hintStale_ = false;  // the text or width changed while hidden
};

}  // namespace qlr
