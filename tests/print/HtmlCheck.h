/*
 * Runs an embedded Python script under python3 on an exported HTML file and turns the script's
 * JSON output into an HtmlReport. The script parses the file with html.parser and keeps a stack of
 * open non-void tags. It flags tags that are closed out of order or left open, self-closed
 * non-void elements, repeated or obsolete attributes, font lists that do not end in a generic
 * family, and anchors without href. It also requires a doctype of html and exactly one non-blank
 * title. Each problem carries the parser's line number, and the caller skips its test when python3
 * cannot be found.
 */
#pragma once
// Checks an exported HTML file the way a browser's parser reads it: python3's
// html.parser walks the file and reports what a validator would refuse.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace qlr::test {

struct HtmlReport {
    // Each entry reads "line N: text" as the script writes it, or is a single message when the
    // script could not run to a clean exit.
    QStringList problems;  // empty when the file is sound
    // The text of the first title element, or empty when the file has none.
    QString title;
    // Only href values that are present and non-empty are kept; an anchor without one becomes a
    // problem instead.
    QStringList hrefs;  // every link target, in order
};

// Given to python3 through -c, so sys.argv[1] is the file path. When an end tag does not match the
// top of the stack but is deeper in it, that tag and everything opened after it are dropped. One
// stray close then costs a single problem rather than a cascade. For example, with [html, body, p,
// b] open, </p> reports "</p> closes b" and leaves [html, body]. For font-family, only the last
// comma-separated name is compared, lowercased, so "'Arial', sans-serif" passes and "'Arial'"
// alone does not.
inline const char kHtmlChecker[] = R"PY(
import json, re, sys
from html.parser import HTMLParser

VOID = {'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr'}
GENERIC = {'serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui', 'ui-serif', 'ui-sans-serif',
           'ui-monospace', 'ui-rounded', 'math', 'emoji', 'fangsong'}
OBSOLETE = {'align', 'bgcolor', 'valign'}

class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.problems, self.hrefs = [], [], []
        self.doctype, self.titles, self.in_title = None, [], False

    def problem(self, text):
        self.problems.append('line %d: %s' % (self.getpos()[0], text))

    def handle_decl(self, decl):
        self.doctype = decl

    def check(self, tag, attrs):
        names = [n for n, _ in attrs]
        for n in sorted(set(n for n in names if names.count(n) > 1)):
            self.problem('<%s> has %d %s attributes' % (tag, names.count(n), n))
        for n, v in attrs:
            if n in OBSOLETE:
                self.problem('<%s> has the obsolete attribute %s' % (tag, n))
            if n == 'style':
                for m in re.finditer(r'font-family\s*:\s*([^;]*)', v or ''):
                    last = m.group(1).split(',')[-1].strip().lower()
                    if last not in GENERIC:
                        self.problem('<%s> font-family without a generic family: %s' % (tag, m.group(1)))
        if tag == 'a':
            href = dict(attrs).get('href')
            if not href:
                self.problem('<a> without href')
            else:
                self.hrefs.append(href)

    def handle_starttag(self, tag, attrs):
        self.check(tag, attrs)
        if tag == 'title':
            self.in_title = True
            self.titles.append('')
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.check(tag, attrs)
        if tag not in VOID:
            self.problem('<%s/> is no void element' % tag)

    def handle_endtag(self, tag):
        if tag == 'title':
            self.in_title = False
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.problem('</%s> closes %s' % (tag, self.stack[-1] if self.stack else 'nothing'))
            if tag in self.stack:
                del self.stack[len(self.stack) - 1 - self.stack[::-1].index(tag):]
        else:
            self.stack.pop()

    def handle_data(self, data):
        if self.in_title:
            self.titles[-1] += data

c = Checker()
c.feed(open(sys.argv[1], encoding='utf-8').read())
c.close()
if c.stack:
    c.problem('left open: %s' % ' '.join(c.stack))
if (c.doctype or '').lower() != 'doctype html':
    c.problem('doctype is %r, not html' % c.doctype)
if len(c.titles) != 1 or not c.titles[0].strip():
    c.problem('titles: %r' % c.titles)
print(json.dumps({'problems': c.problems, 'title': c.titles[0] if c.titles else '', 'hrefs': c.hrefs}))
)PY";

// The report on the HTML file at `path`, or nothing when python3 is absent.
inline std::optional<HtmlReport> CheckHtmlFile(const QString& path)
{
    // findExecutable searches PATH; an empty result means the check cannot run, and the caller
    // skips instead of failing.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QProcess p;
    // Arguments after the -c script reach Python as sys.argv, so the path becomes sys.argv[1].
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kHtmlChecker), path});
    HtmlReport report;
    // The wait has no time limit. A nonzero exit, such as Python raising on a file it cannot open,
    // becomes a problem carrying stderr, so the test fails instead of being skipped.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        report.problems.append(QStringLiteral("the checker failed: ") + QString::fromUtf8(p.readAllStandardError()));
        return report;
    }
    // The script prints one JSON object with problems, title and hrefs, which are copied field by
    // field.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& v : o.value(QStringLiteral("problems")).toArray())
        report.problems.append(v.toString());
    report.title = o.value(QStringLiteral("title")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("hrefs")).toArray())
        report.hrefs.append(v.toString());
    return report;
}

}  // namespace qlr::test
