#pragma once

#include "editors/rtf/RtfControlWords.h"
#include "editors/rtf/RtfPicture.h"
#include "editors/rtf/RtfTokenizer.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qlr::rtf {

// Character format as the group stack carries it: indices into the reader's tables.
struct CharState {
    int32_t font = -1;  // RTF font number; -1 for the document's default font
    int32_t halfPoints = 24;
    int32_t fg = 0;  // colour table index, 0 = automatic
    int32_t bg = 0;
    int32_t link = 0;       // index into RtfReader::links(), 0 = none
    uint8_t underline = 0;  // Underline values
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool operator==(const CharState&) const = default;
};

enum Underline : uint8_t { UlNone = 0, UlSingle, UlDotted, UlDash, UlWave, UlDouble, UlWords, UlThick };

// A paragraph's numbering, from \pn or from Word's list tables.
struct ListProps {
    enum Style : int8_t { None = 0, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };
    Style style = None;
    int32_t start = 1;
    int32_t level = 0;
    std::array<char16_t, 8> prefix{};
    std::array<char16_t, 8> suffix{};
    bool operator==(const ListProps&) const = default;
    QString prefixText() const;
    QString suffixText() const;
};

struct ParaState {
    static constexpr int kMaxTabs = 32;
    int32_t li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;  // twips
    bool slMult = false;
    uint8_t align = 0;  // 0 left, 1 centre, 2 right, 3 justify
    uint8_t tabCount = 0;
    uint8_t nextTabType = 0;  // 0 left, 1 right, 2 centre, 3 decimal
    std::array<int32_t, kMaxTabs> tabs{};
    std::array<uint8_t, kMaxTabs> tabTypes{};
    ListProps pn;  // from {\*\pn ...}
    int32_t ls = 0, ilvl = 0;
    bool inTable = false;
    bool operator==(const ParaState&) const = default;
};

struct FontEntry {
    QString name;
    int codePage = 0;  // 0: the document's code page
    int charset = -1;
};

// Receives what the reader finds in the body, in order.
class RtfSink {
public:
    virtual ~RtfSink() = default;
    virtual void text(const QString& run, const CharState& chr) = 0;
    // A paragraph mark: the paragraph that ends here has these properties.
    virtual void paragraph(const ParaState& para, const ListProps& list, const CharState& chr) = 0;
    virtual void picture(const DecodedPicture& picture, const QByteArray& keptGroup, const CharState& chr) = 0;
    // The end of the input; hasOpenParagraph says whether text came after the last mark.
    virtual void finish(const ParaState& para, const ListProps& list, bool hasOpenParagraph) = 0;
};

// Parses RTF and hands the body to a sink. One reader parses one text.
class RtfReader {
public:
    RtfReader() = default;
    // Plain mode: the text alone goes straight into *plainOut, as QTextDocument::toPlainText would
    // give it (soft breaks and paragraph ends as '\n', no-break spaces as blanks); pictures are not decoded.
    explicit RtfReader(QString* plainOut) : plain_(true), text_(plainOut) {}

    // False when the bytes do not begin like RTF; the sink then received nothing.
    bool parse(const QByteArray& rtf, RtfSink& sink);

    const std::map<int, FontEntry>& fonts() const { return fonts_; }
    const std::vector<QColor>& colors() const { return colors_; }  // [0] is automatic
    const QStringList& links() const { return links_; }
    int defaultFont() const { return defaultFont_; }

    static constexpr int kMaxDepth = 256;
    // Table sizes no real text comes near; entries past them are read past, so that memory
    // stays in proportion to what a document can use.
    static constexpr size_t kMaxTableEntries = 4096;

private:
    enum class Dest : uint8_t {
        Body,
        Skip,
        FontTable,
        ColorTable,
        Picture,
        FieldInst,
        Pn,
        PnTxtA,
        PnTxtB,
        ListTable,
        List,
        ListLevel,
        ListOverride,
        Object,
        ObjectResult,
    };
    struct Group {
        CharState chr;
        ParaState para;
        int32_t uc = 1;
        int32_t codePage = 1252;
        Dest dest = Dest::Body;
        bool ownsDest = false;
        bool starred = false;  // \* seen in this group
        size_t start = 0;      // offset of the group's '{'
    };
    struct ListLevelDef {
        ListProps::Style style = ListProps::Decimal;
        int32_t start = 1;
    };

    void onWord(const RtfTokenizer::Token& t);
    void onSymbol(unsigned char c);
    void onBytes(const char* p, size_t n);
    void onGroupEnd(size_t endOffset);
    void setDestination(Dest d);
    void body(char16_t c);
    void bodyCell();
    void flushPending();
    void flushRun();
    void prepareRun();
    void appendDecoded(const char* p, size_t n, int cp);
    void endParagraph();
    void emitPicture(const DecodedPicture& pic, const QByteArray& kept);
    void finishFontEntry();
    void decodeFontName();
    void updateCodePage();
    ListProps listOf(const ParaState& p) const;
    bool bodyLike() const;
    Group& top() { return stack_.back(); }

    bool plain_ = false;
    QString run_;            // body text not yet handed to the sink
    QString* text_ = &run_;  // where body text goes: run_, or the plain-mode output
    RtfSink* sink_ = nullptr;
    const QByteArray* input_ = nullptr;
    RtfTokenizer* tok_ = nullptr;
    qsizetype base_ = 0;  // where the tokenizer's input starts in *input_
    ParaState finalPara_;
    std::vector<Group> stack_;
    int overflow_ = 0;
    int ucSkip_ = 0;
    int ansiCodePage_ = 1252;
    int defaultFont_ = 0;
    bool done_ = false;
    bool openParagraph_ = false;
    bool cellPending_ = false;

    CharState runChr_;     // its format
    std::string pending_;  // double-byte text not yet decoded
    int pendingCodePage_ = 0;

    std::map<int, FontEntry> fonts_;
    int fontEntry_ = -1;
    std::string fontName_;  // bytes of the font name not yet decoded
    QString fontNameText_;  // the part of the name already decoded
    std::vector<QColor> colors_;
    int red_ = -1, green_ = -1, blue_ = -1;
    QStringList links_;
    QString destText_;  // field instruction, \pntxta/\pntxtb text

    PictureSource pict_;
    // Pixels pictures may still decode into: a text full of huge pictures must not exhaust memory.
    qint64 pixelBudget_ = 24'000'000;
    int nibble_ = -1;
    DecodedPicture objectPicture_;
    bool haveObjectPicture_ = false;
    int objW_ = 0, objH_ = 0, objScaleX_ = 100, objScaleY_ = 100;

    std::map<int32_t, std::vector<ListLevelDef>> lists_;  // \listid -> levels
    std::vector<ListLevelDef> listLevels_;
    int32_t listId_ = 0;
    std::map<int32_t, int32_t> overrides_;  // \ls -> \listid
    int32_t overrideListId_ = 0, overrideLs_ = 0;
};

}  // namespace qlr::rtf
