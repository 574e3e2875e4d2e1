#pragma once
// Word of the journal's records changing, sent after a write succeeded, so that
// what keeps a copy of the records' texts (the quick search's index) follows
// without every window having to remember to tell it.
#include "storage/DocumentStore.h"

#include <QString>

#include <functional>
#include <map>

namespace qlr {

struct JournalChange {
    enum class Kind {
        EntryWritten,     // a day's text was stored: `dateKey`
        EntryRemoved,     // a day's row went: `dateKey`
        DocumentWritten,  // a document's text was stored, or a renamed one arrived: `document`
        DocumentRemoved,  // a document's row went, or left its old name: `document`
        Everything,       // any record may have changed (an import)
        KeyChanged,       // every text is stored under another key now (a new password)
    };
    Kind kind = Kind::Everything;
    QString dateKey;
    DocumentKey document;
};

// The listeners of one journal. They are called on the thread that wrote, at
// once; a listener only takes note (it must not write, nor throw).
class JournalChanges {
public:
    using Listener = std::function<void(const JournalChange&)>;

    // Returns the id that Forget takes.
    int Listen(Listener listener);
    void Forget(int id);
    void Notify(const JournalChange& change) const;

private:
    std::map<int, Listener> listeners_;
    int next_ = 1;
};

}  // namespace qlr
