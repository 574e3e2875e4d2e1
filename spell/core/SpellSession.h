#pragma once
// Steps through the misspelt words of a text, from its start to its end, and
// changes them as the spell check dialog is told.
#include <QString>

#include <optional>

class QTextDocument;

namespace qlr {

class TSpeller;

struct MisspeltWord {
    int position = 0;  // in the document
    QString word;
};

class TSpellSession {
public:
    TSpellSession(QTextDocument* doc, TSpeller& speller);

    // The next misspelt word from where the session stands, or nothing once
    // the end is reached.
    std::optional<MisspeltWord> next();
    const std::optional<MisspeltWord>& current() const { return current_; }

    // The current word is replaced (in its own character format) and the
    // session goes on after the replacement.
    void replace(const QString& with);
    // Every occurrence of the current word in the whole text is replaced, in
    // one step that undoes at once. Returns how many were replaced.
    int replaceAll(const QString& with);
    // Leaves the current word as it is.
    void ignore();
    // Leaves this word as it is everywhere until the program ends.
    void ignoreAll();
    // Adds the current word to the user's words; false when "Spell.cfg" could
    // not be written.
    bool add();

private:
    QTextDocument* doc_;
    TSpeller& speller_;
    int pos_ = 0;
    std::optional<MisspeltWord> current_;
};

// Replaces `length` characters at `position` with `with`, keeping the
// character format of the first replaced character.
void ReplaceInDocument(QTextDocument* doc, int position, int length, const QString& with);

}  // namespace qlr
