#pragma once
#include <QPixmap>

namespace qlr {

// The built-in splash and about picture, drawn by the program itself.
QPixmap BuiltInSplashPicture(QSize size);
// "splash.jpg" from the application folder when present, else the built-in picture.
QPixmap SplashPicture(const QString& splashFile, QSize size);

}  // namespace qlr
