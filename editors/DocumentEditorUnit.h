#pragma once
// The editor of one named document: a row of table OtherDocs, found by its
// name and category.
#include "editors/BaseEditorUnit.h"

namespace qlr {

class TDataModule1;

class TDocumentEditorFrame : public TBaseEditorFrame {
    Q_OBJECT
public:
    TDocumentEditorFrame(TDataModule1& data, Settings& settings, QWidget* parent = nullptr);

    // The row's Name and Category; empty only before loading.
    QString DocumentName;
    QString DocumentCategory;
    // "Category: " and the category, in the info band.
    ElidedLabel* CategoryLabel = nullptr;

    // The page key of a document's tab: name, "__", category.
    static QString PageKey(const QString& name, const QString& category);

    void LoadDocument(const QString& name, const QString& category, const QByteArray& stored);
    // Writes the text back when modified. False when the write failed or the
    // row is gone; the "Save Error" message was shown and the editor keeps
    // its text, modified.
    bool SaveDocument();
    // Deletes the row and leaves the editor unmodified, so closing its tab
    // writes nothing back. Throws DbError when the journal refuses.
    void DeleteDocument();

signals:
    // The row is gone: the document list drops its line.
    void documentDeleted(const QString& name, const QString& category);

private:
    TDataModule1& data_;
};

}  // namespace qlr
