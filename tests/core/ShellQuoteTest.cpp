/*
 * Checks ShellQuote in two ways. It compares results with exact expected strings, and it runs
 * /bin/sh over a list of quoted words to prove the shell reads each one back unchanged as a single
 * argument.
 */
#include "core/ShellQuote.h"

#include <QProcess>
#include <gtest/gtest.h>

#include "TestWaits.h"

namespace qlr {
namespace {

TEST(ShellQuoteTest, PlainWordsStayAsTheyAreEverythingElseIsQuoted)
{
    // Plain paths stay bare. The empty word becomes '' so it still counts as an argument. A single
    // quote closes the quoting, is escaped, and reopens it ('it'\''s'). Even '=' forces quoting.
    const struct {
        QString word, quoted;
    } cases[] = {
        {"/home/ann/Quillary/QLR.db", "/home/ann/Quillary/QLR.db"},
        {"", "''"},
        {"/home/ann/My Journal/", "'/home/ann/My Journal/'"},
        {"it's", "'it'\\''s'"},
        {"$HOME", "'$HOME'"},
        {"a\"b`c`", "'a\"b`c`'"},
        {"*", "'*'"},
        {"x=1", "'x=1'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellQuote(c.word), c.quoted) << c.word.toStdString();
}

// The shell hands every quoted word back unchanged, one argument each.
TEST(ShellQuoteTest, TheShellReadsEachQuotedWordBackLiterally)
{
    const QStringList words = {
        "/tmp/My Journal/",
        "'",
        "''quoted''",
        "$(touch /tmp/never) $HOME ${x}",
        "`id`",
        "back\\slash\\",
        "semi;colon&amp|pipe>out<in",
        "line\nbreak",
        "tab\there",
        "*?[a-z]",
        "~user",
        "#hash",
        "-n",
        "été – 日記",
        "a'b\"c$d`e\\f",
    };
    QString script = QStringLiteral("for w in");
    for (const QString& w : words)
        script += QLatin1Char(' ') + ShellQuote(w);
    // printf ends each word with NUL, which no shell argument can contain, so words with newlines
    // or tabs still split apart cleanly.
    script += QStringLiteral("; do printf '%s\\0' \"$w\"; done");

    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    // kHangGuardMs bounds the wait, so a shell that hangs fails the test instead of stalling it.
    ASSERT_TRUE(sh.waitForFinished(test::kHangGuardMs));
    ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    QStringList back = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
    // The last NUL leaves one empty item after split, which is checked and removed before the
    // words are compared.
    ASSERT_EQ(back.takeLast(), QString());
    EXPECT_EQ(back, words);
}

}  // namespace
}  // namespace qlr
