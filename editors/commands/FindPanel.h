#pragma once
// The find bar under the editors: searches the active editor while the user
// types, and steps to further matches with Find Again.
#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;

namespace qlr {

class Settings;

class TFindPanel : public QWidget {
    Q_OBJECT
public:
    using EditorProvider = std::function<QTextEdit*()>;
    using SoundPlayer = std::function<void(const QString& name)>;

    // `editor` gives the active editor's text control, or nullptr without one.
    explicit TFindPanel(EditorProvider editor, QWidget* parent = nullptr);

    // Plays a sound of the program by name ("BALLOON"), whatever the sound setting.
    void setSoundPlayer(SoundPlayer player) { playSound_ = std::move(player); }
    // Source of the bar title back colour that marks a failed search; the
    // default colour without one.
    void setSettings(const Settings* settings) { settings_ = settings; }

    // The find command: shows the bar and puts the caret into the box.
    void FindActionExecute();
    // The find-again command: the next match after the selection start,
    // wrapping to the top.
    void FindAgainActionExecute();
    // Searches the whole text of the active editor for the box's text.
    void IncrementalFind(bool sound);
    // A key released in the box, by its Windows key code.
    void FindEditKeyUp(int keyCode);
    // Hides the bar and gives the keyboard back to the active editor.
    void CloseFindSpeedButtonClick();

    // The Windows virtual-key code of a key event (0 for keys without one),
    // so that the box's key rules read as the codes they are made of.
    static int KeyCode(const QKeyEvent& event);

    QLabel* FindLabel = nullptr;
    QLineEdit* FindEdit = nullptr;
    QLabel* FoundLabel = nullptr;
    QToolButton* CloseFindSpeedButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setNormalLook();
    void setNotFoundLook();
    void select(QTextEdit* edit, int start, int length);

    EditorProvider editor_;
    SoundPlayer playSound_;
    const Settings* settings_ = nullptr;
};

}  // namespace qlr
