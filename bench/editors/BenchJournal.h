/*
 * Sets up a journal in a temporary folder for editor benchmarks. The journal is opened with two
 * default keys and gets settings of its own. An editor workspace is placed in a shown top-level
 * widget with no margins, and events are processed so it is laid out before use. putEntry writes
 * rows straight to the file through a connection of its own. LongRtf makes rich text of an exact
 * length.
 */
#pragma once
// A journal in a temporary folder with an editing area in a shown window.
#include "editors/DayEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace qlr::bench {

// A rich text of about `length` characters: paragraphs of prose with bold,
// italic and coloured words, as a long journal entry holds.
inline QByteArray LongRtf(int length)
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
        "{\\colortbl ;\\red0\\green0\\blue128;\\red128\\green0\\blue0;}\\f0\\fs20 ";
    const QByteArray paragraph =
        "Walked along the river this morning before anyone else was up. The light came "
        "{\\b slowly} over the hills and the water was {\\i perfectly} still; a heron stood "
        "in the shallows the whole time. {\\cf1 Notes for later:} call the bank, fix the "
        "gate, write to Anna about the {\\cf2\\b summer} plans. http://example.com/trail\\par\n";
    // Whole paragraphs are added only while one more still leaves room for the closing brace.
    while (rtf.size() + paragraph.size() + 1 < length)
        rtf += paragraph;
    // Pads with 'x' up to length − 1 so that, after the brace, the size equals length exactly.
    rtf += QByteArray(length - 1 - rtf.size(), 'x');
    rtf += '}';
    return rtf;
}

struct Journal {
    QTemporaryDir dir;
    AppPaths paths;
    TLbBlowfish current, previous;
    std::unique_ptr<TDataModule1> data;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<QWidget> window;
    // The workspace has window as its Qt parent, and it is destroyed with it.
    TEditorWorkspace* workspace = nullptr;

    explicit Journal(QSize size = QSize(1000, 700))
    {
        paths = AppPaths::inFolder(dir.path());
        TDataModule1::CreateJournalFile(paths.database());
        data = std::make_unique<TDataModule1>(paths, CipherKeys{current, previous});
        data->OpenDatabase();
        settings = std::make_unique<Settings>(paths.settings());
        window = std::make_unique<QWidget>();
        window->resize(size);
        workspace = new TEditorWorkspace(*data, *settings, window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(workspace->widget());
        window->show();
        QApplication::processEvents();
    }
    ~Journal()
    {
        // The window and its editors go first, so none of them still works with the database when
        // it is closed.
        window.reset();
        data->CloseDatabase();
    }
    // Stores the bytes exactly as given, so enciphered text or plain rich text can both be put in.
    // Every row gets the same modified time.
    void putEntry(const QDate& day, const QByteArray& stored)
    {
        Connection c;
        c.open(paths.database());
        c.exec("INSERT INTO Entry (sYYYYMMDD, Entry, ModifiedDateTime) VALUES (?, ?, ?)",
               {DateToKey(day).toLongLong(), stored, QStringLiteral("2009-03-05 14:07:09")});
    }
};

}  // namespace qlr::bench
