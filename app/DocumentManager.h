#pragma once
#include <QObject>
#include <QString>

namespace qlr {

class Settings;
class DocumentStore;
class TAddDocumentForm;
class TDataModule1;
class TDocumentEntriesFrame;
class TMainForm;
class TOpenDocumentForm;
class TSounds;

// A named document's life with the user: created ("New Document Entry",
// Ctrl+N), found and opened ("Open Document Entry", Ctrl+O, and the document
// list of the right panel), renamed ("Rename Document Entry", enabled while a
// document is the active tab) and deleted (Delete Entry on its tab). The list
// follows each change; the documents chosen in the options open at start.
class TDocumentManager : public QObject {
    Q_OBJECT
public:
    TDocumentManager(TMainForm& window, TDataModule1& data, Settings& settings, TSounds& sounds);

    void NewActionExecute(const QString& category = QString());
    void OpenDocumentActionExecute();
    void RenameActionExecute();
    // Brings a document to the user: its tab, or a new one.
    void OpenDocument(const QString& name, const QString& category);
    // The documents chosen to open at start, as the options list them.
    void OpenStartupDocuments();

    TDocumentEntriesFrame* documentList() const { return documentList_; }
    // Each dialog is made the first time it is asked for, then kept.
    TAddDocumentForm* addDocumentForm();
    TOpenDocumentForm* openDocumentForm();

private:
    void documentCreated(const QString& name, const QString& category);
    bool renameDocument(const QString& oldName, const QString& oldCategory, const QString& newName,
                        const QString& newCategory);

    TMainForm& window_;
    DocumentStore& documents_;
    Settings& settings_;
    TDocumentEntriesFrame* documentList_ = nullptr;
    TAddDocumentForm* addDocument_ = nullptr;
    TOpenDocumentForm* openDocument_ = nullptr;
};

}  // namespace qlr
