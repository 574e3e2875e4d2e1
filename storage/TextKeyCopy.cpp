/*
 * Holds its own copies of a TextKey's keys, so it stays readable after the original keys change.
 */
#include "storage/TextKeyCopy.h"

#include <cstring>

namespace qlr {

TextKeyCopy::TextKeyCopy(const TextKey& key) : standard_(key.standard())
{
    if (key.strong()) {
        strong_ = std::make_unique<SecretKey>();
        std::memcpy(strong_->data(), key.strong()->data(), SecretKey::kSize);
    }
}

TextKeyCopy::~TextKeyCopy()
{
    // Clears the copied standard key before the object goes.
    standard_.SetKey({});
}

}  // namespace qlr
