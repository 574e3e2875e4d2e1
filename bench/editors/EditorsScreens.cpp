// Draws the editing area off screen: a day open with some text, and a strip
// of several tabs. Writes editor-frame.png and editor-tabs.png to the folder
// given (default /tmp).
#include "BenchJournal.h"

#include "core/Clock.h"
#include "editors/CustomPageControl.h"
#include "editors/RichEdit.h"

#include <QTextCursor>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");

    qlr::bench::Journal j(QSize(900, 520));
    const QDate today = qlr::Today();
    j.putEntry(today.addDays(-12),
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A {\\b bold} start and an "
               "{\\i italic} middle.\\par Link: http://example.com/trail\\par}");
    for (int d : {-12, 0, 3, -1, 1})
        j.workspace->OpenDay(today.addDays(d));
    j.workspace->OpenDay(today.addDays(-12));
    auto* day = qobject_cast<qlr::TDayEditorFrame*>(j.workspace->ActiveEditor());
    day->RichEdit->moveCursor(QTextCursor::End);
    day->RichEdit->insertPlainText("\nTyped just now.");
    QApplication::processEvents();
    j.window->grab().save(out + QStringLiteral("/editor-frame.png"));
    j.workspace->widget()->grab(QRect(0, 0, 900, 40)).save(out + QStringLiteral("/editor-tabs.png"));

    // Many tabs: all narrower together, long titles cut with a hint.
    for (int d = 2; d < 9; ++d)
        j.workspace->OpenDay(today.addDays(d * 7));
    QApplication::processEvents();
    j.workspace->widget()->grab(QRect(0, 0, 900, 40)).save(out + QStringLiteral("/editor-many-tabs.png"));
    return 0;
}
