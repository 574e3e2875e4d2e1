#pragma once

#include <QByteArray>
#include <QImage>

namespace qlr::rtf {

// What a \pict group says about its picture.
struct PictureSource {
    enum class Kind { None, Png, Jpeg, Dib, WBitmap, WMetafile, Emf, Other };
    Kind kind = Kind::None;
    int picW = 0, picH = 0;          // pixels for bitmaps, 0.01 mm for metafiles
    int goalW = 0, goalH = 0;        // twips
    int scaleX = 100, scaleY = 100;  // per cent
    int wbmBitsPixel = 1, wbmWidthBytes = 0;
    QByteArray data;
};

// A picture ready for the document: its image, the size it is shown at, and the bytes to
// write back when they are PNG or JPEG.
struct DecodedPicture {
    QImage image;
    bool rendered = false;  // false: image is a placeholder
    double widthPx = 0, heightPx = 0;
    QByteArray data;  // original PNG or JPEG bytes
    QByteArray kind;  // "png", "jpeg" or empty
};

// The largest width or height a picture is shown at, in pixels at 96 dpi: 22 inches, more
// than any page. Larger goal sizes are scaled down to it.
inline constexpr double kMaxShownPx = 2112;

// pixelBudget, when given, is how many pixels the caller still lets pictures decode into;
// it shrinks by each picture rendered, and a picture over it is shown as a placeholder.
DecodedPicture DecodePicture(const PictureSource& source, qint64* pixelBudget = nullptr);

// A device-independent bitmap (BITMAPINFO and bits, no file header) as an image.
QImage ImageFromDib(const QByteArray& dib, qint64 maxPixels);
// The bitmap that a Windows metafile wraps (StretchDIB, DIBStretchBlt, DIBBitBlt, SetDIBitsToDevice).
QImage ImageFromMetafileDib(const QByteArray& wmf, qint64 maxPixels);
// A grey box that stands for a picture the reader cannot show; one image, shared by all,
// which the document scales to the size the picture is shown at.
QImage PlaceholderImage();

}  // namespace qlr::rtf
