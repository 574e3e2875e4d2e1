#pragma once
// The common frame of the day and document editors: title bar, info band,
// rich-text control and status strip. It knows nothing of the journal's
// tables: the concrete editors read and write their rows, the frame shows
// what they hand it and enciphers what they write.
#include "ui/ElidedLabel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QTextDocument;

namespace qlr {

class Settings;
class ShadePaintBoxWidget;
class TRichEdit;
class TextIdentity;
class TextKey;

class TBaseEditorFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool fbIsModified READ fbIsModified WRITE setFbIsModified NOTIFY modifiedChanged)
public:
    explicit TBaseEditorFrame(Settings& settings, QWidget* parent = nullptr);
    ~TBaseEditorFrame() override;

    // "Calendar" in day editors, "Document" in document editors.
    QString EditorKind;

    // Unsaved changes; only loading and saving clear it.
    bool fbIsModified() const { return modified_; }
    void setFbIsModified(bool modified);

    // The title shown in the title bar.
    QString title() const;

    // Size and lock picture from the stored form as it stands in the journal.
    void ShowStoredSize(const QByteArray& stored);
    // "Last Mod: " and the stored ModifiedDateTime.
    void showLastModified(const QString& storedDateTime);
    // Colours of the bands and title from the settings in force; unmodified.
    void ResetAppearance();
    void UpdateCaretPosition();
    // The current time (long form) replaces the selection.
    void InsertTimeStamp();
    // An empty line and a line with the current time after the text; the
    // caret goes to the end.
    void AppendEntryTimeStamp();

    // Left click on a link: says so in the status bar, then opens the link
    // when it is a web or mail link (see OpenableLink).
    void RichEditURLClick(const QString& linkText);

    // The rich text as RTF, as it is saved.
    QByteArray richText() const;

    // Child controls, top to bottom.
    QWidget* Panel2 = nullptr;
    QWidget* Shape1 = nullptr;
    ShadePaintBoxWidget* DocPanelPaintBox = nullptr;  // the title bar
    ElidedLabel* TitleLabel = nullptr;                // a document's name: cut to fit, whole in the hint
    ShadePaintBoxWidget* TodayPanel = nullptr;        // the info band (its paint box)
    QWidget* Shape2 = nullptr;
    QWidget* Panel1 = nullptr;
    TRichEdit* RichEdit = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* ModifyToolbarPanel = nullptr;
    QToolButton* PreviousSpeedButton = nullptr;
    QToolButton* NextSpeedButton = nullptr;
    QWidget* StepBevel = nullptr;  // the separator after the stepping buttons
    QLabel* PositionLabel = nullptr;
    QLabel* ModifiedLabel = nullptr;
    ElidedLabel* LastModifiedLabel = nullptr;
    QLabel* SizeLabel = nullptr;
    QLabel* LockImage = nullptr;
    QLabel* NoLockImage = nullptr;

signals:
    void modifiedChanged(bool modified);
    // A text for the main window's status bar.
    void statusMessage(const QString& text);
    void previousClicked();
    void nextClicked();

protected:
    // Replaces the text with the rich text of an RTF (or nothing); the
    // loading itself neither marks the text modified nor can be undone.
    void loadRichText(const QByteArray& rtf);
    void setInfoBandHeight(int height);
    Settings& settings() { return settings_; }
    // A plain-text label on the info band, `left` pixels in.
    ElidedLabel* addInfoLabel(const QString& objectName, int left);
    // Shows `text` in an info-band label in the editor title colour in force.
    void showInfoText(ElidedLabel* label, const QString& text);
    // The text enciphered under `key` for its record goes to `write` with the time of saving
    // in its stored form. When `write` takes it, the labels follow and the
    // text is unmodified; when it refuses or throws, the "Save Error" message
    // is shown and the text stays, modified. `write` is false for a row that
    // is gone: it is not made again.
    bool saveEnciphered(const TextKey& key, const TextIdentity& identity,
                        const std::function<bool(const QByteArray& stored, const QString& storedDateTime)>& write);

private:
    void RichEditChange();
    void paintBandsInCurrentColours();

    Settings& settings_;
    bool modified_ = false;
    bool loading_ = false;
};

inline const QString kSaveErrorCaption = QStringLiteral("Save Error");
inline const QString kSaveErrorText = QStringLiteral(
    "Possible error when saving data.   \r\n"
    "Check that the database has not been moved and that it is not set to read-only access.   ");

}  // namespace qlr
