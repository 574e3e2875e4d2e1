#pragma once
// One tab of the editor tab strip: the program's own, drawn from a few lines,
// a background, a title and a close button.
#include "ui/ElidedLabel.h"

#include <QWidget>

class QToolButton;

namespace qlr {

class TCustomPageControl : public QWidget {
    Q_OBJECT
public:
    // The tab is built active, `width` wide.
    TCustomPageControl(const QString& pageKey, int pageId, const QString& title, QWidget* parent);

    bool IsActive = true;
    bool CloseRequested = false;
    QWidget* Page = nullptr;
    // Cut to the tab's width with "…"; the whole title is then its hint.
    ElidedLabel* TitleCaption = nullptr;
    QToolButton* CloseButton = nullptr;

    // What the tab shows (date key, or name "__" category); never displayed.
    const QString& pageKey() const { return pageKey_; }
    int pageId() const { return pageId_; }
    // The title without the three leading blanks of the label.
    const QString& title() const { return title_; }

    // Active: background picture, black title, raised title and button.
    void setActiveLook(bool active);

signals:
    // A mouse press on the title (any button).
    void titlePressed();
    void closeClicked();
    void doubleClicked();
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeChildren();
    void setTitleColour(const QColor& c);

    QString pageKey_;
    int pageId_;
    QString title_;
};

}  // namespace qlr
