// The user guide F1 opens is built from docs/guide/guide.md; these tests keep
// it in step with the menus and check that the build made a real PDF of it.
#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramFixture.h"

using namespace qlr;

namespace {

QString GuideSource()
{
    QFile f(QStringLiteral(QLR_SOURCE_DIR "/docs/guide/guide.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A caption as the user reads it: no accelerator marks, no trailing dots.
QString PlainCaption(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.trimmed();
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    else if (text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

struct MenuCommand {
    QString path;     // "Edit > Format > Bold", for the failure message
    QString caption;  // "Bold"
    QString key;      // "Ctrl+B", or empty
};

void CollectCommands(const QMenu* menu, const QString& path, QList<MenuCommand>& out)
{
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || PlainCaption(a->text()).isEmpty())
            continue;
        const QString caption = PlainCaption(a->text());
        const QString here = path + QStringLiteral(" > ") + caption;
        out.append({here, caption, a->shortcut().toString(QKeySequence::PortableText)});
        if (a->menu())
            CollectCommands(a->menu(), here, out);
    }
}

class GuideTest : public test::ProgramFixture {};

}  // namespace

TEST_F(GuideTest, TheGuideNamesEveryMenuCommandWithItsKey)
{
    const QString guide = GuideSource();
    ASSERT_FALSE(guide.isEmpty()) << "docs/guide/guide.md is missing or empty";
    start();

    QList<MenuCommand> commands;
    for (const QAction* top : form().menuBar()->actions()) {
        if (!top->menu())
            continue;
        const QString title = PlainCaption(top->text());
        commands.append({title, title, {}});
        CollectCommands(top->menu(), title, commands);
    }
    // The walk itself found the menus: File to Help, with the commands of each.
    ASSERT_GT(commands.size(), 60);

    const QStringList lines = guide.split(QLatin1Char('\n'));
    QStringList missing, keyless;
    for (const MenuCommand& c : commands) {
        if (!guide.contains(QStringLiteral("**") + c.caption + QStringLiteral("**"))) {
            missing << c.path;
            continue;
        }
        // The key is told on the same line as the command it starts.
        if (c.key.isEmpty())
            continue;
        const bool told = std::any_of(lines.begin(), lines.end(), [&c](const QString& line) {
            return line.contains(QStringLiteral("**") + c.caption + QStringLiteral("**")) && line.contains(c.key);
        });
        if (!told)
            keyless << c.path + QStringLiteral(" (") + c.key + QStringLiteral(")");
    }
    EXPECT_TRUE(missing.isEmpty()) << "the guide does not name these menu commands:\n  "
                                   << missing.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(keyless.isEmpty()) << "the guide does not give these commands' keys beside them:\n  "
                                   << keyless.join(QStringLiteral("\n  ")).toStdString();
}

// The build turns the guide into the QLR.pdf that F1 opens beside the program.
TEST(GuidePdf, TheBuildMakesAGuideOfSeveralPages)
{
    QFile pdf(QStringLiteral(QLR_GUIDE_PDF));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "no guide at " << QLR_GUIDE_PDF;
    const QByteArray bytes = pdf.readAll();
    ASSERT_TRUE(bytes.startsWith("%PDF")) << QLR_GUIDE_PDF << " is not a PDF file";

    // "/Type /Page" but not "/Type /Pages": one object per page.
    const QString text = QString::fromLatin1(bytes);
    const qsizetype pages = text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])")));
    // The guide opens with its contents and gives each area a page of its own.
    const qsizetype areas =
        GuideSource().count(QRegularExpression(QStringLiteral("^# "), QRegularExpression::MultilineOption));
    EXPECT_GT(pages, 1);
    EXPECT_GE(pages, areas);
}
