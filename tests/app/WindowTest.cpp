// The main window as the user handles it: its size, its panels, its menus,
// its hints, the find bar and the about box.
#include "app/AboutUnit.h"
#include "app/DayNavigation.h"
#include "app/DocumentManager.h"
#include "app/EditingArea.h"
#include "app/MainLayout.h"
#include "app/PanelWidgets.h"
#include "app/SearchCommands.h"
#include "editors/BaseEditorUnit.h"
#include "editors/CustomPageControl.h"
#include "editors/DocumentEditorUnit.h"
#include "editors/RichEdit.h"
#include "editors/commands/FindPanel.h"
#include "panels/DocumentEntriesUnit.h"
#include "search/SearchResultsPanel.h"
#include "search/SearchUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/DocumentStore.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>

#include "ProgramFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

class WindowTest : public test::ProgramFixture {
protected:
    void addSettings(const QByteArray& lines)
    {
        QFile ini(paths.settings());
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(lines);
    }
    TMainLayout& layout() { return form().layout(); }

    // How many pixels of a menu item's row, taken through its middle, have the colour.
    static int pixelsOf(const QImage& image, const QRect& item, const QColor& colour)
    {
        int n = 0;
        for (int x = item.left(); x <= item.right(); ++x)
            n += image.pixelColor(x, item.center().y()) == colour;
        return n;
    }
};

}  // namespace

TEST_F(WindowTest, TheApplicationCarriesTheProgramsName)
{
    EXPECT_EQ(QCoreApplication::applicationName(), "Quillary");
}

// The icon is drawn once, for the application, and the window shows that one.
TEST_F(WindowTest, TheWindowShowsTheApplicationsIcon)
{
    start();
    form().show();
    ASSERT_NE(form().windowHandle(), nullptr);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(form().windowHandle()->icon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(WindowTest, ANarrowWindowCollapsesTheSidePanelsInsteadOfClippingThem)
{
    start();
    layout().RestoreDocuments();
    form().resize(1000, 600);
    ASSERT_TRUE(test::WaitUntil([this] { return layout().LeftPanel->width() == 200; }));
    ASSERT_TRUE(TMainLayout::shown(layout().RightPanel));

    // Too narrow for either panel at its least beside the editor's least: once
    // the splitter has laid the window out, the size guards fold both away.
    form().resize(380, 600);
    EXPECT_TRUE(test::WaitUntil([this] {
        return TMainLayout::shown(layout().LeftSideBarPanel) && TMainLayout::shown(layout().RightSideBarPanel);
    }));
    EXPECT_FALSE(TMainLayout::shown(layout().LeftPanel)) << "clipped at " << layout().LeftPanel->width();
    EXPECT_FALSE(TMainLayout::shown(layout().RightPanel)) << "clipped at " << layout().RightPanel->width();

    // Back on a wide window the calendar returns at its own width.
    form().resize(1000, 600);
    ASSERT_TRUE(test::WaitUntil([this] { return form().width() == 1000; }));
    emit layout().LeftSideBarPanel->clicked();
    EXPECT_TRUE(test::WaitUntil([this] { return layout().LeftPanel->width() == 200; }));
    // The size guard the new width asked for runs before the panel is checked.
    QApplication::processEvents();
    EXPECT_TRUE(TMainLayout::shown(layout().LeftPanel));
}

TEST_F(WindowTest, DoubleClickOnATabGivesTheEditorTheRoom)
{
    start();
    layout().RestoreDocuments();
    ASSERT_TRUE(TMainLayout::shown(layout().LeftPanel));
    TCustomPageControl* tab = workspace().tabs().value(0);
    ASSERT_NE(tab, nullptr);
    QTest::mouseDClick(tab->TitleCaption, Qt::LeftButton);
    EXPECT_FALSE(TMainLayout::shown(layout().LeftPanel));
    EXPECT_TRUE(TMainLayout::shown(layout().LeftSideBarPanel));
    EXPECT_FALSE(TMainLayout::shown(layout().RightPanel));
    EXPECT_TRUE(TMainLayout::shown(layout().RightSideBarPanel));
}

TEST_F(WindowTest, TheFindBarStaysOpenWhenTheLastTabClosesAndSearchesTheNextOne)
{
    start();
    TFindPanel* find = program->editing().findPanel();
    find->FindActionExecute();
    workspace().CloseTabAction->trigger();
    ASSERT_FALSE(workspace().hasTabs());
    // It goes with the editing area and comes back with the next tab.
    EXPECT_FALSE(find->isHidden());

    program->days().OpenDay(QDate(2009, 1, 4));
    EXPECT_TRUE(find->isVisible());
    QTextEdit* text = workspace().ActiveEditor()->RichEdit;
    text->insertPlainText("on sunday");
    QTest::keyClicks(find->FindEdit, "Sun");
    EXPECT_EQ(text->textCursor().selectedText(), "sun");
}

TEST_F(WindowTest, TheAboutBoxTitleTakesTheBarTitleColours)
{
    addSettings("[Colors]\nBarTitlesFontColor=clRed\n");
    start();
    QColor title;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TAboutForm*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        title = about->TitleLabel->palette().color(QPalette::WindowText);
        about->accept();
    });
    form().appActions()[AppAction::AboutAction]->trigger();
    EXPECT_EQ(title, QColor(255, 0, 0));
}

TEST_F(WindowTest, MenusDrawTheSelectedItemInTheSettingsColoursWhileXpStyleIsOn)
{
    addSettings("[Colors]\nMenuSelectedItemBackColor=$00E0FFC0\nMenuSelectedBorderBackColor=$00800000\n");
    start();
    QMenu* menu = form().FileMenu;
    menu->popup(form().mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(test::WaitUntil([menu] { return menu->isVisible(); }));
    menu->setActiveAction(form().appActions()[AppAction::ExitAction]);
    const QRect item = menu->actionGeometry(form().appActions()[AppAction::ExitAction]);
    const QColor back(192, 255, 224), border(0, 0, 128);

    QImage shot = menu->grab().toImage();
    EXPECT_GT(pixelsOf(shot, item, back), item.width() / 2);
    EXPECT_EQ(shot.pixelColor(item.left(), item.center().y()), border);

    SettingsData plain = program->settings().current();
    plain.xpStyle = false;
    program->settings().apply(plain);
    shot = menu->grab().toImage();
    EXPECT_EQ(pixelsOf(shot, item, back), 0);
    menu->hide();
}

TEST_F(WindowTest, HintsHideAfterFiveSeconds)
{
    start();
    QWidget* save = layout().MainToolbar->widgetForAction(workspace().SaveAction);
    ASSERT_NE(save, nullptr);
    ASSERT_LT(save->toolTipDuration(), 0);  // the widget asks for no time of its own
    const QPoint at = save->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, save->mapToGlobal(at));
    QApplication::sendEvent(save, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    // The hint is shown for the time its widget carries, which the program's
    // style gave it on the way, and then goes by itself.
    EXPECT_EQ(save->toolTipDuration(), 5000);
    EXPECT_TRUE(test::WaitUntil([] { return !QToolTip::isVisible(); }));
}

TEST_F(WindowTest, LongNamesAndSearchTextsNeverWidenTheWindowPastTheScreen)
{
    addSettings("[General]\nUseAltTitle=1\nAltTitle=" + QByteArray(10000, 't') + "\n");
    start();
    layout().RestoreDocuments();
    const QRect room = form().screen()->availableGeometry();
    const QString name = QStringLiteral("A long name ").repeated(834).left(10000);
    const QString category = QString(2000, QLatin1Char('c'));
    ASSERT_TRUE(program->data().Documents().Create({name, category}));
    program->documents().documentList()->AddDocumentToList(name, category, false);
    auto* doc = qobject_cast<TDocumentEditorFrame*>(workspace().OpenDocument(name, category));
    ASSERT_NE(doc, nullptr);
    TSearchForm* search = &program->search().searchForm();
    program->search().SearchAction->trigger();
    search->SearchComboBox->setEditText(QString(10000, QLatin1Char('s')));
    search->OkButton->click();
    ASSERT_TRUE(TMainLayout::shown(layout().SearchResultsPanel));
    ASSERT_TRUE(test::WaitUntil([search] { return !search->isSearching(); }));

    EXPECT_LE(form().minimumSizeHint().width(), room.width());
    EXPECT_LE(form().width(), room.width());
    // Cut off on screen, whole in the hints.
    EXPECT_EQ(doc->TitleLabel->text(), name);
    EXPECT_TRUE(doc->TitleLabel->isElided());
    EXPECT_EQ(doc->TitleLabel->toolTip(), name.trimmed());
    EXPECT_EQ(workspace().tabs().constLast()->TitleCaption->toolTip(), name.trimmed());
    ElidedLabel* results = program->search().searchResults()->SearchResultsLabel2;
    EXPECT_TRUE(results->isElided());
    // Cut in the middle: the count at the end stays in view.
    EXPECT_TRUE(results->shownText().endsWith(results->text().section(QLatin1Char('('), -1)));
    EXPECT_TRUE(results->toolTip().endsWith(QStringLiteral("Double-click to search again")));

    workspace().CloseAllTabsAction->trigger();
    QApplication::processEvents();
    EXPECT_LE(form().minimumSizeHint().width(), room.width());
    EXPECT_LE(form().width(), room.width());
    // The placeholder cuts the user's own program title to its width.
    ASSERT_EQ(layout().CentrePanel->currentWidget(), layout().PlaceHolder);
    EXPECT_LE(layout().PlaceHolder->TitleLabel->width(), layout().PlaceHolder->width());
    EXPECT_TRUE(layout().PlaceHolder->TitleLabel->isElided());
}

TEST_F(WindowTest, SizesOutOfRangeInTheSettingsAreBroughtWithinTheScreen)
{
    addSettings(
        "[View]\nToDoPanel=1\nToDoPanelHeight=2147483647\n"
        "[MainFormState]\nWidth=-2147483648\nHeight=2147483647\nLeft=-2147483648\nTop=2147483647\n");
    start();
    const QRect room = form().screen()->availableGeometry();
    EXPECT_TRUE(room.contains(form().geometry().topLeft()));
    EXPECT_LE(form().width(), room.width());
    EXPECT_LE(form().height(), room.height());
    ASSERT_TRUE(TMainLayout::shown(layout().ToDoPanel));
    EXPECT_LE(layout().ToDoPanel->height(), form().height() / 2);
    // The editor keeps room for its text.
    ASSERT_NE(workspace().ActiveEditor(), nullptr);
    const QTextEdit* text = workspace().ActiveEditor()->RichEdit;
    EXPECT_GE(text->height(), 5 * text->fontMetrics().height());
}

// In the default window with the document panel open, a saved day's status
// strip ("Last Mod: …" with date and time) gives way instead of folding the
// calendar away.
TEST_F(WindowTest, ASavedDaysStatusStripLeavesTheCalendarItsWidth)
{
    start();
    form().resize(800, 600);
    layout().RestoreDocuments();
    ASSERT_TRUE(test::WaitUntil([this] { return TMainLayout::shown(layout().RightPanel); }));
    ASSERT_TRUE(TMainLayout::shown(layout().LeftPanel));
    const int calendarWidth = layout().LeftPanel->width();
    type("A saved day");
    press(Qt::Key_S, Qt::ControlModifier);
    TBaseEditorFrame* editor = workspace().ActiveEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->LastModifiedLabel->text().startsWith("Last Mod: 01/05/2009"))
        << editor->LastModifiedLabel->text().toStdString();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(TMainLayout::shown(layout().LeftPanel)) << "calendar folded at " << layout().LeftPanel->width();
    EXPECT_EQ(layout().LeftPanel->width(), calendarWidth);
    EXPECT_TRUE(TMainLayout::shown(layout().RightPanel));
    EXPECT_LE(form().width(), 800);
    EXPECT_TRUE(editor->LastModifiedLabel->isVisible());
}
