#pragma once
#include "storage/LbBlowfish.h"
#include "storage/StrongCipher.h"

#include <memory>

namespace qlr {

// A copy of the key the texts are read with, for work on another thread: the
// window's own keys may change (a new password) while it runs.
class TextKeyCopy {
public:
    explicit TextKeyCopy(const TextKey& key);
    // The standard key is written over; the strong one wipes itself.
    ~TextKeyCopy();
    TextKeyCopy(const TextKeyCopy&) = delete;
    TextKeyCopy& operator=(const TextKeyCopy&) = delete;
    TextKey key() const { return TextKey(standard_, strong_.get()); }

private:
    TLbBlowfish standard_;
    std::unique_ptr<SecretKey> strong_;
};

}  // namespace qlr
