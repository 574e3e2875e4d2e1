#pragma once
// The strong key of a journal protected by the user's pass phrase: derived with
// Argon2id from the pass phrase and a random salt kept in the journal's table
// PassPhraseKey (format version, salt, limits and a key check), and the
// all-or-nothing re-encryption of every stored text from one key to another.
// A journal without that table is in the standard form (storage/EntryCipher.h).
#include "storage/StrongCipher.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace qlr {

class BusyWork;
class Connection;

// Argon2id's cost: passes over the memory, and the memory in bytes.
struct KeyDerivationLimits {
    quint64 opsLimit = 0;
    quint64 memLimit = 0;

    // The limits new keys are made with: about half a second on a two-core
    // desktop (3 passes over 256 MiB), unless a ScopedKeyDerivationLimits says
    // otherwise.
    static KeyDerivationLimits Standard();
    // Whether a journal's record may ask for these: within Argon2id's own
    // bounds, and at most 2 GiB, so a damaged record cannot exhaust the machine.
    bool acceptable() const;
    friend bool operator==(const KeyDerivationLimits&, const KeyDerivationLimits&) = default;
};

// New keys are made with other limits while it lives (tests, whose journals
// need no protection from guessing).
class ScopedKeyDerivationLimits {
public:
    explicit ScopedKeyDerivationLimits(KeyDerivationLimits limits);
    ~ScopedKeyDerivationLimits();
    ScopedKeyDerivationLimits(const ScopedKeyDerivationLimits&) = delete;
    ScopedKeyDerivationLimits& operator=(const ScopedKeyDerivationLimits&) = delete;

private:
    std::optional<KeyDerivationLimits> previous_;
};

// The one row of table PassPhraseKey.
struct PassPhraseKeyRecord {
    static constexpr int kVersion = 1;
    int version = kVersion;
    QByteArray salt;  // 16 random bytes
    KeyDerivationLimits limits;
    // A fixed text in the strong form under the key, bound to the values above:
    // it tells a right pass phrase without trying a row, and any changed value
    // of the record makes it fail.
    QByteArray keyCheck;
};

// The journal's key record; nullopt when it has none (the standard form).
// Throws DbError, and CipherError when the table is there but its record is
// missing, of an unknown version or damaged.
std::optional<PassPhraseKeyRecord> ReadPassPhraseKeyRecord(Connection& c);
bool HasPassPhraseKeyRecord(Connection& c);

// A new strong key for the pass phrase, with a new salt and the standard limits.
struct NewPassPhraseKey {
    PassPhraseKeyRecord record;
    std::unique_ptr<SecretKey> key;
};
// Throws CipherError when the memory Argon2id asks for cannot be had.
NewPassPhraseKey MakePassPhraseKey(const QString& passPhrase);
// The pass phrase's key under the record, or nullptr when the key check says
// it is not the journal's pass phrase. Throws CipherError as above.
std::unique_ptr<SecretKey> OpenPassPhraseKey(const QString& passPhrase, const PassPhraseKeyRecord& record);

// Re-enciphers every stored text of the journal (entries and documents) from
// `from` to `to` in one transaction, and in the same transaction writes the key
// record of `to` (`record`, required when `to` has a strong key) or removes the
// table when `to` is of the standard form. A text `from` does not read is left
// byte for byte; returns how many were left so. Throws DbError; nothing is
// changed then. work.progress() is told after each row.
int ReEncipherJournal(Connection& c, const TextKey& from, const TextKey& to, const PassPhraseKeyRecord* record,
                      BusyWork& work);

}  // namespace qlr
