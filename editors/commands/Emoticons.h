#pragma once
// The emoticon set: pictures drawn by the program itself, inserted into the
// text as embedded pictures.
#include <QImage>
#include <QString>

class QTextEdit;

namespace qlr {

inline constexpr int kEmoticonCount = 22;
// Size a picture is shown at in the text and on its button, in pixels.
inline constexpr int kEmoticonSize = 18;

// "Smile", "Wink", ...; the button's hint.
QString EmoticonName(int index);
// The picture, drawn at twice the shown size so it stays sharp when zoomed.
QImage EmoticonImage(int index);
// The document resource the picture is registered under.
QString EmoticonResourceName(int index);

// Inserts the picture at the caret; the caret ends after it.
void InsertEmoticon(QTextEdit* edit, int index);

}  // namespace qlr
