/*
 * Builds a modal about dialog with a title strip, a clickable picture, an import hint, a version
 * label, a saved-item count and a website link, and lets the user replace the picture. LoadPicture
 * reads the splash file from the application paths and shows the import hint only while that file
 * does not exist. Each time the dialog is shown, it recolours the title from the settings, if any
 * were given, and asks the counter callback again. A left click on the picture or the hint runs
 * ImportPicture, which writes the chosen image over the splash file and then calls LoadPicture.
 */
#include "app/AboutUnit.h"

#include "app/Pictures.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/SafeFile.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QBuffer>
#include <QUrl>
#include <QVBoxLayout>

namespace qlr {
namespace {
const QSize kPictureSize(380, 240);
const QString kSplashName = QStringLiteral("splash.jpg");
}  // namespace

// The paths and the counter are moved into members. The counter may be empty, and the count then
// shows -1.
TAboutForm::TAboutForm(AppPaths paths, std::function<int()> countSavedItems, QWidget* parent)
    : QDialog(parent), paths_(std::move(paths)), countSavedItems_(std::move(countSavedItems))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About ") + kProgramTitle);
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    // The title sits on a strip in the bar-title colours, like every title of the program.
    TitlePaintBox = new ShadePaintBoxWidget(kShadeBottomToTop, 0, QColor(69, 85, 105), this);
    TitlePaintBox->setObjectName(QStringLiteral("TitlePaintBox"));
    auto* titleRow = new QHBoxLayout(TitlePaintBox);
    titleRow->setContentsMargins(12, 6, 12, 6);
    TitleLabel = new QLabel(kProgramTitle, TitlePaintBox);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont f = TitleLabel->font();
    f.setPointSize(18);
    f.setBold(true);
    TitleLabel->setFont(f);
    TitleLabel->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(TitleLabel);
    layout->addWidget(TitlePaintBox);

    PictureImage = new QLabel(this);
    PictureImage->setCursor(Qt::PointingHandCursor);
    // Both the picture and the hint pass their events through this dialog's eventFilter, which
    // turns a left-button release into an import.
    PictureImage->installEventFilter(this);
    layout->addWidget(PictureImage, 0, Qt::AlignHCenter);

    ImportLabel = new QLabel(QStringLiteral("[ Click to Import Picture]"), this);
    ImportLabel->setAlignment(Qt::AlignCenter);
    ImportLabel->setCursor(Qt::PointingHandCursor);
    ImportLabel->installEventFilter(this);
    layout->addWidget(ImportLabel);

    VersionLabel = new QLabel(QStringLiteral("5.0.8"), this);
    VersionLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(VersionLabel);

    EntryCountLabel = new QLabel(this);
    EntryCountLabel->setObjectName(QStringLiteral("EntryCountLabel"));
    EntryCountLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(EntryCountLabel);

    WebSiteLabel = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(kWebSite), this);
    WebSiteLabel->setAlignment(Qt::AlignCenter);
    WebSiteLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(WebSiteLabel, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    layout->addWidget(WebSiteLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // Runs once at construction so that the picture and the hint's visibility are right before the
    // first show.
    LoadPicture();
}

void TAboutForm::LoadPicture()
{
    const QString file = paths_.file(kSplashName);
    PictureImage->setPixmap(SplashPicture(file, kPictureSize));
    // The hint hides as soon as a splash file exists, whether or not that file decoded into a
    // picture.
    ImportLabel->setVisible(!QFileInfo::exists(file));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Without settings, the title keeps the colours it was built with.
    if (settings_) {
        TitlePaintBox->setBaseColour(settings_->colour(ColourKey::BarTitlesBack));
        QPalette p = TitleLabel->palette();
        p.setColor(QPalette::WindowText, settings_->colour(ColourKey::BarTitlesFont));
        TitleLabel->setPalette(p);
    }
    // The counter runs on every show, so the number includes items saved since the dialog was last
    // open.
    EntryCountLabel->setText(QString::number(countSavedItems_ ? countSavedItems_() : -1));
    QDialog::showEvent(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == PictureImage || watched == ImportLabel) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ImportPicture();
        // Returning true consumes the release, so the label does not also act on it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::ImportPicture()
{
    const QString chosen = GetOpenFileName(this, QStringLiteral("Select Picture"), QString(),
                                           QStringLiteral("Pictures (*.jpg *.jpeg *.bmp);;All files (*)"));
    // An empty path means the file dialog was cancelled, and nothing changes.
    if (chosen.isEmpty())
        return;
    const QString target = paths_.file(kSplashName);
    bool ok = false;
    // A path containing ".bmp" is decoded and re-encoded as JPEG in memory before it is written.
    // The bytes of any other file are written unchanged as the splash file.
    if (!chosen.contains(QStringLiteral(".bmp"))) {
        QFile in(chosen);
        ok = in.open(QIODevice::ReadOnly) && ReplaceFileContents(target, in.readAll());
    } else {
        const QImage image(chosen);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        // The && chain stops at the first failing step, so a picture that fails to decode or
        // encode never reaches ReplaceFileContents.
        ok = !image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPEG")
             && ReplaceFileContents(target, jpeg);
    }
    if (!ok) {
        ShowError(QStringLiteral("Import Picture"),
                  QStringLiteral("The picture could not be imported:") + CRLF + chosen);
        return;
    }
    // Reloads so the new picture appears and the import hint hides.
    LoadPicture();
}

}  // namespace qlr
