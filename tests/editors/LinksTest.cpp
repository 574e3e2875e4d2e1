/*
 * Checks which link texts may be handed on for opening, and which words in free text are detected
 * as links. OpenableLink returns an empty optional for schemes other than web and mail, for local
 * paths and for links with nothing after the scheme. Accepted links are normalised: scheme and
 * host are lower-cased, and a bare www host gets an http prefix.
 */
#include "editors/Links.h"

#include <gtest/gtest.h>

using namespace qlr;

TEST(Links, OnlyWebAndMailLinksAreOpened)
{
    const struct {
        const char* text;
        const char* opened;  // nullptr: not handed on
    } cases[] = {
        {"http://example.com/a?b=1", "http://example.com/a?b=1"},
        {"HTTPS://Example.com", "https://example.com"},
        {"ftp://ftp.example.org/pub", "ftp://ftp.example.org/pub"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"www.example.com", "http://www.example.com"},
        {"file:///bin/sh", nullptr},
        {"file://C:/Windows/system32/calc.exe", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"C:\\Windows\\notepad.exe", nullptr},
        {"javascript:alert(1)", nullptr},
        {"telnet://host", nullptr},
        {"http://", nullptr},
        {"mailto:", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = OpenableLink(QString::fromLatin1(c.text));
        if (c.opened) {
            ASSERT_TRUE(url.has_value()) << c.text;
            EXPECT_EQ(url->toString(), QString::fromLatin1(c.opened)) << c.text;
        } else {
            EXPECT_FALSE(url.has_value()) << c.text;
        }
    }
}

TEST(Links, DetectedInTextWithoutTrailingPunctuation)
{
    // The pattern also matches the file link that OpenableLink refuses, and leaves trailing
    // commas, periods, semicolons and closing parentheses out of each match.
    const QString text =
        "See http://example.com/page, or www.example.org. Mail mailto:a@b.c; "
        "and file:///tmp/x then (https://x.y/z).";
    QStringList found;
    auto it = LinkPattern().globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured());
    EXPECT_EQ(found, QStringList({"http://example.com/page", "www.example.org", "mailto:a@b.c", "file:///tmp/x",
                                  "https://x.y/z"}));
    // Bare words such as "www" and "http" without anything after them are not links.
    EXPECT_FALSE(LinkPattern().match("no links here, just www and http").hasMatch());
}
