// Icons made when first painted: the start does not draw, decode or look up
// icons that no one has seen yet, and the icons seen are those made before.
#include "app/ProgramStyle.h"
#include "ui/DeferredIcon.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

using namespace qlr;

namespace {

QIcon RedSquare()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    return QIcon(pm);
}

}  // namespace

TEST(DeferredIconTest, IsMadeOnceWhenFirstPaintedAndShowsWhatWasMade)
{
    int made = 0;
    QAction action;
    action.setIcon(DeferredIcon([&made] {
        ++made;
        return RedSquare();
    }));
    const QIcon copy = action.icon();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(copy.pixmap(16).toImage(), RedSquare().pixmap(16).toImage());
    EXPECT_EQ(action.icon().availableSizes(), RedSquare().availableSizes());
    EXPECT_FALSE(action.icon().isNull());
    EXPECT_EQ(made, 1);
}

// A tool bar lays out its buttons by whether they have icons; a drawn icon
// answers without being made, and paints what was drawn.
TEST(DeferredIconTest, ADrawnIconIsNotNullBeforeItIsMade)
{
    int made = 0;
    const QIcon icon = DeferredDrawnIcon([&made] {
        ++made;
        return RedSquare();
    });
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(icon.pixmap(16).toImage(), RedSquare().pixmap(16).toImage());
    EXPECT_EQ(made, 1);
}

TEST(DeferredIconTest, AnIconMadeEmptyIsNull)
{
    EXPECT_TRUE(DeferredIcon([] { return QIcon(); }).isNull());
    EXPECT_TRUE(DeferredIcon([] { return QIcon(); }).pixmap(16).isNull());
}

TEST(DeferredIconTest, TheProgramStyleMakesEachStandardIconOnceAndAsThePlatformStyleDoes)
{
    auto* style = qobject_cast<TProgramStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    const QIcon first = style->standardIcon(QStyle::SP_TitleBarCloseButton);
    const QIcon again = style->standardIcon(QStyle::SP_TitleBarCloseButton);
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    const QIcon platform = style->baseStyle()->standardIcon(QStyle::SP_TitleBarCloseButton);
    for (int size : {12, 16, 32})
        EXPECT_EQ(first.pixmap(size).toImage(), platform.pixmap(size).toImage()) << size;
    EXPECT_NE(style->standardIcon(QStyle::SP_ArrowDown).cacheKey(), first.cacheKey());
}

// Every line box asks for its clear button, and every tool bar for its
// extension button, with a style option.
TEST(DeferredIconTest, TheIconsAskedForWithAnOptionAreMadeOnceForEachDirection)
{
    auto* style = qobject_cast<TProgramStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    QStyleOption leftToRight, rightToLeft;
    leftToRight.direction = Qt::LeftToRight;
    rightToLeft.direction = Qt::RightToLeft;
    for (const auto standard : {QStyle::SP_LineEditClearButton, QStyle::SP_ToolBarHorizontalExtensionButton,
                                QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon first = style->standardIcon(standard, &leftToRight);
        EXPECT_EQ(style->standardIcon(standard, &leftToRight).cacheKey(), first.cacheKey()) << standard;
        const QIcon other = style->standardIcon(standard, &rightToLeft);
        EXPECT_NE(other.cacheKey(), first.cacheKey()) << standard;
        for (const auto& [icon, option] : {std::pair{first, &leftToRight}, std::pair{other, &rightToLeft}})
            EXPECT_EQ(icon.pixmap(16).toImage(),
                      style->baseStyle()->standardIcon(standard, option).pixmap(16).toImage())
                << standard;
    }
}

// The buttons that use them are laid out as icon buttons before the icons are read.
TEST(DeferredIconTest, TheStandardIconsSaidToHavePicturesHaveThem)
{
    auto* style = qobject_cast<TProgramStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    int withPictures = 0;
    for (int sp = 0; sp <= int(QStyle::SP_TabCloseButton); ++sp) {
        const auto standard = QStyle::StandardPixmap(sp);
        if (!TProgramStyle::HasBuiltInPicture(standard))
            continue;
        ++withPictures;
        EXPECT_FALSE(style->baseStyle()->standardIcon(standard).isNull()) << sp;
        EXPECT_FALSE(style->standardIcon(standard).pixmap(16).isNull()) << sp;
    }
    EXPECT_GT(withPictures, 0);
}
