#pragma once
// The program's date box: a QDateEdit that behaves like the other fields of
// a dialog. Tab goes on to the next field (Qt would step through the month,
// day and year first); the parts are reached by typing, "/" or the arrow
// keys, and a date typed as on paper ("12/15/2026") lands as typed.
#include <QDateEdit>

namespace qlr {

class DateBox final : public QDateEdit {
    Q_OBJECT
public:
    using QDateEdit::QDateEdit;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    bool advanced_ = false;
};

}  // namespace qlr
