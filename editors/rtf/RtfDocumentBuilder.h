#pragma once

#include "editors/rtf/RtfReader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;
class QTextList;

namespace qlr::rtf {

// Writes what the reader finds into a QTextDocument through a QTextCursor.
class RtfDocumentBuilder : public RtfSink {
public:
    RtfDocumentBuilder(QTextDocument* doc, const RtfReader& reader);

    void text(const QString& run, const CharState& chr) override;
    void paragraph(const ParaState& para, const ListProps& list, const CharState& chr) override;
    void picture(const DecodedPicture& picture, const QByteArray& keptGroup, const CharState& chr) override;
    void finish(const ParaState& para, const ListProps& list, bool hasOpenParagraph) override;

private:
    void breakIfPending();
    // Counts what a piece of the document may add to its laid-out height, and past the budget
    // shows the rest at bounded sizes.
    void addHeight(double px);
    void applyParagraph(const ParaState& para, const ListProps& list);
    const QTextCharFormat& charFormat(const CharState& chr);
    QColor color(int index) const;

    QTextDocument* doc_;
    const RtfReader& reader_;
    QTextCursor cursor_;
    bool pendingBreak_ = false;
    bool blockEmpty_ = true;
    int pictures_ = 0;

    bool haveChar_ = false;
    CharState lastChr_;
    QTextCharFormat lastCharFormat_;
    bool havePara_ = false;
    ParaState lastPara_;
    QTextBlockFormat lastBlockFormat_;

    QTextList* list_ = nullptr;
    ListProps listProps_;

    // An over-estimate of the laid-out height so far, and of the open paragraph's lines.
    double height_ = 0;
    double paragraphLines_ = 0;   // wrapped and broken lines of the open paragraph
    double paragraphLinePx_ = 0;  // their height at their own font sizes
    double paragraphEm_ = 0;      // the largest font of the open paragraph, in pixels
    bool bounded_ = false;
};

}  // namespace qlr::rtf
