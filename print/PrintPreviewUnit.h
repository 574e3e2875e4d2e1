#pragma once
// The print preview window, made once at start and kept for the run. It
// holds the printed document (a copy of a text with its title paragraph),
// shows it laid out on the printer's pages, and prints it through the print
// dialog.
#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class QStatusBar;
class QTextDocument;

namespace qlr {

class TPagePreview;

inline const QString kPrintPreviewCaption = QStringLiteral("Print Preview: ");
inline const QString kPrintErrorCaption = QStringLiteral("Quillary");

class TPrintPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintPreviewForm(QWidget* parent = nullptr);
    ~TPrintPreviewForm() override;

    // Makes the printed document from `text` and `title`, lays it out on the
    // printer and shows its page count ("%d pages").
    void PrepareDocument(const QTextDocument& text, const QString& title);
    // The same for a printed document made elsewhere (several texts, each
    // with its title paragraph, for instance).
    void SetPrintedDocument(std::unique_ptr<QTextDocument> printed);
    // Shows the prepared document modally; the caption names the page.
    void ShowPreview(const QString& pageTitle);
    // The print dialog, then the prepared document on the printer chosen
    // there. False when the user cancelled or printing failed (then the
    // failure was shown). The preview's layout is restored either way.
    bool PrintDocument();
    void PrintButtonClick();

    int PageCount() const;
    QTextDocument* printedDocument() const { return doc_.get(); }
    // The printer the preview lays pages out on, and the one the print
    // dialog sets up.
    QPrinter& referencePrinter() const { return *reference_; }
    QPrinter& printer() const { return *printer_; }

    QPushButton* PrintButton = nullptr;
    TPagePreview* Preview = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 3> StatusPanels{};

private:
    void fitToScreen();

    std::unique_ptr<QPrinter> reference_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QTextDocument> doc_;
};

}  // namespace qlr
