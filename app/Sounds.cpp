#include "app/Sounds.h"

#include <QSoundEffect>
#include <QUrl>

namespace qlr {

EmbeddedSoundBackend::EmbeddedSoundBackend(QObject* parent) : QObject(parent) {}

void EmbeddedSoundBackend::play(const QString& name)
{
    QSoundEffect*& effect = effects_[name];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc:/sounds/") + name.toLower() + QStringLiteral(".wav")));
        effect->setVolume(0.6f);
    }
    effect->play();
}

void TSounds::Play(const QString& name)
{
    if (name == QLatin1String("BALLOON") || (playSounds_ && playSounds_()))
        backend_.play(name);
}

}  // namespace qlr
