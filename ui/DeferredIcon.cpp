/*
 * Wraps a factory in a QIconEngine so that the real QIcon is built on first use. Every paint,
 * size, pixmap and add call goes through icon(), which runs the factory once, keeps the result and
 * drops the factory. The drawn flag only changes isNull. Clones copy the factory, the flag and any
 * icon already made.
 */
#include "ui/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace qlr {
namespace {

class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(std::function<QIcon()> make, bool drawn) : make_(std::move(make)), drawn_(drawn) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The size is divided by the scale before being passed along with that scale; 64x64 at
        // scale 2 asks for 32x32 at 2.
        return icon().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // A drawn icon answers non-null without running the factory; for any other icon, asking builds
    // it.
    bool isNull() override { return !drawn_ && icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override
    {
        auto* copy = new DeferredIconEngine(make_, drawn_);
        copy->icon_ = icon_;
        copy->made_ = made_;
        return copy;
    }

private:
    QIcon& icon()
    {
        // made_ rather than icon_.isNull() marks the first call, so a factory that returns a null
        // icon still runs only once; clearing make_ releases whatever it captured.
        if (!made_) {
            made_ = true;
            icon_ = make_();
            make_ = nullptr;
        }
        return icon_;
    }

    std::function<QIcon()> make_;
    bool drawn_;
    QIcon icon_;
    bool made_ = false;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make), false));
}

QIcon DeferredDrawnIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make), true));
}

}  // namespace qlr
