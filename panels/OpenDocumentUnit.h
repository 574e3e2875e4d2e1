#pragma once
// The open dialog: finds a document by part of its name or category. Not
// modal; made once and reused, its sort and last filter kept between showings.
#include "storage/DocumentStore.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qlr {

class Settings;
class ShadePaintBoxWidget;

class TOpenDocumentForm : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const DocumentKey&)> open;
        // "Create a New Document": the main window's New command.
        std::function<void()> newDocument;
    };

    TOpenDocumentForm(DocumentStore& documents, Settings& settings, Hooks hooks, QWidget* parent = nullptr);

    // Refills the table from the typed part of the filter box (the text
    // before the caret); nothing when the caret has not moved.
    void FilterOpenList();
    // Sorts by a column's text, letter case ignored; a second click on the
    // same column turns the order round.
    void ListView1ColumnClick(int column);
    // Opens the selected row's document and closes; nothing without one.
    void OpenButtonClick();

    int LastFilterCaret = 999;
    int OpenListSortColumn = 0;
    bool OpenListAscending = false;

    ShadePaintBoxWidget* PaintBox2 = nullptr;
    QLabel* TitleLabel = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const std::vector<DocumentKey>& rows);
    void sortRows();
    void shadeRows();
    void openKey(const DocumentKey& key);
    bool openTypedItem();

    DocumentStore& documents_;
    Settings& settings_;
    Hooks hooks_;
};

}  // namespace qlr
