/*
 * Converts between rich text and its stored form with a TLbBlowfish key. It appends kEntryMarker
 * before enciphering, so a reader can tell whether the key was right. Text starting with "{\rtf"
 * is always taken as plain, and anything else as cipher text.
 */
#include "storage/EntryCipher.h"

#include "storage/LbBlowfish.h"

namespace qlr {
namespace {

bool isPlainRichText(const QByteArray& text)
{
    return text.startsWith("{\\rtf");
}

}  // namespace

std::optional<QByteArray> EncipherText(const QByteArray& richText, const TLbBlowfish& key)
{
    // Up to 80000 characters is enciphered, 80001 to 300000 is stored plain if it is rich text,
    // and more is refused.
    if (richText.size() > kMaxStoredLength)
        return std::nullopt;
    if (richText.size() > kMaxEncipheredLength) {
        // Stored as it is; only rich text can be told apart from cipher text.
        if (!isPlainRichText(richText))
            return std::nullopt;
        return richText;
    }
    return key.EncryptString(QByteArrayView(richText), QByteArrayView(kEntryMarker));
}

QByteArray DecipherText(const QByteArray& stored, const TLbBlowfish& key)
{
    if (stored.isEmpty() || isPlainRichText(stored))
        return stored;
    QByteArray text = key.DecryptString(stored);
    // The marker is cut without a check; DecipherEntry is the variant that checks it.
    text.chop(kEntryMarker.size());
    return text;
}

std::optional<QByteArray> DecipherEntry(const QByteArray& stored, const TLbBlowfish& key)
{
    if (stored.isEmpty() || isPlainRichText(stored))
        return stored;
    try {
        bool countValid = false;
        QByteArray text = key.DecryptString(stored, countValid);
        // A false countValid or a missing marker means another key or damaged text.
        if (!countValid || !text.endsWith(kEntryMarker))
            return std::nullopt;
        text.chop(kEntryMarker.size());
        return text;
    } catch (const CipherError&) {
        return std::nullopt;
    }
}

bool IsEncipheredText(const QByteArray& stored)
{
    // Empty text counts as enciphered here.
    return !isPlainRichText(stored);
}

bool IsWellFormedCipherText(const QByteArray& stored)
{
    if (stored.isEmpty() || isPlainRichText(stored))
        return false;
    try {
        (void)TLbBlowfish().DecryptString(stored);
        return true;
    } catch (const CipherError&) {
        return false;
    }
}

bool IsEntryDecipherable(const QByteArray& stored, const TLbBlowfish& key)
{
    try {
        bool countValid = false;
        const QByteArray text = key.DecryptString(stored, countValid);
        return countValid && text.endsWith(kEntryMarker);
    } catch (const CipherError&) {
        return false;
    }
}

}  // namespace qlr
