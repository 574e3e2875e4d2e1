#include "panels/DateBox.h"

#include <QKeyEvent>

namespace qlr {

bool DateBox::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
            QWidget::focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDateEdit::event(e);
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    // A full month or day moves on by itself; the "/" typed after it must
    // not move on once more.
    if (advanced_ && e->text() == QLatin1String("/")) {
        advanced_ = false;
        e->accept();
        return;
    }
    const int section = currentSectionIndex();
    QDateEdit::keyPressEvent(e);
    advanced_ = !e->text().isEmpty() && e->text().front().isDigit() && currentSectionIndex() != section;
}

void DateBox::focusInEvent(QFocusEvent* e)
{
    advanced_ = false;
    QDateEdit::focusInEvent(e);
}

}  // namespace qlr
