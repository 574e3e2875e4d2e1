/*
 * Keeps one Hunspell dictionary for checking Qt strings and can build it on a worker thread.
 * openInBackground() scans the folders, reads the configuration and starts a QThread that fills
 * loaded_. When that thread finishes, waitForDictionary() runs on the owner's thread, joins it and
 * hands loaded_ to install(), which adds the user's words and clears the verdict cache. Commands
 * that change or need the dictionary call waitForDictionary() first. isCorrect() does not wait,
 * and with no dictionary installed it accepts every word.
 */
#include "spell/core/Speller.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <hunspell.hxx>

namespace qlr {

TSpeller::TSpeller(QString configPath, QStringList dictionaryFolders, QObject* parent)
    : QObject(parent), configPath_(std::move(configPath)), folders_(std::move(dictionaryFolders))
{
}

TSpeller::~TSpeller()
{
    // The thread writes loaded_, a member of this object, so it must end before the object goes.
    if (loader_)
        loader_->wait();
}

void TSpeller::open()
{
    openInBackground();
    waitForDictionary();
}

void TSpeller::openInBackground()
{
    // Set first so that the waitForDictionary() call below does not start another open.
    opened_ = true;
    // Settles an earlier load, so loader_ is not replaced while its thread still runs.
    waitForDictionary();
    dictionaries_ = FindDictionaries(folders_);
    config_ = ReadSpellConfig(configPath_);
    const DictionaryFile* d = chosen();
    if (!d) {
        // With nothing installed, install() receives null and every word counts as right.
        load(QString());
        emit dictionaryChanged();
        return;
    }
    loadingLanguage_ = d->name;
    // The paths are captured as byte arrays, so the thread never reads dictionaries_. It writes
    // only loaded_, which is read after wait().
    loader_.reset(QThread::create([this, aff = QFile::encodeName(d->aff), dic = QFile::encodeName(d->dic)] {
        loaded_ = std::make_unique<Hunspell>(aff.constData(), dic.constData());
    }));
    // finished is emitted from the worker thread, so this call is queued to the speller's thread.
    // If a command has already joined the thread, loader_ is null and the call just returns.
    connect(loader_.get(), &QThread::finished, this, &TSpeller::waitForDictionary);
    loader_->start(QThread::LowPriority);
}

void TSpeller::waitForDictionary()
{
    // A command used before any open starts the load here and then waits for it.
    if (!opened_)
        openInBackground();
    if (!loader_)
        return;
    loader_->wait();
    loader_.reset();
    // loaded_ is moved out, so it is empty again for the next load.
    install(loadingLanguage_, std::move(loaded_));
    emit dictionaryChanged();
}

const DictionaryFile* TSpeller::find(const QString& language) const
{
    const auto it = std::find_if(dictionaries_.begin(), dictionaries_.end(),
                                 [&](const DictionaryFile& d) { return d.name == language; });
    return it == dictionaries_.end() ? nullptr : &*it;
}

const DictionaryFile* TSpeller::chosen() const
{
    const DictionaryFile* d = config_.language.isEmpty() ? nullptr : find(config_.language);
    // A configured name that is not installed falls back to the default. The result is null when
    // the default name is empty or also missing.
    return d ? d : find(DefaultDictionaryName(dictionaries_, QLocale::system().name()));
}

bool TSpeller::load(const QString& language)
{
    const DictionaryFile* d = find(language);
    // Builds the Hunspell on the calling thread, unlike openInBackground().
    install(language,
            d ? std::make_unique<Hunspell>(QFile::encodeName(d->aff).constData(), QFile::encodeName(d->dic).constData())
              : nullptr);
    return d != nullptr;
}

void TSpeller::install(const QString& language, std::unique_ptr<Hunspell> hunspell)
{
    hunspell_ = std::move(hunspell);
    language_.clear();
    // Cleared even when null is passed, so no verdict outlives its dictionary.
    known_.clear();
    if (!hunspell_)
        return;
    language_ = language;
    encoding_ = QString::fromLatin1(hunspell_->get_dict_encoding().c_str()).trimmed();
    for (const QString& w : config_.userWords) {
        bool ok = false;
        const std::string bytes = encode(w, &ok);
        if (ok)
            hunspell_->add(bytes);
    }
}

std::string TSpeller::encode(const QString& word, bool* ok) const
{
    *ok = true;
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
    // A word the encoding cannot write counts as right, and that verdict is cached.
    const bool right = !ok || hunspell_->spell(bytes);
    known_.insert(word, right);
    return right;
}

QStringList TSpeller::suggestions(const QString& word, int max)
{
    waitForDictionary();
    QStringList out;
    if (!hunspell_ || word.isEmpty())
        return out;
    bool ok = false;
    const std::string bytes = encode(word, &ok);
    if (!ok)
        return out;
    for (const std::string& s : hunspell_->suggest(bytes)) {
        const QString q = decode(s);
        if (!out.contains(q))
            out << q;
        if (out.size() >= max)
            break;
    }
    return out;
}

bool TSpeller::addWord(const QString& word)
{
    // Waits so that the word goes into the dictionary that stays installed.
    waitForDictionary();
    const QString w = word.trimmed();
    if (w.isEmpty())
        return true;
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
    // Without this wait, a background load finishing later would install its dictionary over the
    // one chosen here.
    waitForDictionary();
    QStringList words;
    for (const QString& w : userWords) {
        const QString t = w.trimmed();
        if (!t.isEmpty() && !words.contains(t))
            words << t;
    }
    config_.userWords = words;
    config_.language = language;
    // Reloading drops removed words from the dictionary and adds the new ones.
    if (!load(language))
        load(DefaultDictionaryName(dictionaries_, QLocale::system().name()));
    emit dictionaryChanged();
    return save();
}

bool TSpeller::save()
{
    SpellConfig c = config_;
    // A copy, so an empty configured language stays empty in memory while the file records the
    // loaded one.
    if (c.language.isEmpty())
        c.language = language_;
    return WriteSpellConfig(configPath_, c);
}

}  // namespace qlr
