/*
 * Builds a dialog with a Print button, a page preview and a three-panel status bar, and keeps two
 * printers. reference_ lays the document out for the screen, while printer_ is set up by the print
 * dialog and used for real output. SetPrintedDocument takes ownership of a document, lays it out
 * on reference_ and hands it to the preview. PrintDocument lays the document out on printer_ only
 * for the print job; a guard then restores the reference layout and the preview repaints.
 * ShowPreview sizes the window to the screen and runs it modally.
 */
#include "print/PrintPreviewUnit.h"

#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "print/PagePreview.h"
#include "print/core/PrintedDocument.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTextDocument>

namespace qlr {
namespace {

// The hourglass for the length of a print job, put back however it ends.
class BusyCursor {
public:
    // The cursor is restored in the destructor, so an early return or an exception still puts it
    // back.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TPrintPreviewForm::TPrintPreviewForm(QWidget* parent)
    : QDialog(parent),
      reference_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("PrintPreviewForm"));
    setWindowTitle(kPrintPreviewCaption);
    setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("ButtonPanel"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 4, 6, 4);
    PrintButton = new QPushButton(QStringLiteral("Print"), top);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setDefault(true);
    topLayout->addWidget(PrintButton);
    topLayout->addStretch(1);
    layout->addWidget(top);

    Preview = new TPagePreview(this);
    layout->addWidget(Preview, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // Widths of the three panels; this file only ever sets panel 1, the page count.
    const int widths[3] = {200, 150, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusBar->addWidget(StatusPanels[i]);
    }
    layout->addWidget(StatusBar);

    connect(PrintButton, &QPushButton::clicked, this, &TPrintPreviewForm::PrintButtonClick);
    // The main window's print key works here too.
    auto* printKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(printKey, &QShortcut::activated, this, &TPrintPreviewForm::PrintButtonClick);
}

TPrintPreviewForm::~TPrintPreviewForm()
{
    // The members (document and printers) are destroyed before the QWidget base deletes its
    // children. Detaching here keeps the preview from holding pointers to them in between.
    Preview->setDocument(nullptr, nullptr);
}

void TPrintPreviewForm::PrepareDocument(const QTextDocument& text, const QString& title)
{
    SetPrintedDocument(MakePrintedDocument(text, title));
}

void TPrintPreviewForm::SetPrintedDocument(std::unique_ptr<QTextDocument> printed)
{
    // Detach first so the preview never points at the old document while it is freed; reattaching
    // after layout sizes the canvas from the new page count.
    Preview->setDocument(nullptr, nullptr);
    doc_ = std::move(printed);
    LayOutOnPrinter(doc_.get(), reference_.get());
    Preview->setDocument(doc_.get(), reference_.get());
    StatusPanels[1]->setText(QString::asprintf("%d pages", PageCount()));
}

int TPrintPreviewForm::PageCount() const
{
    return doc_ ? doc_->pageCount() : 0;
}

void TPrintPreviewForm::fitToScreen()
{
    // Uses the parent's screen, else the primary screen, else an assumed 1024×768 area.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect page = Preview->pageRect(0);
    const int frame = 2 * Preview->frameWidth();
    // Room for one page: its width, spacing on both sides, its shadow, the frame and a vertical
    // scroll bar. For example, 800 + 16 + 4 + 2 + 16 = 838.
    const int wanted = page.width() + 2 * TPagePreview::kSpacing + TPagePreview::kShadowOffset + frame
                       + Preview->verticalScrollBar()->sizeHint().width();
    // The result lies between 420 and the screen width minus 40. On a 400-pixel screen the upper
    // bound wins, giving 360.
    const int w = std::min(std::max(wanted, 420), room.width() - 40);
    // The height is nine tenths of the screen height, but never less than 300.
    const int h = std::max(300, room.height() * 9 / 10);
    resize(w, h);
    move(room.center() - QPoint(w / 2, h / 2));
}

void TPrintPreviewForm::ShowPreview(const QString& pageTitle)
{
    setWindowTitle(kPrintPreviewCaption + pageTitle);
    fitToScreen();
    // The form is reused, so each showing starts again at the first page's top-left corner.
    Preview->verticalScrollBar()->setValue(0);
    Preview->horizontalScrollBar()->setValue(0);
    Preview->setFocus();
    exec();
}

bool TPrintPreviewForm::PrintDocument()
{
    if (!doc_)
        return false;
    // The dialog and any error message belong to the preview while it is showing, and to the
    // parent when printing comes straight from the main window.
    QWidget* owner = isVisible() ? this : parentWidget();
    if (!ExecPrintDialog(owner, *printer_, PageCount()))
        return false;
    QString error;
    {
        BusyCursor busy;
        // The scope closes before the repaint, so the guard has already put back the reference
        // layout when the preview draws again.
        ReferenceDeviceGuard keepPreviewLayout(doc_.get());
        LayOutOnPrinter(doc_.get(), printer_.get());
        error = PrintPages(doc_.get(), printer_.get());
    }
    // Repaints the canvas, because its document was laid out on another printer during the job.
    Preview->widget()->update();
    if (!error.isEmpty()) {
        ShowError(kPrintErrorCaption, QStringLiteral("The text could not be printed.") + CRLF + error, owner);
        return false;
    }
    return true;
}

void TPrintPreviewForm::PrintButtonClick()
{
    PrintDocument();
}

}  // namespace qlr
