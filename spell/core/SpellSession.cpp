/*
 * Drives a spell check dialog over a QTextDocument. next() scans paragraphs from pos_ with
 * SpellWords() and the speller, and keeps the hit in current_. Each action works on current_,
 * moves pos_ past it and clears it. Every action therefore needs a next() before it; without one
 * it does nothing, returning 0 or true where it returns a value.
 */
#include "spell/core/SpellSession.h"

#include "spell/core/SpellWords.h"
#include "spell/core/Speller.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace qlr {

void ReplaceInDocument(QTextDocument* doc, int position, int length, const QString& with)
{
    QTextCursor at(doc);
    // charFormat() gives the format of the character before the cursor, so position + 1 reads the
    // first replaced character.
    at.setPosition(position + 1);
    const QTextCharFormat format = at.charFormat();
    QTextCursor c(doc);
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    c.insertText(with, format);
}

TSpellSession::TSpellSession(QTextDocument* doc, TSpeller& speller) : doc_(doc), speller_(speller) {}

std::optional<MisspeltWord> TSpellSession::next()
{
    for (QTextBlock b = doc_->findBlock(pos_); b.isValid(); b = b.next()) {
        const QString text = b.text();
        for (const WordSpan& w : SpellWords(text)) {
            const int at = b.position() + w.start;
            // The first paragraph may start before pos_; its earlier words were already handled.
            if (at < pos_)
                continue;
            const QString word = text.mid(w.start, w.length);
            if (!speller_.isCorrect(word)) {
                // pos_ stays on the word's start, so another next() without an action returns the
                // same word.
                pos_ = at;
                current_ = MisspeltWord{at, word};
                return current_;
            }
        }
    }
    pos_ = doc_->characterCount();
    current_.reset();
    return current_;
}

void TSpellSession::replace(const QString& with)
{
    if (!current_)
        return;
    ReplaceInDocument(doc_, current_->position, int(current_->word.size()), with);
    // Goes on after the new text, so the replacement itself is not checked.
    pos_ = current_->position + int(with.size());
    current_.reset();
}

int TSpellSession::replaceAll(const QString& with)
{
    if (!current_)
        return 0;
    const QString word = current_->word;
    const int delta = int(with.size() - word.size());
    // Found first, replaced from the end, so the positions found stay true.
    std::vector<int> hits;
    // Matches are exact and case-sensitive on whole word spans: for "teh", "Teh" is left as it is.
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        for (const WordSpan& w : SpellWords(text))
            if (w.length == word.size() && QStringView(text).mid(w.start, w.length) == word)
                hits.push_back(b.position() + w.start);
    }
    // Each hit before the current word moves it by delta. For example, "colr" to "colour" gives a
    // delta of 2, and two earlier hits give a shift of 4.
    int shift = 0;
    for (int h : hits)
        if (h < current_->position)
            shift += delta;
    QTextCursor edit(doc_);
    edit.beginEditBlock();
    // Replacing from the end keeps every earlier position valid. The edit block makes all the
    // replacements one undo step.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        ReplaceInDocument(doc_, *it, int(word.size()), with);
    edit.endEditBlock();
    pos_ = current_->position + shift + int(with.size());
    current_.reset();
    return int(hits.size());
}

void TSpellSession::ignore()
{
    if (!current_)
        return;
    pos_ = current_->position + int(current_->word.size());
    current_.reset();
}

void TSpellSession::ignoreAll()
{
    if (!current_)
        return;
    // Called before ignore(), which clears current_.
    speller_.ignoreWord(current_->word);
    ignore();
}

bool TSpellSession::add()
{
    if (!current_)
        return true;
    const bool saved = speller_.addWord(current_->word);
    ignore();
    return saved;
}

}  // namespace qlr
