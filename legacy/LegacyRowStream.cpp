/*
 * Builds and reads the framed row stream between the reader process and the importer. Each
 * Legacy*Frame function builds one frame through frameOf. LegacyRowDecoder::feed collects arriving
 * pieces in pending_, cuts out whole frames and charges each against budget_. It then passes the
 * payload to frame(), which checks order and field counts and appends rows to journal_. Once
 * state_ leaves Reading, later bytes change nothing, except that bytes after Ended or Refused turn
 * it into Garbled.
 */
#include "legacy/LegacyRowStream.h"

#include <cstring>
#include <vector>

namespace qlr {

namespace {

// One type byte plus the four-byte payload length.
constexpr qsizetype kHeader = 5;

void putU32(QByteArray& out, quint32 v)
{
    // Least significant byte first whatever the host's byte order, matching getU32.
    const char b[4] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
    out.append(b, 4);
}

quint32 getU32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

QByteArray frameOf(char type, const std::vector<QByteArray>& fields)
{
    // For the fields "3" and "12" the length is (4+1)+(4+2) = 11, and the frame is 16 bytes.
    qsizetype length = 0;
    for (const QByteArray& f : fields)
        length += 4 + f.size();
    QByteArray out;
    out.reserve(kHeader + length);
    out.append(type);
    putU32(out, quint32(length));
    for (const QByteArray& f : fields) {
        putU32(out, quint32(f.size()));
        out.append(f);
    }
    return out;
}

QByteArray dateField(std::optional<double> d)
{
    // No date becomes an empty field, which dateOf reads back as an invalid QDateTime.
    if (!d)
        return {};
    quint64 bits = 0;
    std::memcpy(&bits, &*d, 8);
    QByteArray out(8, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i)
        out[i] = char(bits >> (8 * i) & 0xFF);
    return out;
}

// The date a field holds: invalid for an empty one; nullopt when it is no date field at all.
std::optional<QDateTime> dateOf(const QByteArray& f)
{
    // An empty field is a row without a readable date; any size but 8 rejects the whole frame.
    if (f.isEmpty())
        return QDateTime();
    if (f.size() != 8)
        return std::nullopt;
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= quint64(quint8(f[i])) << (8 * i);
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return JetDateTime(d);
}

// Fields must use up the payload exactly and number exactly `count`. An empty payload yields zero
// fields, which is what 'L' requires.
std::optional<std::vector<QByteArray>> fieldsOf(const QByteArray& payload, std::size_t count)
{
    std::vector<QByteArray> fields;
    qsizetype at = 0;
    while (at < payload.size()) {
        if (payload.size() - at < 4)
            return std::nullopt;
        const quint32 n = getU32(payload.constData() + at);
        at += 4;
        // Compared in 64 bits so that a length near 4 GiB cannot wrap past the check.
        if (n > quint64(payload.size() - at))
            return std::nullopt;
        fields.push_back(payload.mid(at, qsizetype(n)));
        at += qsizetype(n);
    }
    if (fields.size() != count)
        return std::nullopt;
    return fields;
}

std::optional<qint64> countOf(const QByteArray& f)
{
    bool ok = false;
    const qint64 n = f.toLongLong(&ok);
    // Only plain non-negative decimals pass: "12" gives 12, while "", "-1" and "+5" are rejected.
    if (!ok || n < 0 || f.isEmpty() || f.front() == '+')
        return std::nullopt;
    return n;
}

}  // namespace

// The totals cover documents and entries only; to-do items are not announced.
QByteArray LegacyTotalsFrame(qint64 documents, qint64 entries)
{
    return frameOf('T', {QByteArray::number(documents), QByteArray::number(entries)});
}

QByteArray LegacyDocumentFrame(const QString& name, const QString& category, const QByteArray& text,
                               std::optional<double> modified)
{
    return frameOf('D', {name.toUtf8(), category.toUtf8(), text, dateField(modified)});
}

QByteArray LegacyEntryFrame(const QString& key, const QByteArray& text, std::optional<double> modified)
{
    return frameOf('E', {key.toUtf8(), text, dateField(modified)});
}

QByteArray LegacyToDoListFrame()
{
    return frameOf('L', {});
}

QByteArray LegacyToDoFrame(const QString& targetDate, const QString& priority, const QString& description, bool done)
{
    // "1" and "0" are the only done values frame() accepts.
    return frameOf('O', {targetDate.toUtf8(), priority.toUtf8(), description.toUtf8(), done ? "1" : "0"});
}

QByteArray LegacyFailureFrame(const QString& reason)
{
    return frameOf('F', {reason.toUtf8()});
}

QByteArray LegacyEndFrame(qint64 documents, qint64 entries, qint64 toDos)
{
    // frame() accepts this only when each count equals the rows it decoded.
    return frameOf('Z', {QByteArray::number(documents), QByteArray::number(entries), QByteArray::number(toDos)});
}

LegacyRowDecoder::LegacyRowDecoder(qint64 budget) : budget_(budget) {}

LegacyRowDecoder::State LegacyRowDecoder::feed(const QByteArray& bytes)
{
    // An empty read changes nothing, even after the last frame, so the caller's final feed is
    // harmless.
    if (bytes.isEmpty())
        return state_;
    if (state_ != State::Reading) {
        // Nothing may follow the last frame.
        if (state_ == State::Ended || state_ == State::Refused)
            state_ = State::Garbled;
        return state_;
    }
    pending_.append(bytes);
    qsizetype at = 0;
    // `at` marks the start of the first unconsumed frame in pending_.
    while (state_ == State::Reading && pending_.size() - at >= kHeader) {
        const char type = pending_[at];
        // The type is checked before the length, so a stray byte stops decoding at once.
        if (!QByteArrayView("TDELOFZ").contains(type)) {
            state_ = State::Garbled;
            break;
        }
        const quint32 length = getU32(pending_.constData() + at + 1);
        // A row costs the journal more than its bytes: charge it at least a fixed amount.
        const bool row = type == 'D' || type == 'E' || type == 'O';
        // The cost is checked before the payload has arrived, so a header announcing a huge length
        // overflows without being buffered. An 'E' frame with a 40-byte payload costs max(45, 256)
        // = 256; a 'T' frame costs only its size.
        const qint64 cost = std::max<qint64>(kHeader + qint64(length), row ? kRowCharge : 0);
        if (cost > budget_) {
            state_ = State::Overflowed;
            break;
        }
        // The budget is not yet charged, so the partial frame is measured again on the next feed
        // without being counted twice.
        if (pending_.size() - at - kHeader < qsizetype(length))
            break;  // the rest of the frame is still on its way
        budget_ -= cost;
        const QByteArray payload = pending_.mid(at + kHeader, qsizetype(length));
        at += kHeader + qsizetype(length);
        // frame() may itself set Ended or Refused, which ends the loop.
        if (!frame(type, payload))
            state_ = State::Garbled;
    }
    if (state_ != State::Reading) {
        // Bytes left over after the final frame in the same piece make the stream Garbled.
        if ((state_ == State::Ended || state_ == State::Refused) && at < pending_.size())
            state_ = State::Garbled;
        pending_.clear();
        return state_;
    }
    // Keeps only the unfinished frame for the next feed.
    pending_.remove(0, at);
    return state_;
}

bool LegacyRowDecoder::frame(char type, const QByteArray& payload)
{
    // A second 'T' is rejected; 'F' may also come later, after rows.
    if (!started_) {
        // The totals come first, unless the reader cannot read the file at all.
        if (type != 'T' && type != 'F')
            return false;
        started_ = true;
    } else if (type == 'T') {
        return false;
    }
    switch (type) {
        case 'T': {
            const auto f = fieldsOf(payload, 2);
            if (!f)
                return false;
            const auto d = countOf((*f)[0]), e = countOf((*f)[1]);
            if (!d || !e)
                return false;
            // Used as the progress total alongside received().
            announced_ = *d + *e;
            return true;
        }
        case 'D': {
            const auto f = fieldsOf(payload, 4);
            if (!f)
                return false;
            // A date field of the wrong size rejects the frame; an empty one keeps the row with an
            // invalid date.
            const auto modified = dateOf((*f)[3]);
            if (!modified)
                return false;
            journal_.documents.push_back({QString::fromUtf8((*f)[0]), QString::fromUtf8((*f)[1]), (*f)[2], *modified});
            return true;
        }
        case 'E': {
            const auto f = fieldsOf(payload, 3);
            if (!f)
                return false;
            const auto modified = dateOf((*f)[2]);
            if (!modified)
                return false;
            journal_.entries.push_back({QString::fromUtf8((*f)[0]), (*f)[1], *modified});
            return true;
        }
        case 'L':
            // Once, and before its items.
            if (journal_.hasToDoTable || !fieldsOf(payload, 0))
                return false;
            journal_.hasToDoTable = true;
            return true;
        case 'O': {
            const auto f = fieldsOf(payload, 4);
            if (!f || !journal_.hasToDoTable || ((*f)[3] != "0" && (*f)[3] != "1"))
                return false;
            journal_.toDos.push_back(
                {QString::fromUtf8((*f)[0]), QString::fromUtf8((*f)[1]), QString::fromUtf8((*f)[2]), (*f)[3] == "1"});
            return true;
        }
        case 'F': {
            const auto f = fieldsOf(payload, 1);
            if (!f)
                return false;
            // The reason is kept for the user, and the stream is final from here.
            reason_ = QString::fromUtf8((*f)[0]);
            state_ = State::Refused;
            return true;
        }
        case 'Z': {
            const auto f = fieldsOf(payload, 3);
            if (!f)
                return false;
            // The end frame vouches for the count of rows sent: none lost on the way.
            const auto d = countOf((*f)[0]), e = countOf((*f)[1]), t = countOf((*f)[2]);
            // All three counts must match what was decoded, so a lost or extra row makes the
            // stream Garbled.
            if (!d || !e || !t || *d != qint64(journal_.documents.size()) || *e != qint64(journal_.entries.size())
                || *t != qint64(journal_.toDos.size()))
                return false;
            state_ = State::Ended;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace qlr
