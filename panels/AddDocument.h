#pragma once
// The new/rename dialog of a named document.
#include "storage/DocumentStore.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qlr {

class Settings;
class ShadePaintBoxWidget;

class TAddDocumentForm : public QDialog {
    Q_OBJECT
public:
    // What the dialog asks of the window that shows it.
    struct Hooks {
        // Bring this existing document to the user.
        std::function<void(const DocumentKey&)> open;
        // A new row was made: list it, open it in default font 1.
        std::function<void(const DocumentKey&)> created;
        // Rename (its editor saved first, row moved in one piece). True when
        // the dialog may close: renamed, or the failure was reported.
        std::function<bool(const DocumentKey& from, const DocumentKey& to)> rename;
    };

    TAddDocumentForm(DocumentStore& documents, Settings& settings, Hooks hooks, QWidget* parent = nullptr);

    // "New" or "Rename"; the title reads the mode and " Document".
    void SetDocumentDialogMode(const QString& mode);
    const QString& mode() const { return mode_; }
    // The document a rename works on.
    void setRenameSource(const DocumentKey& source) { renameSource_ = source; }
    // The category box starts with this text (the category a "New Entry"
    // was asked for); cleared after each showing.
    void presetCategory(const QString& category) { presetCategory_ = category; }

    void OkButtonClick();

    ShadePaintBoxWidget* PaintBox2 = nullptr;
    QLabel* TitleLabel = nullptr;
    QLineEdit* DocumentNameEdit = nullptr;
    QComboBox* CategoryComboBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormShow();

    DocumentStore& documents_;
    Settings& settings_;
    Hooks hooks_;
    QString mode_ = QStringLiteral("New");
    DocumentKey renameSource_;
    QString presetCategory_;
};

inline const QString kBlankNameCaption = QStringLiteral("Invalid Document Name");
inline const QString kBlankNameText = QStringLiteral("Document name is blank.      ");
inline const QString kBlankCategoryCaption = QStringLiteral("Invalid Category Name");
inline const QString kBlankCategoryText = QStringLiteral("Category name is blank.      ");
inline const QString kDocumentExistsCaption = QStringLiteral("Document Already Exists");
inline const QString kDocumentExistsText =
    QStringLiteral("A document with this same name and category already exists.    ");

}  // namespace qlr
