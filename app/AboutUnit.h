#pragma once
#include "core/AppPaths.h"

#include <QDialog>

#include <functional>

class QLabel;

namespace qlr {

class Settings;
class ShadePaintBoxWidget;

// The about box: version, picture (replaceable by the user's own
// "splash.jpg"), and how many entries and documents the journal holds.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(AppPaths paths, std::function<int()> countSavedItems, QWidget* parent = nullptr);

    // Asks for a picture and makes it the program's "splash.jpg".
    void ImportPicture();
    void LoadPicture();
    // The bar-title colours the title takes each time the box is shown.
    void setSettings(const Settings* settings) { settings_ = settings; }

    QLabel* PictureImage = nullptr;
    QLabel* ImportLabel = nullptr;
    ShadePaintBoxWidget* TitlePaintBox = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* EntryCountLabel = nullptr;
    QLabel* WebSiteLabel = nullptr;

    static inline const QString kWebSite = QStringLiteral("https://www.quillary.org/");

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppPaths paths_;
    std::function<int()> countSavedItems_;
    const Settings* settings_ = nullptr;
};

}  // namespace qlr
