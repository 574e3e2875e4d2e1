#pragma once
// The page view of the print preview: the pages of a document laid out on a
// printer, one under the other at their real size (100 %), each with a
// shadow, on a grey ground. Margins are not drawn.
#include <QScrollArea>

class QPrinter;
class QTextDocument;

namespace qlr {

class TPagePreview : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;       // between pages and around them
    static constexpr int kShadowOffset = 4;  // of each page's shadow
    static constexpr int kColumns = 1;
    static constexpr int kRows = 1;
    static constexpr qreal kScale = 1.0;  // 100 %

    explicit TPagePreview(QWidget* parent = nullptr);

    // Shows `doc`, laid out on `reference` (LayOutOnPrinter); nullptr shows
    // nothing. Neither is owned.
    void setDocument(QTextDocument* doc, QPrinter* reference);
    int pageCount() const;
    // Where page `index` (from 0) lies on the scrolled canvas, in pixels.
    QRect pageRect(int index) const;
    // Screen pixels per layout pixel.
    qreal deviceScale() const;

private:
    class Canvas;
    friend class Canvas;
    void paintCanvas(QPainter& painter, const QRect& exposed);
    void updateCanvasSize();

    Canvas* canvas_ = nullptr;
    QTextDocument* doc_ = nullptr;
    QPrinter* reference_ = nullptr;
};

}  // namespace qlr
