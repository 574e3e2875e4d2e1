#pragma once
// The spell checker of the run: one dictionary, the user's own words from
// "Spell.cfg" and the words ignored until the program ends.
#include "spell/core/Dictionaries.h"
#include "spell/core/SpellConfig.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class Hunspell;
class QThread;

namespace qlr {

class TSpeller : public QObject {
    Q_OBJECT
public:
    // `configPath` is "Spell.cfg" in the program's folder; dictionaries are
    // looked for in `dictionaryFolders`, in order.
    TSpeller(QString configPath, QStringList dictionaryFolders, QObject* parent = nullptr);
    ~TSpeller() override;

    // Reads "Spell.cfg" and loads its dictionary, or the default one when it
    // names none or one that is not installed.
    void open();
    // The same, with the dictionary loaded on a worker thread: until it is
    // ready every word counts as right, then dictionaryChanged() is emitted.
    // Any command that changes or needs the dictionary waits for it first.
    void openInBackground();
    // Finishes a load started by openInBackground(), waiting for it if needed;
    // one not started yet starts now.
    void waitForDictionary();

    // The dictionaries found by open().
    const QList<DictionaryFile>& dictionaries() const { return dictionaries_; }
    // A dictionary is loaded; without one every word counts as right.
    bool isReady() const { return hunspell_ != nullptr; }
    QString language() const { return language_; }
    const QStringList& userWords() const { return config_.userWords; }
    QString configPath() const { return configPath_; }

    bool isCorrect(const QString& word);
    QStringList suggestions(const QString& word, int max = 10);

    // Accepts the word from now on and keeps it in "Spell.cfg". False when the
    // file could not be written; the word is still accepted for this run.
    bool addWord(const QString& word);
    // Accepts the word until the program ends.
    void ignoreWord(const QString& word);

    // The options dialog's choice: the dictionary and the whole word list.
    // False when "Spell.cfg" could not be written; the choice holds anyway.
    bool apply(const QString& language, const QStringList& userWords);

signals:
    // Words that were wrong may be right now (a word added or ignored).
    void wordsAccepted();
    // Any word may have changed (another dictionary, a shorter word list).
    void dictionaryChanged();

private:
    const DictionaryFile* find(const QString& language) const;
    // The configured dictionary, else the default one; null when neither is installed.
    const DictionaryFile* chosen() const;
    void install(const QString& language, std::unique_ptr<Hunspell> hunspell);
    bool load(const QString& language);
    bool save();
    std::string encode(const QString& word, bool* ok) const;
    QString decode(const std::string& bytes) const;

    QString configPath_;
    QStringList folders_;
    QList<DictionaryFile> dictionaries_;
    SpellConfig config_;
    QString language_;
    QString encoding_;
    std::unique_ptr<Hunspell> hunspell_;
    // A load in progress: the thread fills loaded_ for loadingLanguage_.
    std::unique_ptr<QThread> loader_;
    bool opened_ = false;
    std::unique_ptr<Hunspell> loaded_;
    QString loadingLanguage_;
    QSet<QString> ignored_;
    QHash<QString, bool> known_;
};

}  // namespace qlr
