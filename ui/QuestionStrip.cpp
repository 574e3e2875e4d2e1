/*
 * Holds yes/no questions in a strip inside a window and shows them one at a time. ask appends to a
 * deque and shows the new question only if it is the sole one and no answer is running. Each click
 * pops the front question, runs its callback, and then shows the next or hides the strip. dropAll
 * clears the queue without calling any callback.
 */
#include "ui/QuestionStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace qlr {

TQuestionStrip::TQuestionStrip(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("QuestionStrip"));
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    captionLabel_ = new QLabel(this);
    captionLabel_->setObjectName(QStringLiteral("QuestionCaption"));
    QFont bold = captionLabel_->font();
    bold.setBold(true);
    captionLabel_->setFont(bold);
    textLabel_ = new QLabel(this);
    textLabel_->setObjectName(QStringLiteral("QuestionText"));
    textLabel_->setWordWrap(true);
    // A long question wraps instead of widening the window.
    textLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    YesButton = new QPushButton(QStringLiteral("Yes"), this);
    NoButton = new QPushButton(QStringLiteral("No"), this);
    for (QPushButton* b : {YesButton, NoButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    YesButton->setObjectName(QStringLiteral("QuestionYesButton"));
    NoButton->setObjectName(QStringLiteral("QuestionNoButton"));
    row->addWidget(captionLabel_);
    row->addWidget(textLabel_, 1);
    row->addWidget(YesButton);
    row->addWidget(NoButton);
    connect(YesButton, &QPushButton::clicked, this, [this] { answerFront(true); });
    connect(NoButton, &QPushButton::clicked, this, [this] { answerFront(false); });
    hide();
}

void TQuestionStrip::ask(const QString& caption, const QString& text, std::function<void(bool yes)> answer)
{
    queue_.push_back({caption, text, std::move(answer)});
    // A question asked while another shows, or from inside an answer, only waits; answerFront
    // shows it once the running answer returns.
    if (queue_.size() == 1 && !answering_)
        showFront();
}

void TQuestionStrip::dropAll()
{
    queue_.clear();
    hide();
}

void TQuestionStrip::showFront()
{
    // An empty queue hides the strip, which ends a run of questions.
    if (queue_.empty()) {
        hide();
        return;
    }
    const Question& q = queue_.front();
    captionLabel_->setText(q.caption);
    // Message texts break their lines for a dialog; in one strip they run on.
    textLabel_->setText(q.text.simplified());
    // The tooltip keeps the text's own line breaks, only trimmed, while the label runs them
    // together.
    textLabel_->setToolTip(q.text.trimmed());
    show();
    emit questionShown();
}

void TQuestionStrip::answerFront(bool yes)
{
    if (queue_.empty())
        return;
    // The question is moved out and popped before its callback runs, so a callback that asks again
    // or calls dropAll sees a queue without it.
    Question q = std::move(queue_.front());
    queue_.pop_front();
    // The answer may ask the next question itself; it shows once the answer is done.
    answering_ = true;
    if (q.answer)
        q.answer(yes);
    answering_ = false;
    showFront();
}

}  // namespace qlr
