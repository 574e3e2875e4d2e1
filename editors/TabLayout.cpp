/*
 * Width sharing and insertion order for the tab strip, as plain arithmetic.
 */
#include "editors/TabLayout.h"

#include <algorithm>

namespace qlr {

TabStripLayout LayoutTabWidths(int n, int room)
{
    TabStripLayout l;
    if (n <= 0)
        return l;
    // qint64 keeps n times 200 from overflowing. Example: 3 tabs in 500 px give a share of 166,
    // the last tab 168, and a strip of 500.
    if (qint64(n) * kTabWidth < room) {
        l.widths.assign(std::size_t(n), kTabWidth);
        l.stripWidth = n * kTabWidth;
        return l;
    }
    const int share = std::max(room, 0) / n;
    l.widths.assign(std::size_t(n), share);
    if (n > 1)
        l.widths.back() += std::max(room, 0) % n;
    l.stripWidth = std::max(room, 0);
    return l;
}

int TabInsertIndex(const QStringList& keysOnScreen, const QString& key)
{
    for (int i = 0; i < keysOnScreen.size(); ++i)
        if (QString::compare(keysOnScreen[i], key, Qt::CaseSensitive) > 0)
            return i;
    return int(keysOnScreen.size());
}

}  // namespace qlr
