#pragma once
// The document list of the right side panel: one collapsible strip per
// category, one line per document. Strips and lines are drawn by one view
// (MainPanel) rather than made of a widget each, so that a journal with a
// thousand documents rebuilds and filters at once; each strip still carries
// its run-time name ("CategoryPanel" + n), hint and heights.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;

namespace qlr {

class DocumentStore;
class Settings;
class TDocumentListView;

inline constexpr int kDocumentRowHeight = 24;

// One category strip as the list holds it.
struct CategoryStrip {
    int number = 0;                   // the n in "CategoryPanel" + n, "TitleLabel" + n
    QString category;                 // the strip's hint
    QStringList names;                // its lines, top to bottom
    std::vector<int> lineNumbers;     // each line's number from the counter
    int height = kDocumentRowHeight;  // 24 collapsed, tag when expanded
    int tag = kDocumentRowHeight;     // expanded height: 24 + 24 per line

    QString name() const { return QStringLiteral("CategoryPanel") + QString::number(number); }
    bool expanded() const { return height > kDocumentRowHeight; }
};

class TDocumentEntriesFrame : public QWidget {
    Q_OBJECT
public:
    TDocumentEntriesFrame(DocumentStore& documents, Settings& settings, QWidget* parent = nullptr);
    ~TDocumentEntriesFrame() override;

    // Reads the documents again (through the filter box) and shows every
    // strip collapsed. A journal that refuses leaves the list empty.
    void RebuildDocumentList();
    // A new strip at the bottom; returns its index.
    int AddCategoryStrip(const QString& category);
    void AddDocumentLine(int strip, const QString& name, bool open, const QString& category);
    // The line under its category's strip (a new strip at the bottom when
    // none has that category); with `open` the document is then opened.
    void AddDocumentToList(const QString& name, const QString& category, bool open);
    // The line gone, and its strip when it was the last.
    void RemoveDocumentFromList(const QString& name, const QString& category);
    // Left button toggles the strip (animated unless Expand All runs);
    // right button remembers the category for the pop-up menu.
    void CategoryTitleMouseDown(int strip, Qt::MouseButton button);
    void ExpandAllCategories();
    void CollapseAllCategories();
    // Clears the filter and rebuilds.
    void ReloadSpeedButtonClick();

    // Plays the "START" sound (the caller honours the sound option).
    void setSoundPlayer(std::function<void()> play) { playSound_ = std::move(play); }
    // The step of the animation, in milliseconds between frames.
    void setAnimationDelay(int ms) { animationDelay_ = ms; }

    const std::vector<CategoryStrip>& strips() const { return strips_; }
    // Height of MainPanel: the sum of the strips' heights.
    int mainPanelHeight() const;

    int DocumentControlCounter = 0;
    bool AnimateToggle = true;
    QString PopupDocumentName, PopupDocumentCategory;
    QString RenameSourceName, RenameSourceCategory;
    QString PopupCategory;

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* MainPanel = nullptr;  // the view that draws the strips
    QWidget* BottomPanel = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* ExpandAllSpeedButton = nullptr;
    QToolButton* CollapseAllSpeedButton = nullptr;
    QToolButton* ReloadSpeedButton = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* FilterEdit = nullptr;
    QMenu* CategoryPopupMenu = nullptr;
    QMenu* DocumentPopupMenu = nullptr;

signals:
    void openDocumentRequested(const QString& name, const QString& category);
    // "Create a New Document"; "New Entry" with the category right-clicked.
    void newDocumentRequested(const QString& category);
    void renameDocumentRequested(const QString& name, const QString& category);
    void deleteDocumentRequested(const QString& name, const QString& category);

private:
    friend class TDocumentListView;
    void FilterEditChange();
    void NameLabelMouseDown(int strip, int line, Qt::MouseButton button);
    void toggle(int strip);
    void relayout();
    void applyColours();
    int stripOf(const QString& category) const;

    DocumentStore& documents_;
    Settings& settings_;
    std::vector<CategoryStrip> strips_;
    std::function<void()> playSound_;
    int animationDelay_ = 12;
};

}  // namespace qlr
