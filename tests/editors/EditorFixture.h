/*
 * Builds on the opened-journal fixture so each editor test also has settings, a shown 1000 by 600
 * window holding a TEditorWorkspace, a fixed clock and scripted message boxes. SetUp creates these
 * only after the journal opens, and stops early if the base setup failed. TearDown destroys the
 * window first, flushes deferred deletions and then closes the database. Helpers read stored day
 * rows, type into editors, list tab keys in their on-screen order and flush pending deletes.
 */
#pragma once
// A fresh journal, the settings in force and an editing area in a shown
// window, with "now" fixed and message boxes scripted.
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "editors/BaseEditorUnit.h"
#include "editors/CustomPageControl.h"
#include "editors/DayEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

#include "../storage/JournalFixture.h"

#include <memory>

namespace qlr::test {

class EditorFixture : public OpenJournalFixture {
protected:
    void SetUp() override
    {
        OpenJournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        settings = std::make_unique<Settings>(paths.settings());
        window = std::make_unique<QWidget>();
        window->resize(1000, 600);
        // The workspace is parented to the window, so resetting the window in TearDown destroys it
        // as well; the raw pointer is never deleted on its own.
        workspace = new TEditorWorkspace(*data, *settings, window.get());
        auto* layout = new QHBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(workspace->widget());
        window->show();
        // Showing the window and running the event loop gives the workspace real geometry, which
        // the tab width assertions depend on.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        // Objects queued with deleteLater are destroyed here, while the database is still open.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (data)
            data->CloseDatabase();
    }

    // The day's row as stored: (found, Entry, ModifiedDateTime).
    struct StoredRow {
        bool found = false;
        QByteArray entry;
        QString modified;
    };
    // When no row exists for the key, found stays false and both fields stay empty.
    StoredRow row(const QString& key)
    {
        StoredRow r;
        if (const std::optional<DayEntry> e = data->DayEntries().Load(key)) {
            r.found = true;
            r.entry = e->stored;
            r.modified = e->modified;
        }
        return r;
    }
    TDayEditorFrame* activeDay() { return qobject_cast<TDayEditorFrame*>(workspace->ActiveEditor()); }
    void typeInto(TBaseEditorFrame* editor, const QString& text) { editor->RichEdit->textCursor().insertText(text); }
    // Left to right as the strip shows them.
    QStringList keysOnScreen()
    {
        QList<TCustomPageControl*> tabs = workspace->tabs();
        // Sorting by x makes the list follow on-screen placement rather than the order tabs()
        // returns.
        std::sort(tabs.begin(), tabs.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        QStringList keys;
        for (auto* t : tabs)
            keys.append(t->pageKey());
        return keys;
    }
    static void flushDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<Settings> settings;
    std::unique_ptr<QWidget> window;
    TEditorWorkspace* workspace = nullptr;
    // Every test sees "now" as 5 March 2009 at 14:07:09, which is why key 20090305 reads as Today;
    // ScopedClock keeps this clock in force for the fixture's lifetime.
    FixedClock clock{QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9))};
    ScopedClock useClock{clock};
    ScriptedMessages messages;
};

}  // namespace qlr::test
