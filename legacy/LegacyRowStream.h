#pragma once
#include "legacy/LegacyJournal.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qlr {

// The framed form in which the legacy reader process hands its rows over on
// its standard output. A frame is a type byte, the payload's length (4 bytes,
// little-endian) and the payload; a payload is fields, each its length
// (4 bytes, little-endian) and its bytes:
//   'T' documents, entries             the row counts the tables announce; first
//   'D' name, category, text, modified one document
//   'E' key, text, modified            one entry
//   'L'                                the file has a to-do list; its items follow
//   'O' date, priority, text, done     one to-do item ("1" done, "0" not)
//   'F' reason                         the file cannot be read; last
//   'Z' documents, entries, to-dos     every row was sent; last
// Counts are decimal, names, categories, keys and reasons UTF-8, texts the
// stored bytes, and modified the Jet date (a little-endian double) or empty.
QByteArray LegacyTotalsFrame(qint64 documents, qint64 entries);
QByteArray LegacyDocumentFrame(const QString& name, const QString& category, const QByteArray& text,
                               std::optional<double> modified);
QByteArray LegacyEntryFrame(const QString& key, const QByteArray& text, std::optional<double> modified);
QByteArray LegacyToDoListFrame();
QByteArray LegacyToDoFrame(const QString& targetDate, const QString& priority, const QString& description, bool done);
QByteArray LegacyFailureFrame(const QString& reason);
QByteArray LegacyEndFrame(qint64 documents, qint64 entries, qint64 toDos = 0);

// Takes the frames in whatever pieces they arrive and builds the journal.
// Anything out of form, or more than the budget allows, ends the decoding:
// the reader that sent it is not to be trusted with another byte.
class LegacyRowDecoder {
public:
    enum class State {
        Reading,     // more frames to come
        Ended,       // the end frame came, the counts agree
        Refused,     // the reader said why it cannot read the file
        Garbled,     // not the framed form
        Overflowed,  // more than the budget
    };

    // budget: how many bytes the rows may take, each row counted at least
    // kRowCharge so that a flood of empty rows is bounded too.
    explicit LegacyRowDecoder(qint64 budget);

    State feed(const QByteArray& bytes);
    State state() const { return state_; }
    const QString& reason() const { return reason_; }
    qint64 announced() const { return announced_; }
    qint64 received() const
    {
        return qint64(journal_.documents.size() + journal_.entries.size() + journal_.toDos.size());
    }
    LegacyJournal takeJournal() { return std::move(journal_); }

    static constexpr qint64 kRowCharge = 256;

private:
    bool frame(char type, const QByteArray& payload);

    qint64 budget_;
    State state_ = State::Reading;
    bool started_ = false;
    QByteArray pending_;
    qint64 announced_ = 0;
    QString reason_;
    LegacyJournal journal_;
};

}  // namespace qlr
