#pragma once

#include <string_view>

namespace qlr::rtf {

// How a control word acts: a flag sets something, a toggle switches a property on (or off
// with parameter 0), a value carries a number, a symbol stands for a character or a mark,
// and a destination says where the text of its group goes.
enum class WordKind { Flag, Toggle, Value, Symbol, Destination };

enum class Word {
  Unknown,
  // Document
  Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
  // Font and colour tables
  F, FCharset, Red, Green, Blue,
  // Character format
  Plain, B, I, Ul, UlNone, UlD, UlDb, UlW, UlDash, UlWave, UlTh, Strike, StrikeD, Fs, Cf, Highlight, Cb,
  ChCbPat,
  // Paragraph format
  Pard, Li, Ri, Fi, Sa, Sb, Sl, SlMult, Ql, Qc, Qr, Qj, Tx, Tqr, Tqc, Tqdec, InTbl, Ls, Ilvl,
  // Marks and characters
  Par, Line, Tab, Page, Sect, Cell, Row, NestCell, EmDash, EnDash, LQuote, RQuote, LDblQuote,
  RDblQuote, Bullet, EmSpace, EnSpace, QmSpace, Zwj, Zwnj, LtrMark, RtlMark,
  // Numbering (\pn) and list tables
  PnLvlBlt, PnLvlBody, PnLvlCont, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm, PnStart, LevelNfc,
  LevelStartAt, ListId,
  // Pictures
  PngBlip, JpegBlip, DiBitmap, WBitmap, WMetafile, EmfBlip, MacPict, PmMetafile, PicW, PicH, PicWGoal,
  PicHGoal, PicScaleX, PicScaleY, WbmBitsPixel, WbmPlanes, WbmWidthBytes, ObjW, ObjH, ObjScaleX, ObjScaleY,
  // Destinations
  FontTbl, ColorTbl, Pict, Object, Result, Field, FldInst, FldRslt, PnText, Pn, PnTxtA, PnTxtB,
  ListTable, List, ListLevel, ListOverrideTable, ListOverride, ListText, ShpPict, NonShpPict, ShpInst,
  ShpRslt, SkipDestination,
};

struct ControlWord {
  Word word = Word::Unknown;
  WordKind kind = WordKind::Flag;
  int defaultParam = 0;  // the parameter when the word has none
};

// The table entry of a control word; Word::Unknown for words the reader passes over.
ControlWord LookUpControlWord(std::string_view name);

}  // namespace qlr::rtf
