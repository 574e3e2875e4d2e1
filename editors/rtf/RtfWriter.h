/*
 * Declares the RTF writer. write() is the only entry point, and the private helpers and fields
 * hold one call's output, its font and colour tables, and the last written run and paragraph
 * state.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextOption>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextImageFormat;
class QTextList;

namespace qlr::rtf {

// Writes a QTextDocument as RTF the way RichEdit (WordPad) writes it.
class RtfWriter {
public:
    QByteArray write(const QTextDocument* doc);

private:
    // Character properties as last written. They are compared whole so an unchanged run writes
    // nothing, and -1 for font and size makes the first run differ.
    struct Run {
        int font = -1;
        int halfPoints = -1;
        int fg = 0, bg = 0;
        int underline = 0;  // QTextCharFormat::UnderlineStyle
        bool bold = false, italic = false, strike = false;
        bool operator==(const Run&) const = default;
    };
    // Paragraph properties in twips plus the list. Equal values let a paragraph reuse the previous
    // \pard.
    struct Para {
        int align = 0;
        int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
        bool slMult = false;
        QList<QTextOption::Tab> tabs;
        const QTextList* list = nullptr;
        bool operator==(const Para&) const = default;
    };

    void writeBlock(const QTextBlock& block);
    void writeParaStart(const Para& p, const QTextBlock& block);
    void writeListText(const QTextBlock& block);
    int numberFont(const QTextBlock& block);
    void writePicture(const QTextImageFormat& f);
    void writeRunFormat(const QTextCharFormat& f);
    void writeText(QStringView text, QByteArray& out);
    void word(const char* w);
    void word(const char* w, long long n);
    Para paraOf(const QTextBlock& block) const;
    Run runOf(const QTextCharFormat& f);
    int fontIndex(const QString& family);
    int colorIndex(const QColor& c);
    void closeLink();

    const QTextDocument* doc_ = nullptr;
    QByteArray out_;
    // True after a control word, when literal text needs a space first.
    bool needDelim_ = false;
    QStringList fonts_;
    QList<QRgb> colors_;
    // Font index of Symbol, or -1 until a bullet needs it.
    int symbolFont_ = -1;
    QString defaultFamily_;
    double defaultSize_ = 12;
    Run last_;
    // last_ as saved when a link opens, restored when it closes.
    Run beforeLink_;
    QString openLink_;
    bool havePara_ = false;
    Para lastPara_;
};

}  // namespace qlr::rtf
