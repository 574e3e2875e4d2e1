// A label of the user's text works out whether the text is cut, and so its
// hint, only once it can be seen: the window's first build measures nothing.
#include "tests/main/TestWaits.h"
#include "ui/ElidedLabel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qlr;

TEST(ElidedLabelTest, AHiddenLabelWorksOutItsHintWhenFirstPaintedOrAskedFor)
{
    QWidget window;
    window.resize(200, 40);
    auto* label = new ElidedLabel(&window);
    label->setGeometry(0, 0, 100, 20);
    const QString whole = QStringLiteral("A name far too long for a hundred pixels");
    label->setText(whole);
    EXPECT_TRUE(label->toolTip().isEmpty());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(test::WaitUntil([&] { return label->toolTip() == whole; }));
    // While shown, a change is followed at once.
    label->setText(QStringLiteral("Short"));
    EXPECT_TRUE(label->toolTip().isEmpty());

    // Hidden again, the hint is brought up to date when it is asked for.
    window.hide();
    label->setText(whole + QStringLiteral(" still"));
    QHelpEvent ask(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(label, &ask);
    EXPECT_EQ(label->toolTip(), whole + QStringLiteral(" still"));
}
