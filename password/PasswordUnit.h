#pragma once
#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qlr {

class Settings;
class ShadePaintBoxWidget;
class TDataModule1;
struct UndecipherableText;

// The password dialog, created once and kept for the whole run. Enter mode
// asks for the journal's password at start-up; change mode sets a new one and
// re-enciphers every stored text under it. The pass phrase in force lives
// only in this object's memory; no password is ever written anywhere.
class TPasswordForm : public QDialog {
    Q_OBJECT
public:
    // The menu command that opens change mode.
    static inline const char* const kChangePasswordCaption = "Set/Change Password";

    // Waits the given milliseconds; tests put in one that does not sleep.
    using Delay = std::function<void(int milliseconds)>;

    TPasswordForm(TDataModule1& data, Settings& settings, QWidget* parent = nullptr);
    ~TPasswordForm() override;

    // Enter mode, for the data module's password hook: true when the typed
    // password deciphers the journal (its key is then in force). Cancel gives
    // false and the program is to end.
    bool AskPassword();
    // Change mode, from the "Set/Change Password" command: true when the
    // texts were re-enciphered under the new password. Texts the password in
    // force does not open are named first; they are left exactly as they are
    // if the user goes on, and No changes nothing.
    bool ChangePassword();
    // Runs once a change is confirmed, just before the texts are re-enciphered
    // (the backup made before it).
    void setBeforeReEncrypt(std::function<void()> hook) { beforeReEncrypt_ = std::move(hook); }
    // For a journal put in the open one's place (a restore), which opens as at
    // start: the pass phrase in force goes back to the default one, and the
    // password hook returned tries `typed` (the pass phrase given for that
    // journal, if any) and the one in force until now before it asks.
    std::function<bool()> ReopeningPrompt(const QString& typed);

    // Refused passwords in this run; from the third on, each is answered
    // only after a two-second wait.
    int failedAttempts() const { return failedAttempts_; }
    void setDelay(Delay delay) { delay_ = std::move(delay); }

    void OkButtonClick();
    void FormShow();

    QLabel* PasswordLabel = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QLabel* ChangeToLabel = nullptr;
    QLineEdit* ChangeToEdit = nullptr;
    QLabel* VerifyLabel = nullptr;
    QLineEdit* VerifyEdit = nullptr;
    QLabel* WarningLabel1 = nullptr;
    QLabel* WarningLabel2 = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    ShadePaintBoxWidget* TitlePaintBox = nullptr;
    QLabel* TitleLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void enterModeOk();
    void changeModeOk();
    bool reEncryptAll(const QString& newPassPhrase);
    // Names the texts the password in force does not open and asks whether to
    // go on leaving them as they are (default No).
    bool goOnLeaving(const std::vector<UndecipherableText>& texts);
    void clearFields();

    TDataModule1& data_;
    Settings& settings_;
    QString passPhraseInForce_;
    std::function<void()> beforeReEncrypt_;
    bool changeMode_ = false;
    int failedAttempts_ = 0;
    Delay delay_;
};

}  // namespace qlr
