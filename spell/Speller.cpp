/*
 * Keeps one Hunspell dictionary for checking Qt strings. open() gathers the installed dictionaries
 * and the saved configuration, then load() builds a Hunspell for the configured language or falls
 * back to the default one. Every load adds the user's words again and clears the cached verdicts
 * in known_, which isCorrect() fills. Words pass through encode() and decode() to match the
 * dictionary's own encoding. addWord() and apply() change config_ and write it back through
 * save().
 */
#include "spell/Speller.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace qlr {

TSpeller::TSpeller(QString configPath, QStringList dictionaryFolders, QObject* parent)
    : QObject(parent), configPath_(std::move(configPath)), folders_(std::move(dictionaryFolders))
{
}

TSpeller::~TSpeller() = default;

void TSpeller::open()
{
    // Both steps come before any load, because load() searches dictionaries_ and adds
    // config_.userWords to the new dictionary.
    dictionaries_ = FindDictionaries(folders_);
    config_ = ReadSpellConfig(configPath_);
    // An empty language skips the first load. When the fallback name is empty too, load() finds
    // nothing and every word counts as right.
    if (config_.language.isEmpty() || !load(config_.language))
        load(DefaultDictionaryName(dictionaries_, QLocale::system().name()));
    emit dictionaryChanged();
}

bool TSpeller::load(const QString& language)
{
    const auto it = std::find_if(dictionaries_.begin(), dictionaries_.end(),
                                 [&](const DictionaryFile& d) { return d.name == language; });
    // Cleared before the lookup, so a failed load leaves no dictionary and no verdicts from the
    // previous one.
    hunspell_.reset();
    language_.clear();
    known_.clear();
    if (it == dictionaries_.end())
        return false;
    hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(it->aff).constData(),
                                           QFile::encodeName(it->dic).constData());
    language_ = language;
    encoding_ = QString::fromLatin1(hunspell_->get_dict_encoding().c_str()).trimmed();
    // A new Hunspell knows only the words in its files, so the user's words are added again. Words
    // its encoding cannot write are skipped.
    for (const QString& w : config_.userWords) {
        bool ok = false;
        const std::string bytes = encode(w, &ok);
        if (ok)
            hunspell_->add(bytes);
    }
    return true;
}

std::string TSpeller::encode(const QString& word, bool* ok) const
{
    *ok = true;
    // An empty or UTF-8 encoding needs no conversion, since toStdString() already yields UTF-8.
    if (encoding_.isEmpty() || encoding_.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return word.toStdString();
    QStringEncoder enc(encoding_.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        enc = QStringEncoder(QStringConverter::Latin1);
    // The check below treats a '?' in the bytes that the word itself lacked as a character the
    // encoding could not write.
    const QByteArray bytes = enc.encode(word);
    // A word the dictionary's alphabet cannot write is not the dictionary's to judge.
    if (enc.hasError() || (bytes.contains('?') && !word.contains(u'?')))
        *ok = false;
    return bytes.toStdString();
}

QString TSpeller::decode(const std::string& bytes) const
{
    if (encoding_.isEmpty() || encoding_.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return QString::fromStdString(bytes);
    QStringDecoder dec(encoding_.toLatin1().constData());
    if (!dec.isValid())
        dec = QStringDecoder(QStringConverter::Latin1);
    return dec.decode(QByteArray::fromStdString(bytes));
}

bool TSpeller::isCorrect(const QString& word)
{
    if (!hunspell_ || word.isEmpty())
        return true;
    if (ignored_.contains(word))
        return true;
    const auto it = known_.constFind(word);
    if (it != known_.constEnd())
        return *it;
    bool ok = false;
    const std::string bytes = encode(word, &ok);
    // A word the encoding cannot write counts as right, and that verdict is cached like any other.
    const bool right = !ok || hunspell_->spell(bytes);
    known_.insert(word, right);
    return right;
}

QStringList TSpeller::suggestions(const QString& word, int max)
{
    QStringList out;
    if (!hunspell_ || word.isEmpty())
        return out;
    bool ok = false;
    const std::string bytes = encode(word, &ok);
    if (!ok)
        return out;
    for (const std::string& s : hunspell_->suggest(bytes)) {
        const QString q = decode(s);
        // Several suggestions may decode to the same text; only the first is kept.
        if (!out.contains(q))
            out << q;
        if (out.size() >= max)
            break;
    }
    return out;
}

bool TSpeller::addWord(const QString& word)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return true;
    // The word is kept even when no dictionary is loaded, so the next load adds it.
    if (!config_.userWords.contains(w))
        config_.userWords << w;
    if (hunspell_) {
        bool ok = false;
        const std::string bytes = encode(w, &ok);
        if (ok)
            hunspell_->add(bytes);
    }
    // Other forms (capitalised, upper case) may change too.
    known_.clear();
    emit wordsAccepted();
    return save();
}

void TSpeller::ignoreWord(const QString& word)
{
    if (word.isEmpty() || ignored_.contains(word))
        return;
    ignored_.insert(word);
    emit wordsAccepted();
}

bool TSpeller::apply(const QString& language, const QStringList& userWords)
{
    QStringList words;
    // Trimmed, with empty lines dropped and duplicates removed, keeping the order of first
    // occurrence.
    for (const QString& w : userWords) {
        const QString t = w.trimmed();
        if (!t.isEmpty() && !words.contains(t))
            words << t;
    }
    config_.userWords = words;
    // The requested name is kept even when it is not installed and the default gets loaded, so
    // save() writes the requested name.
    config_.language = language;
    // Reloading drops removed words from the dictionary and adds the new ones.
    if (!load(language))
        load(DefaultDictionaryName(dictionaries_, QLocale::system().name()));
    emit dictionaryChanged();
    return save();
}

bool TSpeller::save()
{
    // A copy, so an empty configured language stays empty in memory while the file records the
    // loaded dictionary. With none loaded, it stays empty in the file too.
    SpellConfig c = config_;
    if (c.language.isEmpty())
        c.language = language_;
    return WriteSpellConfig(configPath_, c);
}

}  // namespace qlr
