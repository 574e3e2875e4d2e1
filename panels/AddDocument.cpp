/*
 * Modal dialog that asks for a document's name and category, either to make a new document or to
 * rename one. Before showing it, the window sets the mode, the rename source and, if it wants, a
 * preset category. Each showing runs FormShow, which recolours the title strip from Settings,
 * centres the dialog on its owner's window, refills the category list from DocumentStore and fills
 * the fields for the mode. OkButtonClick checks the trimmed fields, then opens an existing
 * document, creates a new one in the store, or hands a rename to the rename hook, closing only
 * when the outcome is settled.
 */
#include "panels/AddDocument.h"

#include "ui/MessageBox.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/Failures.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace qlr {

TAddDocumentForm::TAddDocumentForm(DocumentStore& documents, Settings& settings, Hooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      documents_(documents),
      settings_(settings),
      hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("AddDocumentForm"));
    setModal(true);
    // A fixed size, with no resizing.
    setFixedSize(274, 211);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The title strip is built with its label, which is returned through TitleLabel.
    PaintBox2 = NewDialogTitleStrip(Qt::black, QString(), QFont(QStringLiteral("Tahoma"), 12, QFont::Bold), 12,
                                    TitleLabel, this);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    outer->addWidget(PaintBox2);

    auto* body = new QGridLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->setVerticalSpacing(4);
    auto* nameLabel = new QLabel(QStringLiteral("Document Name"), this);
    DocumentNameEdit = new QLineEdit(this);
    DocumentNameEdit->setObjectName(QStringLiteral("DocumentNameEdit"));
    nameLabel->setBuddy(DocumentNameEdit);
    auto* categoryLabel = new QLabel(QStringLiteral("Category"), this);
    CategoryComboBox = new QComboBox(this);
    CategoryComboBox->setObjectName(QStringLiteral("CategoryComboBox"));
    CategoryComboBox->setEditable(true);
    // Typed categories are not added to the list; OkButtonClick reads the edit text directly.
    CategoryComboBox->setInsertPolicy(QComboBox::NoInsert);
    categoryLabel->setBuddy(CategoryComboBox);
    body->addWidget(nameLabel, 0, 0);
    body->addWidget(DocumentNameEdit, 1, 0);
    body->addItem(new QSpacerItem(0, 8), 2, 0);
    body->addWidget(categoryLabel, 3, 0);
    body->addWidget(CategoryComboBox, 4, 0);
    outer->addLayout(body);
    outer->addStretch();

    OkButton = new QPushButton(QStringLiteral("&OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 12);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &TAddDocumentForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // mode_ starts as "New", so the title reads "New Document" until the mode is set.
    SetDocumentDialogMode(mode_);
}

void TAddDocumentForm::SetDocumentDialogMode(const QString& mode)
{
    mode_ = mode;
    TitleLabel->setText(mode + QStringLiteral(" Document"));
}

void TAddDocumentForm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The body behind the fields, below the title strip.
    QPainter p(this);
    // The shading starts 41 pixels down and covers the rest of the dialog's height.
    p.translate(0, 41);
    ShadePaintBox(p, QSize(width(), height() - 41), kShadeLeftToRight, 20, palette().color(QPalette::Button));
}

void TAddDocumentForm::showEvent(QShowEvent* event)
{
    // Fields, colours and position are set before the base class shows the dialog.
    FormShow();
    QDialog::showEvent(event);
}

void TAddDocumentForm::FormShow()
{
    PaintBox2->setBaseColour(settings_.colour(ColourKey::BarTitlesBack));
    QPalette p = TitleLabel->palette();
    p.setColor(QPalette::WindowText, settings_.colour(ColourKey::BarTitlesFont));
    TitleLabel->setPalette(p);
    if (QWidget* owner = parentWidget()) {
        const QRect r = owner->window()->frameGeometry();
        // Halves are rounded to the nearest integer, ties to even: an owner 801 wide and the
        // dialog's 274 leave 527, and 263.5 rounds to 264.
        auto half = [](int v) { return int(std::nearbyint(v / 2.0)); };
        move(r.left() + half(r.width() - width()), r.top() + half(r.height() - height()));
    }

    // The typed text survives the refill of the list.
    const QString typed = presetCategory_.isNull() ? CategoryComboBox->currentText() : presetCategory_;
    // A preset takes the place of the typed text, and it is used for one showing only.
    presetCategory_ = QString();
    CategoryComboBox->clear();
    try {
        CategoryComboBox->addItems(documents_.Categories());
    } catch (const std::exception& e) {
        // The list only helps typing; the box still takes any category.
        qWarning("The document categories could not be read: %s", e.what());
    }
    CategoryComboBox->setEditText(typed);

    // Rename replaces the category with the source's own and preselects the name, so typing
    // replaces it.
    if (mode_ == QStringLiteral("Rename")) {
        setWindowTitle(QStringLiteral("Rename Document"));
        CategoryComboBox->setEditText(renameSource_.category);
        DocumentNameEdit->setText(renameSource_.name);
        DocumentNameEdit->selectAll();
    } else {
        setWindowTitle(QStringLiteral("New Document"));
        // A new document starts with an empty name but keeps the category worked out above.
        DocumentNameEdit->clear();
    }
    DocumentNameEdit->setFocus();
}

void TAddDocumentForm::OkButtonClick()
{
    // Both fields are trimmed and written back, so the user sees the exact text that was checked.
    const QString name = DocumentNameEdit->text().trimmed();
    const QString category = CategoryComboBox->currentText().trimmed();
    DocumentNameEdit->setText(name);
    CategoryComboBox->setEditText(category);
    if (name.isEmpty()) {
        ShowWarning(kBlankNameCaption, kBlankNameText, this);
        DocumentNameEdit->setFocus();
        return;
    }
    if (category.isEmpty()) {
        ShowWarning(kBlankCategoryCaption, kBlankCategoryText, this);
        CategoryComboBox->setFocus();
        return;
    }
    const DocumentKey key{name, category};
    try {
        // An existing key is opened and reported, and the dialog closes without making anything.
        if (documents_.Exists(key)) {
            // Also a rename to the unchanged name and category: nothing moves.
            if (hooks_.open)
                hooks_.open(key);
            ShowWarning(kDocumentExistsCaption, kDocumentExistsText, this);
            accept();
            return;
        }
        if (mode_ != QStringLiteral("Rename")) {
            // Create returning false is treated as the key already existing; the dialog stays open
            // for another name.
            if (!documents_.Create(key)) {
                ShowWarning(kDocumentExistsCaption, kDocumentExistsText, this);
                return;
            }
            accept();
            // The dialog is closed before the created hook lists and opens the document.
            if (hooks_.created)
                hooks_.created(key);
            return;
        }
    } catch (const std::exception& e) {
        // A failure in Exists or Create is reported and the dialog stays open with its fields
        // intact.
        ShowError(QStringLiteral("Document Error"),
                  QStringLiteral("The document could not be made.   ") + CRLF + CRLF + DescribeFailure(e), this);
        return;
    }
    // Only Rename mode reaches this point. Without a rename hook the dialog just closes; with one,
    // it closes only when the hook returns true.
    if (!hooks_.rename || hooks_.rename(renameSource_, key))
        accept();
}

}  // namespace qlr
