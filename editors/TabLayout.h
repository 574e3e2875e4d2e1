#pragma once
// The tab strip's geometry rules, kept apart from the widgets.
#include <QString>
#include <QStringList>

#include <vector>

namespace qlr {

inline constexpr int kTabWidth = 200;
inline constexpr int kTabHeight = 27;

struct TabStripLayout {
    std::vector<int> widths;  // in the tabs' list (creation) order
    int stripWidth = 0;
};

// Widths of n tabs sharing `room` pixels: 200 each while they fit, else an
// equal share each with the remainder going to the last tab in list order.
TabStripLayout LayoutTabWidths(int n, int room);

// Where a new tab with `key` goes among the tabs shown left to right with
// `keysOnScreen`: just before the leftmost tab whose key sorts after it
// (ordinal comparison), or at the end.
int TabInsertIndex(const QStringList& keysOnScreen, const QString& key);

}  // namespace qlr
