// Documents in tabs: finding an open one, saving, deleting, renaming with
// unsaved edits.
#include "EditorFixture.h"

#include "editors/DocumentEditorUnit.h"
#include "storage/DateKeys.h"
#include "storage/DocumentStore.h"
#include "storage/EntryCipher.h"

#include <QSignalSpy>
#include <QTextDocument>

using namespace qlr;
using qlr::test::EditorFixture;

namespace {

// Helpers read documents straight from the store, so tests can check what was really saved, apart
// from what the open editor shows.
class DocumentEditorTest : public EditorFixture {
protected:
    DocumentStore& docs() { return data->Documents(); }
    TDocumentEditorFrame* activeDocument() { return qobject_cast<TDocumentEditorFrame*>(workspace->ActiveEditor()); }
    // Loads the stored row, deciphers it with the journal's current key and reduces it to one of
    // three labels, so assertions compare short strings instead of whole texts; "fresh words" is
    // the marker the tests type.
    QString textOf(const DocumentKey& k)
    {
        const auto row = docs().Load(k);
        if (!row)
            return QStringLiteral("<no row>");
        return QString::fromUtf8(DecipherText(row->stored, data->keys().current)).contains("fresh words")
                   ? QStringLiteral("has edits")
                   : QStringLiteral("without edits");
    }
};

}  // namespace

TEST_F(DocumentEditorTest, OpeningAnOpenDocumentActivatesItsTabAndPairsNeverShareOne)
{
    // Each Create must succeed first, or OpenDocument would find no row, return null and leave the
    // tab counts below meaningless.
    for (const DocumentKey& k : std::vector<DocumentKey>{{"a__b", "c"}, {"a", "b__c"}, {"Plan", "Work"}})
        ASSERT_TRUE(docs().Create(k));
    workspace->OpenDocument("a__b", "c");
    workspace->OpenDocument("a", "b__c");
    // Both join to the page key "a__b__c", yet they are two documents.
    ASSERT_EQ(workspace->tabs().size(), 2);
    // The document opened last becomes active, so after the second open the active editor is "a"
    // in category "b__c".
    EXPECT_EQ(activeDocument()->DocumentName, "a");
    // Reopening the first pair must find its tab by name and category, not by the shared page key,
    // so no third tab appears and focus moves back to it.
    workspace->OpenDocument("a__b", "c");
    EXPECT_EQ(workspace->tabs().size(), 2);
    EXPECT_EQ(activeDocument()->DocumentName, "a__b");
    EXPECT_EQ(activeDocument()->DocumentCategory, "c");

    // No row: nothing opens and nothing is said.
    EXPECT_EQ(workspace->OpenDocument("Missing", "Work"), nullptr);
    EXPECT_EQ(workspace->tabs().size(), 2);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(DocumentEditorTest, ANameWithDoubleUnderscoreShowsCutInItsTabAndWholeInTheTitles)
{
    ASSERT_TRUE(docs().Create({"Trip__2009", "Travel & Fun"}));
    QSignalSpy caption(workspace, &TEditorWorkspace::captionSubtitleChanged);
    TDocumentEditorFrame* doc = workspace->OpenDocument("Trip__2009", "Travel & Fun");
    ASSERT_TRUE(doc);
    // The tab shows only the part before the first double underscore, while the page key holds the
    // whole name and the category joined by another double underscore.
    EXPECT_EQ(workspace->tabs().front()->title(), "Trip");
    EXPECT_EQ(workspace->tabs().front()->pageKey(), "Trip__2009__Travel & Fun");
    EXPECT_EQ(doc->title(), "Trip__2009");
    EXPECT_EQ(doc->CategoryLabel->text(), "Category: Travel & Fun");
    EXPECT_EQ(doc->EditorKind, "Document");
    // The previous and next buttons, which on a day editor ask for the neighbouring day, are
    // hidden on a document editor.
    EXPECT_FALSE(doc->PreviousSpeedButton->isVisible());
    EXPECT_FALSE(doc->NextSpeedButton->isVisible());
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_EQ(caption.last().at(0).toString(), "Trip__2009");

    // Switching to a day and back checks that reactivating an existing document tab emits the full
    // name again, not the day's caption.
    workspace->OpenDay(QDate(2009, 3, 5));
    workspace->OpenDocument("Trip__2009", "Travel & Fun");
    EXPECT_EQ(caption.last().at(0).toString(), "Trip__2009");
}

TEST_F(DocumentEditorTest, SavingWritesTextAndTimeAndDeletingLeavesNothingToSaveBack)
{
    ASSERT_TRUE(docs().Create({"Plan", "Work"}));
    TDocumentEditorFrame* doc = workspace->OpenDocument("Plan", "Work");
    ASSERT_TRUE(doc);
    typeInto(doc, "fresh words");
    // A successful save returns true and clears the modified flag; the stored time must equal the
    // fixture's fixed clock in the StoredDateTimeText format.
    ASSERT_TRUE(workspace->SaveActiveEditor());
    EXPECT_FALSE(doc->fbIsModified());
    EXPECT_EQ(textOf({"Plan", "Work"}), "has edits");
    EXPECT_EQ(docs().Load({"Plan", "Work"})->modified, StoredDateTimeText(clock.now()));

    QSignalSpy deleted(workspace, &TEditorWorkspace::documentDeleted);
    // Typing more first leaves the editor dirty, so the test checks that deleting discards the
    // pending edit instead of writing it back and recreating the row.
    typeInto(doc, " more");
    // The scripted Yes answers the delete confirmation; documentDeleted then carries the name
    // first and the category second.
    messages.answer(MsgAnswer::Yes);
    workspace->DeleteEntryAction->trigger();
    EXPECT_FALSE(docs().Exists({"Plan", "Work"}));
    EXPECT_FALSE(workspace->hasTabs());
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.front().at(0).toString(), "Plan");
    EXPECT_EQ(deleted.front().at(1).toString(), "Work");
}

TEST_F(DocumentEditorTest, RenameCarriesUnsavedEditsAndTheStoredTime)
{
    ASSERT_TRUE(docs().Create({"Draft", "Work"}));
    TDocumentEditorFrame* doc = workspace->OpenDocument("Draft", "Work");
    ASSERT_TRUE(doc);
    typeInto(doc, "fresh words");
    ASSERT_TRUE(doc->fbIsModified());

    // On Renamed, the unsaved text is stored under the new pair, the old row is gone and the one
    // open tab is bound to the new name and category.
    EXPECT_EQ(workspace->RenameDocument("Draft", "Work", "Final", "Home"), TEditorWorkspace::RenameOutcome::Renamed);
    // Processes deletions queued by the rename, so the checks below see the final set of tabs and
    // editors.
    flushDeletes();
    EXPECT_FALSE(docs().Exists({"Draft", "Work"}));
    EXPECT_EQ(textOf({"Final", "Home"}), "has edits");
    EXPECT_EQ(docs().Load({"Final", "Home"})->modified, StoredDateTimeText(clock.now()));
    ASSERT_EQ(workspace->tabs().size(), 1);
    ASSERT_TRUE(activeDocument());
    EXPECT_EQ(activeDocument()->DocumentName, "Final");
    EXPECT_EQ(activeDocument()->DocumentCategory, "Home");
    // The editor is no longer modified because its edits were written under the new key, yet the
    // typed text is still on screen.
    EXPECT_FALSE(activeDocument()->fbIsModified());
    EXPECT_TRUE(activeDocument()->RichEdit->toPlainText().contains("fresh words"));
}

TEST_F(DocumentEditorTest, RenameOntoAnExistingPairChangesNothing)
{
    ASSERT_TRUE(docs().Create({"Draft", "Work"}));
    ASSERT_TRUE(docs().Create({"Final", "Home"}));
    TDocumentEditorFrame* doc = workspace->OpenDocument("Draft", "Work");
    typeInto(doc, "fresh words");
    // TargetExists leaves everything alone: the source row stays, the target keeps its stored text
    // and the open tab keeps the old name.
    EXPECT_EQ(workspace->RenameDocument("Draft", "Work", "Final", "Home"),
              TEditorWorkspace::RenameOutcome::TargetExists);
    EXPECT_TRUE(docs().Exists({"Draft", "Work"}));
    EXPECT_EQ(textOf({"Final", "Home"}), "without edits");
    ASSERT_EQ(workspace->tabs().size(), 1);
    EXPECT_EQ(activeDocument()->DocumentName, "Draft");
}

TEST_F(DocumentEditorTest, RenameStopsWhenTheOpenEditorCannotBeSaved)
{
    ASSERT_TRUE(docs().Create({"Draft", "Work"}));
    TDocumentEditorFrame* doc = workspace->OpenDocument("Draft", "Work");
    // Ten characters beyond kMaxStoredLength make any save fail; the Ok answer dismisses the
    // resulting "Save Error" box.
    doc->RichEdit->textCursor().insertText(QString(kMaxStoredLength + 10, QLatin1Char('w')));
    messages.answer(MsgAnswer::Ok);
    // SaveFailed ends the rename before any row changes: the source remains, no target is created
    // and the editor stays modified, so nothing typed is lost.
    EXPECT_EQ(workspace->RenameDocument("Draft", "Work", "Final", "Home"), TEditorWorkspace::RenameOutcome::SaveFailed);
    EXPECT_EQ(messages.last().caption, "Save Error");
    EXPECT_TRUE(docs().Exists({"Draft", "Work"}));
    EXPECT_FALSE(docs().Exists({"Final", "Home"}));
    EXPECT_TRUE(doc->fbIsModified());
}
