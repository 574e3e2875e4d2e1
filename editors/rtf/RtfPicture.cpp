#include "editors/rtf/RtfPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace qlr::rtf {

namespace {

// Larger pictures are not decoded: a journal picture never needs this many pixels, and
// absurd headers must not make the reader allocate gigabytes.
constexpr qint64 kMaxPixels = 16'000'000;

quint32 U32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}
quint16 U16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}
qint32 S32(const char* p)
{
    return qFromLittleEndian<qint32>(p);
}

qint64 MaxPixels(const qint64* budget)
{
    return budget ? std::min(*budget, kMaxPixels) : kMaxPixels;
}

QImage ReadImage(const QByteArray& data, const char* format, qint64 maxPixels = kMaxPixels)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    QImage image;
    // A picture the reader could not finish (truncated or damaged data) is not shown at all:
    // what it left in the image is not the picture.
    if (!reader.read(&image) || image.size() != size)
        return {};
    return image;
}

QImage ImageFromWBitmap(const PictureSource& s, qint64 maxPixels)
{
    const int w = s.picW, h = s.picH;
    if (w <= 0 || h <= 0 || qint64(w) * h > maxPixels)
        return {};
    const int bpp = s.wbmBitsPixel;
    if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32)
        return {};
    // Each row reads this many bytes, whatever the group says the stride is.
    const qint64 rowBytes = (qint64(w) * bpp + 7) / 8;
    const qint64 stride = s.wbmWidthBytes > 0 ? s.wbmWidthBytes : (qint64(w) * bpp + 15) / 16 * 2;
    if (stride < rowBytes || stride * (h - 1) + rowBytes > s.data.size())
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const uchar* row = reinterpret_cast<const uchar*>(s.data.constData()) + qint64(stride) * y;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (bpp) {
                case 1:
                    out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                    break;
                case 8:
                    out[x] = qRgb(row[x], row[x], row[x]);
                    break;
                case 24:
                    out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                    break;
                default:
                    out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
                    break;
            }
        }
    }
    return image;
}

}  // namespace

QImage ImageFromDib(const QByteArray& dib, qint64 maxPixels)
{
    if (dib.size() < 12)
        return {};
    const char* p = dib.constData();
    const quint32 headerSize = U32(p);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    qint64 width = 0, height = 0, paletteBytes = 0;
    int bitCount = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = U16(p + 4);
        height = U16(p + 8);
        bitCount = U16(p + 10);
        if (bitCount <= 8)
            paletteBytes = (qint64(1) << bitCount) * 3;
    } else {
        if (headerSize < 40)
            return {};
        width = S32(p + 4);
        height = std::abs(qint64(S32(p + 8)));
        bitCount = U16(p + 14);
        compression = U32(p + 16);
        const quint32 used = U32(p + 32);
        if (bitCount <= 8)
            paletteBytes = qint64(used ? std::min<quint32>(used, 256) : (1u << bitCount)) * 4;
        else if (used)
            paletteBytes = qint64(std::min<quint32>(used, 256)) * 4;
        if ((compression == 3 || compression == 6) && headerSize == 40)
            paletteBytes += 12;
    }
    if (width <= 0 || height <= 0 || width * height > std::min(maxPixels, kMaxPixels))
        return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return {};
    // Uncompressed bits must all be there: a reader given fewer leaves the rest of the image
    // as it found it. (Run-length data cannot be sized before it is read.)
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 stride = (width * bitCount + 31) / 32 * 4;
        if (qint64(headerSize) + paletteBytes + stride * height > dib.size())
            return {};
    }
    // A BMP file is the DIB behind a 14-byte file header.
    QByteArray bmp(14, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + dib.size()), bmp.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + headerSize + paletteBytes), bmp.data() + 10);
    bmp.append(dib);
    return ReadImage(bmp, "BMP", maxPixels);
}

QImage ImageFromMetafileDib(const QByteArray& wmf, qint64 maxPixels)
{
    const char* p = wmf.constData();
    const qint64 size = wmf.size();
    // A placeable header (key 0x9AC6CDD7) comes before the standard one.
    qint64 pos = (size >= 22 && U32(p) == 0x9AC6CDD7u) ? 22 : 0;
    if (pos + 18 > size)
        return {};
    const quint16 headerWords = U16(p + pos + 2);
    pos += qint64(headerWords) * 2;
    while (pos + 6 <= size) {
        const qint64 words = U32(p + pos);
        const quint16 function = U16(p + pos + 4);
        if (words < 3 || function == 0)
            break;
        const qint64 end = pos + words * 2;
        if (end > size)
            break;
        qint64 dibAt = -1;
        switch (function) {
            case 0x0F43:
                dibAt = pos + 6 + 22;
                break;  // StretchDIB
            case 0x0B41:
                dibAt = pos + 6 + 20;
                break;  // DIBStretchBlt
            case 0x0940:
                dibAt = pos + 6 + 16;
                break;  // DIBBitBlt
            case 0x0D33:
                dibAt = pos + 6 + 18;
                break;  // SetDIBitsToDevice
            default:
                break;
        }
        if (dibAt >= 0 && dibAt < end) {
            QImage image = ImageFromDib(wmf.mid(dibAt, end - dibAt), maxPixels);
            if (!image.isNull())
                return image;
        }
        pos = end;
    }
    return {};
}

QImage PlaceholderImage()
{
    static const QImage image = [] {
        constexpr int side = 48;
        QImage im(side, side, QImage::Format_RGB32);
        im.fill(qRgb(224, 224, 224));
        const QRgb edge = qRgb(128, 128, 128);
        for (int i = 0; i < side; ++i) {
            im.setPixel(i, 0, edge);
            im.setPixel(i, side - 1, edge);
            im.setPixel(0, i, edge);
            im.setPixel(side - 1, i, edge);
            im.setPixel(i, i, edge);  // a cross marks the box as a stand-in
            im.setPixel(side - 1 - i, i, edge);
        }
        return im;
    }();
    return image;
}

DecodedPicture DecodePicture(const PictureSource& s, qint64* pixelBudget)
{
    DecodedPicture out;
    const qint64 maxPixels = MaxPixels(pixelBudget);
    switch (s.kind) {
        case PictureSource::Kind::Png:
            out.image = ReadImage(s.data, "PNG", maxPixels);
            if (!out.image.isNull()) {
                out.data = s.data;
                out.kind = "png";
            }
            break;
        case PictureSource::Kind::Jpeg:
            out.image = ReadImage(s.data, "JPEG", maxPixels);
            if (!out.image.isNull()) {
                out.data = s.data;
                out.kind = "jpeg";
            }
            break;
        case PictureSource::Kind::Dib:
            out.image = ImageFromDib(s.data, maxPixels);
            break;
        case PictureSource::Kind::WBitmap:
            out.image = ImageFromWBitmap(s, maxPixels);
            break;
        case PictureSource::Kind::WMetafile:
            out.image = ImageFromMetafileDib(s.data, maxPixels);
            break;
        default:
            break;
    }
    out.rendered = !out.image.isNull();
    if (out.rendered && pixelBudget)
        *pixelBudget -= qint64(out.image.width()) * out.image.height();
    const double sx = std::clamp(s.scaleX, 1, 10000) / 100.0;
    const double sy = std::clamp(s.scaleY, 1, 10000) / 100.0;
    // Goal sizes are twips; 15 twips make a pixel at 96 dpi.
    double w = 0, h = 0;
    if (s.goalW > 0 && s.goalH > 0) {
        w = s.goalW / 15.0;
        h = s.goalH / 15.0;
    } else if (out.rendered) {
        w = out.image.width();
        h = out.image.height();
    } else if (s.picW > 0 && s.picH > 0) {
        const bool metafile = s.kind == PictureSource::Kind::WMetafile || s.kind == PictureSource::Kind::Emf;
        w = metafile ? s.picW * 96.0 / 2540.0 : s.picW;
        h = metafile ? s.picH * 96.0 / 2540.0 : s.picH;
    } else {
        w = h = 64;
    }
    // The text decides how large a picture looks, but never beyond a page: a group that asks
    // for more is shown shrunk to fit, keeping its proportions (and is written back as it came).
    w = std::max(w * sx, 1.0);
    h = std::max(h * sy, 1.0);
    const double fit = std::min({1.0, kMaxShownPx / w, kMaxShownPx / h});
    out.widthPx = std::max(w * fit, 1.0);
    out.heightPx = std::max(h * fit, 1.0);
    if (!out.rendered) {
        out.image = PlaceholderImage();
        out.data.clear();
        out.kind.clear();
    }
    return out;
}

}  // namespace qlr::rtf
