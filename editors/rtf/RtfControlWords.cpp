/*
 * Maps the name of an RTF control word to what the reader needs: which Word it is, how it acts,
 * and the parameter it takes when the text gives none. The names sit in one static array. A hash
 * table of 1024 pointers into it is built on the first lookup, using FNV-1a hashing and linear
 * probing, and later lookups only probe it. Groups whose text is dropped all map to
 * SkipDestination, and names not in the array give a default ControlWord with Word::Unknown.
 */
#include "editors/rtf/RtfControlWords.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace qlr::rtf {

namespace {

// A row of the word table; name views a string literal, so it lives as long as the program.
struct Entry {
    std::string_view name;
    ControlWord cw;
};

using K = WordKind;
using W = Word;

// Each row gives the name as written after the backslash, matched exactly and case by case, and
// the parameter used when the word has none. A bare "\b" is a toggle with 1, so it switches bold
// on, and a bare "\fs" gives 24. Row order only decides probe positions: an earlier row with a
// given name would be found before a later one.
const Entry kEntries[] = {
    {"rtf", {W::Rtf, K::Value, 1}},
    {"ansi", {W::Ansi, K::Flag}},
    {"mac", {W::Mac, K::Flag}},
    {"pc", {W::Pc, K::Flag}},
    {"pca", {W::Pca, K::Flag}},
    {"ansicpg", {W::AnsiCpg, K::Value, 1252}},
    {"deff", {W::Deff, K::Value, 0}},
    {"uc", {W::Uc, K::Value, 1}},
    {"u", {W::U, K::Value, 0}},
    {"bin", {W::Bin, K::Value, 0}},
    {"f", {W::F, K::Value, 0}},
    {"fcharset", {W::FCharset, K::Value, 0}},
    {"red", {W::Red, K::Value, 0}},
    {"green", {W::Green, K::Value, 0}},
    {"blue", {W::Blue, K::Value, 0}},
    {"plain", {W::Plain, K::Flag}},
    {"b", {W::B, K::Toggle, 1}},
    {"i", {W::I, K::Toggle, 1}},
    {"ul", {W::Ul, K::Toggle, 1}},
    {"ulnone", {W::UlNone, K::Flag}},
    {"uld", {W::UlD, K::Toggle, 1}},
    {"uldb", {W::UlDb, K::Toggle, 1}},
    {"ulw", {W::UlW, K::Toggle, 1}},
    {"uldash", {W::UlDash, K::Toggle, 1}},
    {"ulwave", {W::UlWave, K::Toggle, 1}},
    {"ulth", {W::UlTh, K::Toggle, 1}},
    {"strike", {W::Strike, K::Toggle, 1}},
    {"striked", {W::StrikeD, K::Toggle, 1}},
    {"fs", {W::Fs, K::Value, 24}},
    {"cf", {W::Cf, K::Value, 0}},
    {"highlight", {W::Highlight, K::Value, 0}},
    {"cb", {W::Cb, K::Value, 0}},
    {"chcbpat", {W::ChCbPat, K::Value, 0}},
    {"pard", {W::Pard, K::Flag}},
    {"li", {W::Li, K::Value, 0}},
    {"ri", {W::Ri, K::Value, 0}},
    {"fi", {W::Fi, K::Value, 0}},
    {"sa", {W::Sa, K::Value, 0}},
    {"sb", {W::Sb, K::Value, 0}},
    {"sl", {W::Sl, K::Value, 0}},
    {"slmult", {W::SlMult, K::Value, 0}},
    {"ql", {W::Ql, K::Flag}},
    {"qc", {W::Qc, K::Flag}},
    {"qr", {W::Qr, K::Flag}},
    {"qj", {W::Qj, K::Flag}},
    {"tx", {W::Tx, K::Value, 0}},
    {"tqr", {W::Tqr, K::Flag}},
    {"tqc", {W::Tqc, K::Flag}},
    {"tqdec", {W::Tqdec, K::Flag}},
    {"intbl", {W::InTbl, K::Flag}},
    {"ls", {W::Ls, K::Value, 0}},
    {"ilvl", {W::Ilvl, K::Value, 0}},
    {"par", {W::Par, K::Symbol}},
    {"line", {W::Line, K::Symbol}},
    {"tab", {W::Tab, K::Symbol}},
    {"page", {W::Page, K::Symbol}},
    {"sect", {W::Sect, K::Symbol}},
    {"cell", {W::Cell, K::Symbol}},
    {"row", {W::Row, K::Symbol}},
    {"nestcell", {W::NestCell, K::Symbol}},
    {"emdash", {W::EmDash, K::Symbol}},
    {"endash", {W::EnDash, K::Symbol}},
    {"lquote", {W::LQuote, K::Symbol}},
    {"rquote", {W::RQuote, K::Symbol}},
    {"ldblquote", {W::LDblQuote, K::Symbol}},
    {"rdblquote", {W::RDblQuote, K::Symbol}},
    {"bullet", {W::Bullet, K::Symbol}},
    {"emspace", {W::EmSpace, K::Symbol}},
    {"enspace", {W::EnSpace, K::Symbol}},
    {"qmspace", {W::QmSpace, K::Symbol}},
    {"zwj", {W::Zwj, K::Symbol}},
    {"zwnj", {W::Zwnj, K::Symbol}},
    {"ltrmark", {W::LtrMark, K::Symbol}},
    {"rtlmark", {W::RtlMark, K::Symbol}},
    {"pnlvlblt", {W::PnLvlBlt, K::Flag}},
    {"pnlvlbody", {W::PnLvlBody, K::Flag}},
    {"pnlvlcont", {W::PnLvlCont, K::Flag}},
    {"pndec", {W::PnDec, K::Flag}},
    {"pnucltr", {W::PnUcLtr, K::Flag}},
    {"pnlcltr", {W::PnLcLtr, K::Flag}},
    {"pnucrm", {W::PnUcRm, K::Flag}},
    {"pnlcrm", {W::PnLcRm, K::Flag}},
    {"pnstart", {W::PnStart, K::Value, 1}},
    {"levelnfc", {W::LevelNfc, K::Value, 0}},
    {"levelstartat", {W::LevelStartAt, K::Value, 1}},
    {"listid", {W::ListId, K::Value, 0}},
    {"pngblip", {W::PngBlip, K::Flag}},
    {"jpegblip", {W::JpegBlip, K::Flag}},
    {"dibitmap", {W::DiBitmap, K::Value, 0}},
    {"wbitmap", {W::WBitmap, K::Value, 0}},
    {"wmetafile", {W::WMetafile, K::Value, 1}},
    {"emfblip", {W::EmfBlip, K::Flag}},
    {"macpict", {W::MacPict, K::Flag}},
    {"pmmetafile", {W::PmMetafile, K::Value, 0}},
    {"picw", {W::PicW, K::Value, 0}},
    {"pich", {W::PicH, K::Value, 0}},
    {"picwgoal", {W::PicWGoal, K::Value, 0}},
    {"pichgoal", {W::PicHGoal, K::Value, 0}},
    {"picscalex", {W::PicScaleX, K::Value, 100}},
    {"picscaley", {W::PicScaleY, K::Value, 100}},
    {"wbmbitspixel", {W::WbmBitsPixel, K::Value, 1}},
    {"wbmplanes", {W::WbmPlanes, K::Value, 1}},
    {"wbmwidthbytes", {W::WbmWidthBytes, K::Value, 0}},
    {"objw", {W::ObjW, K::Value, 0}},
    {"objh", {W::ObjH, K::Value, 0}},
    {"objscalex", {W::ObjScaleX, K::Value, 100}},
    {"objscaley", {W::ObjScaleY, K::Value, 100}},
    {"fonttbl", {W::FontTbl, K::Destination}},
    {"colortbl", {W::ColorTbl, K::Destination}},
    {"pict", {W::Pict, K::Destination}},
    {"object", {W::Object, K::Destination}},
    {"result", {W::Result, K::Destination}},
    {"field", {W::Field, K::Destination}},
    {"fldinst", {W::FldInst, K::Destination}},
    {"fldrslt", {W::FldRslt, K::Destination}},
    {"pntext", {W::PnText, K::Destination}},
    {"pn", {W::Pn, K::Destination}},
    {"pntxta", {W::PnTxtA, K::Destination}},
    {"pntxtb", {W::PnTxtB, K::Destination}},
    {"listtable", {W::ListTable, K::Destination}},
    {"list", {W::List, K::Destination}},
    {"listlevel", {W::ListLevel, K::Destination}},
    {"listoverridetable", {W::ListOverrideTable, K::Destination}},
    {"listoverride", {W::ListOverride, K::Destination}},
    {"listtext", {W::ListText, K::Destination}},
    {"shppict", {W::ShpPict, K::Destination}},
    {"nonshppict", {W::NonShpPict, K::Destination}},
    {"shpinst", {W::ShpInst, K::Destination}},
    {"shprslt", {W::ShpRslt, K::Destination}},
    // Destinations whose text is not part of the body.
    {"stylesheet", {W::SkipDestination, K::Destination}},
    {"info", {W::SkipDestination, K::Destination}},
    {"header", {W::SkipDestination, K::Destination}},
    {"headerl", {W::SkipDestination, K::Destination}},
    {"headerr", {W::SkipDestination, K::Destination}},
    {"headerf", {W::SkipDestination, K::Destination}},
    {"footer", {W::SkipDestination, K::Destination}},
    {"footerl", {W::SkipDestination, K::Destination}},
    {"footerr", {W::SkipDestination, K::Destination}},
    {"footerf", {W::SkipDestination, K::Destination}},
    {"footnote", {W::SkipDestination, K::Destination}},
    {"annotation", {W::SkipDestination, K::Destination}},
    {"atnid", {W::SkipDestination, K::Destination}},
    {"atnauthor", {W::SkipDestination, K::Destination}},
    {"txe", {W::SkipDestination, K::Destination}},
    {"xe", {W::SkipDestination, K::Destination}},
    {"tc", {W::SkipDestination, K::Destination}},
    {"rxe", {W::SkipDestination, K::Destination}},
    {"private", {W::SkipDestination, K::Destination}},
    {"revtbl", {W::SkipDestination, K::Destination}},
    {"objdata", {W::SkipDestination, K::Destination}},
    {"objclass", {W::SkipDestination, K::Destination}},
    {"objname", {W::SkipDestination, K::Destination}},
    {"template", {W::SkipDestination, K::Destination}},
    {"filetbl", {W::SkipDestination, K::Destination}},
    {"pnseclvl", {W::SkipDestination, K::Destination}},
    {"bkmkstart", {W::SkipDestination, K::Destination}},
    {"bkmkend", {W::SkipDestination, K::Destination}},
    {"generator", {W::SkipDestination, K::Destination}},
    {"falt", {W::SkipDestination, K::Destination}},
    {"fname", {W::SkipDestination, K::Destination}},
    {"panose", {W::SkipDestination, K::Destination}},
    {"levelnumbers", {W::SkipDestination, K::Destination}},
    {"leveltext", {W::SkipDestination, K::Destination}},
    {"sp", {W::SkipDestination, K::Destination}},
    {"picprop", {W::SkipDestination, K::Destination}},
    {"blipuid", {W::SkipDestination, K::Destination}},
    {"themedata", {W::SkipDestination, K::Destination}},
    {"colorschememapping", {W::SkipDestination, K::Destination}},
    {"latentstyles", {W::SkipDestination, K::Destination}},
    {"datastore", {W::SkipDestination, K::Destination}},
    {"xmlnstbl", {W::SkipDestination, K::Destination}},
    {"rsidtbl", {W::SkipDestination, K::Destination}},
    {"mmathPr", {W::SkipDestination, K::Destination}},
    {"pgdsctbl", {W::SkipDestination, K::Destination}},
    {"comment", {W::SkipDestination, K::Destination}},
    {"title", {W::SkipDestination, K::Destination}},
    {"subject", {W::SkipDestination, K::Destination}},
    {"author", {W::SkipDestination, K::Destination}},
    {"operator", {W::SkipDestination, K::Destination}},
    {"keywords", {W::SkipDestination, K::Destination}},
    {"doccomm", {W::SkipDestination, K::Destination}},
    {"company", {W::SkipDestination, K::Destination}},
    {"datafield", {W::SkipDestination, K::Destination}},
    {"docvar", {W::SkipDestination, K::Destination}},
    {"userprops", {W::SkipDestination, K::Destination}},
    {"ftnsep", {W::SkipDestination, K::Destination}},
    {"ftnsepc", {W::SkipDestination, K::Destination}},
    {"ftncn", {W::SkipDestination, K::Destination}},
    {"aftnsep", {W::SkipDestination, K::Destination}},
    {"aftnsepc", {W::SkipDestination, K::Destination}},
    {"aftncn", {W::SkipDestination, K::Destination}},
};

// Open addressing over FNV-1a: the lookup runs for every control word of every text.
class WordTable {
public:
    // Fills the slots once, in array order. Each entry goes to the first free slot at or after its
    // hash position, wrapping from 1023 to 0; the static_assert below keeps half the slots free,
    // so this loop always ends.
    WordTable()
    {
        // Null marks a free slot, and find stops at the first one it meets.
        slots_.fill(nullptr);
        for (const Entry& e : kEntries) {
            // kMask keeps the low 10 bits of the hash, a slot index from 0 to 1023.
            size_t i = Hash(e.name) & kMask;
            while (slots_[i])
                i = (i + 1) & kMask;
            slots_[i] = &e;
        }
    }
    // Walks the same probe sequence the constructor used and compares whole names, so names
    // sharing a hash position are told apart. A free slot means the name is absent and gives
    // Word::Unknown, kind Flag, parameter 0.
    ControlWord find(std::string_view name) const
    {
        for (size_t i = Hash(name) & kMask;; i = (i + 1) & kMask) {
            const Entry* e = slots_[i];
            if (!e)
                return {};
            // Whole names are compared, so "ul" never matches the "uldb" row even if they shared a
            // probe run.
            if (e->name == name)
                return e->cw;
        }
    }

private:
    // A power of two, so masking stands in for a modulo; twice the allowed entry count keeps the
    // table at most half full.
    static constexpr size_t kSize = 1024;
    static constexpr size_t kMask = kSize - 1;
    // FNV-1a over the bytes: start at the 32-bit offset basis, then for each byte XOR it in and
    // multiply by the FNV prime, wrapping modulo 2^32.
    static size_t Hash(std::string_view s)
    {
        uint32_t h = 2166136261u;
        // The uint8_t cast keeps bytes above 0x7F from being sign-extended into the XOR.
        for (const char c : s)
            h = (h ^ uint8_t(c)) * 16777619u;
        // The 32-bit value widens to size_t; callers apply the mask.
        return h;
    }
    // Pointers into kEntries, which has static storage, so they never dangle.
    std::array<const Entry*, kSize> slots_;
};

// Fewer than 512 of the 1024 slots in use, so probing in both the constructor and find is sure to
// reach an empty slot.
static_assert(std::size(kEntries) < 512, "keep the word table at most half full");

}  // namespace

// The table is built on the first call; C++ initialises a function-local static once even when
// threads race, and afterwards the table is only read.
ControlWord LookUpControlWord(std::string_view name)
{
    static const WordTable table;
    return table.find(name);
}

}  // namespace qlr::rtf
