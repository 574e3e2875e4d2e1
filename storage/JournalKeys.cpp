/*
 * Derives and checks the strong pass-phrase key, and moves the journal's texts from one key to
 * another. The table PassPhraseKey holds one record: version, salt, Argon2id limits and a key
 * check. MakePassPhraseKey draws a random salt, derives the key, and enciphers a fixed text under
 * an identity built from the record's other values. OpenPassPhraseKey derives the key again and
 * accepts it only when that check deciphers to the same text. ReEncipherJournal rewrites the rows
 * and replaces or drops the record inside one transaction.
 */
#include "storage/JournalKeys.h"

#include "storage/BusyWork.h"
#include "storage/PassPhraseDigest.h"
#include "storage/Connection.h"
#include "storage/Transaction.h"

#include <sodium.h>

namespace qlr {
namespace {

const QString kKeyTable = QStringLiteral("PassPhraseKey");
const QByteArray kKeyCheckText = QByteArrayLiteral("the pass phrase of this journal");

// Measured on the two-core machines the program runs on: 3 passes over 256 MiB take
// 0.45 to 0.65 s, within the half second to a second a password prompt may take.
constexpr KeyDerivationLimits kStandardLimits{3, 256ull * 1024 * 1024};
constexpr quint64 kMostMemory = 2ull * 1024 * 1024 * 1024;
constexpr quint64 kMostPasses = 64;

// A function-local static, so one override serves the whole process. While it is empty, Standard()
// gives the built-in limits.
std::optional<KeyDerivationLimits>& limitsOverride()
{
    static std::optional<KeyDerivationLimits> limits;
    return limits;
}

void ensureSodium()
{
    // sodium_init runs only once and its result is kept, so a failed initialisation throws on
    // every later call.
    static const int ready = sodium_init();
    if (ready < 0)
        throw CipherError("The cipher library could not be initialised.");
}

// The key check is bound to every other value of the record.
TextIdentity keyCheckIdentity(const PassPhraseKeyRecord& r)
{
    // Every record value is part of the identity, so a changed version, salt or limit makes the
    // check fail to decipher, and OpenPassPhraseKey returns null.
    return TextIdentity::Named(QByteArrayLiteral("key check ") + QByteArray::number(r.version) + ' ' + r.salt.toBase64()
                               + ' ' + QByteArray::number(r.limits.opsLimit) + ' '
                               + QByteArray::number(r.limits.memLimit));
}

std::unique_ptr<SecretKey> deriveKey(const QString& passPhrase, const QByteArray& salt, const KeyDerivationLimits& l)
{
    ensureSodium();
    // The limits are checked before deriving, so a damaged record cannot ask for more than 2 GiB
    // of memory or more than 64 passes.
    if (salt.size() != crypto_pwhash_SALTBYTES || !l.acceptable())
        throw CipherError("The journal's key record is damaged.");
    // The same bytes the standard form keys with, so a pass phrase means the same in both.
    QByteArray bytes = PassPhraseBytes(passPhrase);
    auto key = std::make_unique<SecretKey>();
    const int rc = crypto_pwhash(key->data(), SecretKey::kSize, bytes.constData(), quint64(bytes.size()),
                                 reinterpret_cast<const unsigned char*>(salt.constData()), l.opsLimit,
                                 std::size_t(l.memLimit), crypto_pwhash_ALG_ARGON2ID13);
    // The pass phrase's bytes are wiped once they have been used, whatever the result.
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    // A nonzero result here is taken to mean the memory limit could not be allocated, for example
    // the 256 MiB of the standard limits.
    if (rc != 0)
        throw CipherError("There is not enough memory to derive the journal's key from the password.");
    return key;
}

}  // namespace

KeyDerivationLimits KeyDerivationLimits::Standard()
{
    return limitsOverride().value_or(kStandardLimits);
}

bool KeyDerivationLimits::acceptable() const
{
    // Passes must lie between the library's minimum and 64, and memory between the library's
    // minimum and 2 GiB. Both records that are read and records that are derived are held to these
    // bounds.
    return opsLimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN && opsLimit <= kMostPasses
           && memLimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN && memLimit <= kMostMemory;
}

// Saves the current override and puts it back in the destructor, so nested scopes unwind in order.
ScopedKeyDerivationLimits::ScopedKeyDerivationLimits(KeyDerivationLimits limits) : previous_(limitsOverride())
{
    limitsOverride() = limits;
}

ScopedKeyDerivationLimits::~ScopedKeyDerivationLimits()
{
    limitsOverride() = previous_;
}

bool HasPassPhraseKeyRecord(Connection& c)
{
    return c.hasTable(kKeyTable);
}

std::optional<PassPhraseKeyRecord> ReadPassPhraseKeyRecord(Connection& c)
{
    if (!c.hasTable(kKeyTable))
        return std::nullopt;
    const std::vector<Row> rows =
        c.query(QStringLiteral("SELECT Version, Salt, OpsLimit, MemLimit, KeyCheck FROM ") + kKeyTable);
    // No row at all and several rows both count as a missing record.
    if (rows.size() != 1)
        throw CipherError("The journal's key record is missing.");
    const Row& r = rows.front();
    PassPhraseKeyRecord record;
    record.version = r[0].toInt();
    if (record.version != PassPhraseKeyRecord::kVersion)
        throw CipherError("The journal's texts are protected in a form this program does not know.");
    record.salt = QByteArray::fromBase64(r[1].toByteArray());
    record.limits = {r[2].toULongLong(), r[3].toULongLong()};
    record.keyCheck = r[4].toByteArray();
    if (record.salt.size() != crypto_pwhash_SALTBYTES || !record.limits.acceptable()
        || !IsStrongCipherText(record.keyCheck))
        throw CipherError("The journal's key record is damaged.");
    return record;
}

NewPassPhraseKey MakePassPhraseKey(const QString& passPhrase)
{
    ensureSodium();
    NewPassPhraseKey made;
    made.record.salt = QByteArray(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    // A fresh random salt on each call means the same pass phrase gives a different key and record
    // each time.
    randombytes_buf(made.record.salt.data(), std::size_t(made.record.salt.size()));
    made.record.limits = KeyDerivationLimits::Standard();
    made.key = deriveKey(passPhrase, made.record.salt, made.record.limits);
    // The salt and limits must already be set here, because keyCheckIdentity is built from them.
    made.record.keyCheck = StrongEncipher(kKeyCheckText, *made.key, keyCheckIdentity(made.record));
    return made;
}

std::unique_ptr<SecretKey> OpenPassPhraseKey(const QString& passPhrase, const PassPhraseKeyRecord& record)
{
    std::unique_ptr<SecretKey> key = deriveKey(passPhrase, record.salt, record.limits);
    const std::optional<QByteArray> check = StrongDecipher(record.keyCheck, *key, keyCheckIdentity(record));
    if (!check || *check != kKeyCheckText)
        return nullptr;
    return key;
}

int ReEncipherJournal(Connection& c, const TextKey& from, const TextKey& to, const PassPhraseKeyRecord* record,
                      BusyWork& work)
{
    // A strong target key must come with a record to store, and a standard target key must come
    // without one, since the record table is written or dropped to match.
    if (bool(to.strong()) != bool(record))
        throw CipherError("A strong key needs its key record, and only a strong key has one.");
    struct Table {
        QString name, identity;
    };
    const Table tables[] = {{QStringLiteral("Entry"), QStringLiteral("sYYYYMMDD")},
                            {QStringLiteral("OtherDocs"), QStringLiteral("Name, Category")}};
    Transaction tx(c);
    qint64 total = 0, done = 0;
    // Both tables are counted first, so the progress runs from 0 to the total across both of them.
    for (const Table& t : tables)
        total += c.scalar(QStringLiteral("SELECT count(*) FROM ") + t.name).toLongLong();
    int left = 0;
    for (const Table& t : tables) {
        const bool entries = t.name == QLatin1String("Entry");
        // The rowids and identity columns are read up front; each text is then fetched by rowid
        // through one prepared statement reused for every row.
        const std::vector<Row> rows =
            c.query(QStringLiteral("SELECT rowid, ") + t.identity + QStringLiteral(" FROM ") + t.name);
        Statement read(c, QStringLiteral("SELECT Entry FROM ") + t.name + QStringLiteral(" WHERE rowid = ?"));
        Statement write(c, QStringLiteral("UPDATE ") + t.name + QStringLiteral(" SET Entry = ? WHERE rowid = ?"));
        for (const Row& r : rows) {
            read.bind({r[0]});
            // A rowid that yields no row is treated as an empty text.
            const QByteArray stored = read.step() ? read.value(0).toByteArray() : QByteArray();
            const TextIdentity identity =
                entries ? TextIdentity::Day(r[1].toString()) : TextIdentity::Document(r[1].toString(), r[2].toString());
            // A text the old key does not read would come out as noise: it keeps its bytes.
            const std::optional<QByteArray> plain = DecipherEntry(stored, from, identity);
            // A text the old key cannot read is counted, left unchanged, and reported in the
            // return value. For example, 3 rows with one unreadable text return 1.
            if (!plain) {
                ++left;
            } else {
                const std::optional<QByteArray> again = EncipherText(*plain, to, identity);
                // The throw leaves before tx.commit(), so none of the rewritten rows are
                // committed.
                if (!again)
                    throw DbError("a stored text is too long to store again");
                write.run({*again, r[0]});
            }
            work.progress(++done, total);
        }
    }
    if (record) {
        // The table is dropped and made anew rather than updated, so it ends up with exactly one
        // row, which ReadPassPhraseKeyRecord requires.
        c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kKeyTable);
        c.exec(QStringLiteral("CREATE TABLE ") + kKeyTable
               + QStringLiteral(" (Version INTEGER NOT NULL, Salt TEXT NOT NULL, OpsLimit INTEGER NOT NULL, "
                                "MemLimit INTEGER NOT NULL, KeyCheck TEXT NOT NULL)"));
        c.exec(QStringLiteral("INSERT INTO ") + kKeyTable
                   + QStringLiteral(" (Version, Salt, OpsLimit, MemLimit, KeyCheck) VALUES (?, ?, ?, ?, ?)"),
               {record->version, record->salt.toBase64(), qlonglong(record->limits.opsLimit),
                qlonglong(record->limits.memLimit), record->keyCheck});
    } else {
        c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kKeyTable);
    }
    // This is the only commit: the rewritten texts and the record change are committed together.
    tx.commit();
    return left;
}

}  // namespace qlr
