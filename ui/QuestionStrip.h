#pragma once
#include <QFrame>
#include <QString>

#include <deque>
#include <functional>

class QLabel;
class QPushButton;

namespace qlr {

// Questions the program raises on its own (not in answer to a command) wait
// here, inside the main window, instead of in a dialog: someone typing keeps
// the keyboard, and a key meant for the text never answers them. The buttons
// take no focus; questions come one at a time in the order asked; a question
// still unanswered when the strip goes is dropped, which changes nothing.
class TQuestionStrip : public QFrame {
    Q_OBJECT
public:
    explicit TQuestionStrip(QWidget* parent = nullptr);

    // answer runs with true for Yes and false for No.
    void ask(const QString& caption, const QString& text, std::function<void(bool yes)> answer);

    // Drops every question unanswered, as closing the program does.
    void dropAll();

    bool pending() const { return !queue_.empty(); }
    QString caption() const { return pending() ? queue_.front().caption : QString(); }
    QString text() const { return pending() ? queue_.front().text : QString(); }

    QPushButton* YesButton = nullptr;
    QPushButton* NoButton = nullptr;

signals:
    void questionShown();

private:
    struct Question {
        QString caption;
        QString text;
        std::function<void(bool)> answer;
    };
    void showFront();
    void answerFront(bool yes);

    std::deque<Question> queue_;
    bool answering_ = false;
    QLabel* captionLabel_ = nullptr;
    QLabel* textLabel_ = nullptr;
};

}  // namespace qlr
