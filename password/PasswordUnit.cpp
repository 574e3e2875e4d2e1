/*
 * A modal dialog that either takes the pass phrase that opens the journal's encrypted texts or
 * changes it. In entry mode OK checks the typed phrase with VerifyPassPhrase; when the phrase
 * verifies, it becomes the phrase in force and goes to the current keys. From the third refusal
 * on, each refusal waits two seconds. In change mode OK checks that both new fields agree and hold
 * only usable characters, asks about any texts the phrase in force cannot open, and then
 * re-encrypts everything. Every way the dialog ends clears the fields.
 */
#include "password/PasswordUnit.h"

#include "storage/PassPhraseDigest.h"

#include "ui/MessageBox.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/Failures.h"
#include "storage/LbBlowfish.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace qlr {
namespace {

const QString kInvalidPasswordCaption = QStringLiteral("Invalid Password");
const QString kUndecipherableCaption = QStringLiteral("Entries That Cannot Be Deciphered");
// Refusals beyond this count wait: the first two are answered at once, and the third and each
// later one only after kRefusalWaitMs.
constexpr int kRefusalsWithoutWait = 2;
constexpr int kRefusalWaitMs = 2000;

// The hourglass for as long as it lives, whatever way the scope is left.
class WaitCursor {
public:
    // Override cursors stack, so each WaitCursor pushes one and pops exactly one.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // on_ lets restore be called early; the destructor then pops nothing more, which keeps the
    // override stack balanced.
    void restore()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

// How many texts the question about undecipherable texts names at most; the
// rest it counts.
constexpr int kNamedTextsAtMost = 5;

// "a", "a and b", "a, b and c".
QString joinedAsSentence(const QStringList& items)
{
    // An empty list gives an empty string, and a single item gives itself.
    if (items.size() < 2)
        return items.value(0);
    // All items but the last are joined by commas and the last by "and"; for example, a, b and c
    // give "a, b and c".
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
           + items.last();
}

QString entryDate(const QString& dateKey)
{
    // The title's long date without the blank that pads days 1 to 9 in a column.
    const QString date = KeyToLongDate(dateKey).simplified();
    // When KeyToLongDate gives nothing, the key itself is shown after "the day keyed ".
    return date.isEmpty() ? QStringLiteral("the day keyed ") + dateKey : date;
}

QString documentName(const DocumentKey& key)
{
    return QStringLiteral("\"") + key.name + QStringLiteral("\" (Category: ") + key.category + QLatin1Char(')');
}

// "The entries of January 1, 2025, March 3, 2025, the document "Plans"
// (Category: Work) and 12 more entries": a few named, the rest counted.
QString undecipherableTextsNamed(const std::vector<UndecipherableText>& texts)
{
    const int total = int(texts.size());
    // Up to kNamedTextsAtMost texts are all named; beyond that one fewer is named, so the counted
    // rest takes the last place. Example: 7 texts give 4 named and 3 counted, five parts in all.
    const int named = total <= kNamedTextsAtMost ? total : kNamedTextsAtMost - 1;
    QStringList dates, documents;
    int moreEntries = 0, moreDocuments = 0;
    // Entries and documents are gathered apart, so all named entries come before all named
    // documents whatever their order in texts.
    for (int i = 0; i < total; ++i) {
        const UndecipherableText& t = texts[size_t(i)];
        const bool entry = t.kind == UndecipherableText::Kind::Entry;
        if (i >= named)
            ++(entry ? moreEntries : moreDocuments);
        else if (entry)
            dates.append(entryDate(t.dateKey));
        else
            documents.append(documentName(t.document));
    }
    QStringList items;
    if (!dates.isEmpty()) {
        // The lead words go on the first date only. They are plural when named and counted entries
        // together number more than one: one named entry plus 2 more gives "the entries of".
        dates.first().prepend(dates.size() + moreEntries > 1 ? QStringLiteral("the entries of ")
                                                             : QStringLiteral("the entry of "));
        items += dates;
    }
    if (!documents.isEmpty()) {
        documents.first().prepend(documents.size() + moreDocuments > 1 ? QStringLiteral("the documents ")
                                                                       : QStringLiteral("the document "));
        items += documents;
    }
    const int more = moreEntries + moreDocuments;
    // When both kinds are counted, a single combined count names both kinds.
    if (moreEntries > 0 && moreDocuments > 0)
        items.append(QStringLiteral("%1 more entries and documents").arg(more));
    else if (moreEntries > 0)
        items.append(QStringLiteral("%1 more ").arg(more)
                     + (more > 1 ? QStringLiteral("entries") : QStringLiteral("entry")));
    else if (moreDocuments > 0)
        items.append(QStringLiteral("%1 more ").arg(more)
                     + (more > 1 ? QStringLiteral("documents") : QStringLiteral("document")));
    QString sentence = joinedAsSentence(items);
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

// The window keeps painting while it waits; what the user types meanwhile
// is handled after the wait, as it would be after a busy spell.
void WaitWithoutInput(int milliseconds)
{
    // A local loop that ignores user input; the timer, owned by the loop, quits it after the
    // delay.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QLineEdit* makePasswordEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    // No pass phrase may land on the clipboard or in an input method's memory.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setMinimumWidth(200);
    return edit;
}

}  // namespace

TPasswordForm::TPasswordForm(TDataModule1& data, Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      data_(data),
      settings_(settings),
      passPhraseInForce_(data.defaultPassPhrase()),
      delay_(WaitWithoutInput)
{
    setObjectName(QStringLiteral("PasswordForm"));
    setModal(true);
    // The current keys get the default pass phrase before any prompt has been shown.
    data_.keys().current.SetPassPhrase(passPhraseInForce_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The dialog fits whichever controls the mode shows.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    TitlePaintBox = NewDialogTitleStrip(Qt::black, QStringLiteral("Password"), titleFont, 12, TitleLabel, this);
    TitlePaintBox->setObjectName(QStringLiteral("TitlePaintBox"));
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    outer->addWidget(TitlePaintBox);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 14, 16, 12);
    body->setSpacing(10);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    PasswordEdit = makePasswordEdit(QStringLiteral("PasswordEdit"), this);
    ChangeToEdit = makePasswordEdit(QStringLiteral("ChangeToEdit"), this);
    VerifyEdit = makePasswordEdit(QStringLiteral("VerifyEdit"), this);
    PasswordLabel = new QLabel(QStringLiteral("Password:"), this);
    ChangeToLabel = new QLabel(QStringLiteral("Change To:"), this);
    VerifyLabel = new QLabel(QStringLiteral("Confirm:"), this);
    PasswordLabel->setBuddy(PasswordEdit);
    ChangeToLabel->setBuddy(ChangeToEdit);
    VerifyLabel->setBuddy(VerifyEdit);
    fields->addWidget(PasswordLabel, 0, 0);
    fields->addWidget(PasswordEdit, 0, 1);
    fields->addWidget(ChangeToLabel, 1, 0);
    fields->addWidget(ChangeToEdit, 1, 1);
    fields->addWidget(VerifyLabel, 2, 0);
    fields->addWidget(VerifyEdit, 2, 1);
    fields->setColumnStretch(1, 1);
    body->addLayout(fields);

    auto makeWarning = [this](const QString& text) {
        auto* w = new QLabel(text, this);
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        w->setPalette(p);
        return w;
    };
    WarningLabel1 = makeWarning(QStringLiteral("Please write your password down and store it in a secure place."));
    WarningLabel2 = makeWarning(QStringLiteral("It is impossible to recover your password if you lose or forget it."));
    WarningLabel1->setObjectName(QStringLiteral("WarningLabel1"));
    WarningLabel2->setObjectName(QStringLiteral("WarningLabel2"));
    auto* warnings = new QVBoxLayout;
    warnings->setSpacing(2);
    warnings->addWidget(WarningLabel1);
    warnings->addWidget(WarningLabel2);
    body->addLayout(warnings);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // OK is the default button, so Enter in any field presses it.
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    body->addLayout(buttons);
    outer->addLayout(body);

    connect(OkButton, &QPushButton::clicked, this, &TPasswordForm::OkButtonClick);
    // Cancel, like every other ending, goes through done, which clears the fields.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPasswordForm::~TPasswordForm()
{
    // The fields are emptied once more as the form is destroyed.
    clearFields();
}

bool TPasswordForm::AskPassword()
{
    // Runs modally in whichever mode changeMode_ holds; returns true only when OK accepted.
    return exec() == QDialog::Accepted;
}

bool TPasswordForm::ChangePassword()
{
    // Change mode is set before exec, so showEvent lays the dialog out for changing.
    changeMode_ = true;
    return exec() == QDialog::Accepted;
}

// Gathers the phrases that may still open the texts, puts the default phrase back in force, and
// returns a check to run later.
std::function<bool()> TPasswordForm::ReopeningPrompt(const QString& typed)
{
    QStringList known;
    // An empty typed phrase is not tried; the phrase in force is always tried, after the typed
    // one.
    if (!typed.isEmpty())
        known.append(typed);
    known.append(passPhraseInForce_);
    passPhraseInForce_ = data_.defaultPassPhrase();
    data_.keys().current.SetPassPhrase(passPhraseInForce_);
    // The check captures this, so it may only be called while the form exists. It tries each known
    // phrase in order under the hourglass and puts the first that verifies in force; when none
    // verifies, it asks the user.
    return [this, known] {
        for (const QString& p : known) {
            WaitCursor hourglass;
            if (data_.VerifyPassPhrase(p)) {
                passPhraseInForce_ = p;
                data_.keys().current.SetPassPhrase(p);
                return true;
            }
        }
        return AskPassword();
    };
}

void TPasswordForm::FormShow()
{
    PasswordLabel->setVisible(!changeMode_);
    PasswordEdit->setVisible(!changeMode_);
    for (QWidget* w : {static_cast<QWidget*>(ChangeToLabel), static_cast<QWidget*>(ChangeToEdit),
                       static_cast<QWidget*>(VerifyLabel), static_cast<QWidget*>(VerifyEdit),
                       static_cast<QWidget*>(WarningLabel1), static_cast<QWidget*>(WarningLabel2)})
        w->setVisible(changeMode_);
    // Cleared at each showing, so a reused form shows empty fields.
    clearFields();
    (changeMode_ ? ChangeToEdit : PasswordEdit)->setFocus();

    setWindowTitle(QStringLiteral("Password - ") + settings_.programTitle());
    TitlePaintBox->setBaseColour(settings_.colour(ColourKey::BarTitlesBack));
    QPalette p = TitleLabel->palette();
    p.setColor(QPalette::WindowText, settings_.colour(ColourKey::BarTitlesFont));
    TitleLabel->setPalette(p);
    // The fixed-size layout is resized now, before showEvent centres the dialog by its frame size.
    layout()->activate();
}

void TPasswordForm::showEvent(QShowEvent* event)
{
    FormShow();
    // Centred on the screen it is shown on, after FormShow has sized it for the mode.
    if (const QScreen* screen = this->screen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

void TPasswordForm::done(int result)
{
    // Every ending (OK, Cancel or Escape) empties the fields first.
    clearFields();
    QDialog::done(result);
}

void TPasswordForm::clearFields()
{
    // setText, unlike clear(), also empties the undo history.
    for (QLineEdit* e : {PasswordEdit, ChangeToEdit, VerifyEdit})
        e->setText(QString());
}

void TPasswordForm::OkButtonClick()
{
    if (changeMode_)
        changeModeOk();
    else
        enterModeOk();
}

void TPasswordForm::enterModeOk()
{
    const QString typed = PasswordEdit->text();
    bool accepted = false;
    {
        // Deriving a key of the strong form takes a good part of a second, by design.
        WaitCursor hourglass;
        // The hourglass ends with this block, before any message is shown.
        accepted = data_.VerifyPassPhrase(typed);
    }
    if (accepted) {
        passPhraseInForce_ = typed;
        data_.keys().current.SetPassPhrase(passPhraseInForce_);
        accept();
        return;
    }
    // Example: with kRefusalsWithoutWait at 2, refusals 1 and 2 show the message at once, and
    // refusal 3 and each later one waits 2000 ms first.
    ++failedAttempts_;
    if (failedAttempts_ > kRefusalsWithoutWait) {
        WaitCursor hourglass;
        // The wait runs under the hourglass and ignores input, and it comes before the message
        // box.
        delay_(kRefusalWaitMs);
    }
    ShowMessage({kInvalidPasswordCaption, QStringLiteral("The password you entered is incorrect.    "),
                 MsgIcon::Warning, MsgButtons::Ok},
                this);
    // Focus and selection go back to the field, so the next try replaces the refused phrase.
    PasswordEdit->setFocus();
    PasswordEdit->selectAll();
}

void TPasswordForm::changeModeOk()
{
    const QString changeTo = ChangeToEdit->text();
    // The two new fields must match exactly before anything else is checked.
    if (changeTo != VerifyEdit->text()) {
        ShowMessage({kInvalidPasswordCaption,
                     QStringLiteral("The \"Verify\" password you entered is not the same as the "
                                    "\"Change To\" password.    "),
                     MsgIcon::Warning, MsgButtons::Ok},
                    this);
        VerifyEdit->setFocus();
        VerifyEdit->selectAll();
        return;
    }
    // Characters the key cannot hold all turn into the same "?", which would make the
    // password far weaker than it looks.
    if (const QString unusable = UnusablePassPhraseCharacters(changeTo); !unusable.isEmpty()) {
        QStringList shown;
        for (qsizetype i = 0; i < unusable.size(); ++i) {
            // A high surrogate with a character after it is quoted together with that character,
            // so a character outside the basic plane shows as one item instead of two halves.
            const bool pair = unusable.at(i).isHighSurrogate() && i + 1 < unusable.size();
            shown.append(QStringLiteral("\"") + unusable.mid(i, pair ? 2 : 1) + QStringLiteral("\""));
            if (pair)
                ++i;
        }
        ShowMessage(
            {kInvalidPasswordCaption,
             QStringLiteral("A password cannot hold these characters: ") + shown.join(QStringLiteral(" ")) + CRLF + CRLF
                 + QStringLiteral("Please use only letters, digits and signs of Western European "
                                  "languages (the Windows-1252 character set).    "),
             MsgIcon::Warning, MsgButtons::Ok},
            this);
        ChangeToEdit->setFocus();
        ChangeToEdit->selectAll();
        return;
    }
    // A blank new phrase needs a Yes, which is the default answer; any other answer returns with
    // the dialog still open.
    if (changeTo.isEmpty()
        && AskYesNo(QStringLiteral("Set Blank Password"),
                    QStringLiteral("Are you sure you want to set a blank password?"), MsgAnswer::Yes, this)
               != MsgAnswer::Yes)
        return;
    // Refused, failed or not wanted: the change is over either way, and nothing was changed.
    if (reEncryptAll(changeTo))
        accept();
    else
        reject();
}

bool TPasswordForm::reEncryptAll(const QString& newPassPhrase)
{
    const QString caption = settings_.programTitle();
    // Shows why the step failed, states that nothing changed, and returns false, so each failing
    // step can end with return failed(e).
    auto failed = [&](const std::exception& e) {
        ShowError(caption,
                  QStringLiteral("The entries could not be re-encrypted with the new password.") + CRLF + CRLF
                      + DescribeFailure(e) + CRLF + CRLF
                      + QStringLiteral("Nothing was changed: every entry is still protected by the "
                                       "previous password."),
                  this);
        return false;
    };

    // A text the password in force does not open would come out as noise under the new one;
    // such texts are left exactly as they are, and only when the user agrees.
    std::vector<UndecipherableText> undecipherable;
    try {
        WaitCursor hourglass;
        // Read with the phrase in force; the hourglass ends with the try block, before any error
        // or question shows.
        undecipherable = data_.UndecipherableTexts(passPhraseInForce_);
    } catch (const std::exception& e) {
        return failed(e);
    }
    // Texts that will not open stop the change unless the user agrees to leave them.
    if (!undecipherable.empty() && !goOnLeaving(undecipherable))
        return false;

    ShowMessage(
        {caption, QStringLiteral("Ready to re-encrypt all entries with the new password.  This may take a moment."),
         MsgIcon::None, MsgButtons::Ok},
        this);
    // beforeReEncrypt_, when set, runs after the user has seen the ready message and before any
    // text is rewritten.
    if (beforeReEncrypt_)
        beforeReEncrypt_();
    // A blank password is never a key: the default pass phrase stands in.
    const QString next = newPassPhrase.isEmpty() ? data_.defaultPassPhrase() : newPassPhrase;
    WaitCursor hourglass;
    int left = 0;
    try {
        // ReEncryptAll gets the old phrase, the new one and the default phrase, and returns how
        // many texts it left as they were.
        left = data_.ReEncryptAll(passPhraseInForce_, next, data_.defaultPassPhrase());
    } catch (const std::exception& e) {
        // The normal cursor comes back before the error message shows.
        hourglass.restore();
        return failed(e);
    }
    // The settings file goes to WriteCheckAndEncrypt only after success, and only then does the
    // new phrase become the one in force.
    WriteCheckAndEncrypt(settings_.file());
    passPhraseInForce_ = next;
    hourglass.restore();
    QString done = QStringLiteral("All entries have been re-encrypted with the new password.");
    // The closing message depends on how many texts were left: none, one, or the number.
    if (left == 1)
        done = QStringLiteral(
            "All entries have been re-encrypted with the new password except one, which could "
            "not be deciphered and was left exactly as it was.");
    else if (left > 1)
        done = QStringLiteral(
                   "All entries have been re-encrypted with the new password except %1, which could "
                   "not be deciphered and were left exactly as they were.")
                   .arg(left);
    ShowMessage({caption, done, MsgIcon::None, MsgButtons::Ok}, this);
    return true;
}

bool TPasswordForm::goOnLeaving(const std::vector<UndecipherableText>& texts)
{
    // The question is worded for one text or for several.
    const bool one = texts.size() == 1;
    const QString text =
        undecipherableTextsNamed(texts) + QStringLiteral(" cannot be deciphered with the password in force.") + CRLF
        + CRLF
        + (one ? QStringLiteral("It may be protected by another password, or damaged. If you go on, it is left "
                                "exactly as it is and the new password will not open it; every other entry is "
                                "re-encrypted with the new password.")
               : QStringLiteral("They may be protected by another password, or damaged. If you go on, they are "
                                "left exactly as they are and the new password will not open them; every other "
                                "entry is re-encrypted with the new password."))
        + CRLF + CRLF + QStringLiteral("Do you want to go on?");
    // The default answer is No; only Yes goes on.
    return AskYesNo(kUndecipherableCaption, text, MsgAnswer::No, this) == MsgAnswer::Yes;
}

}  // namespace qlr
