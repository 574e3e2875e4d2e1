#pragma once
// "On This Day": the entries written on today's month and day in earlier
// years, as rows of the search results grid. No widgets.
#include "search/engine/SearchEngine.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qlr {

class TSearchReader;

// The day on which an entry written on `day` comes back in `year`: the same
// month and day, and 28 February for 29 February in a year without it.
QDate AnniversaryIn(const QDate& day, int year);

// The earlier days whose entries come back on `today`, newest first: for each
// year from `firstYear` to last year the same month and day. On 28 February
// of a year without a 29th a leap year gives its 29 February too (which
// comes first, being newer); on 29 February a year without one gives nothing,
// its 28 February having come back the day before.
std::vector<QDate> OnThisDayDates(const QDate& today, int firstYear);

// The first line with any text of a plain text, blanks collapsed, at most
// 100 characters (the width of a search excerpt).
QString FirstLineOf(const QString& plainText);

// Reads the entries of those days, one lookup by exact key each, and makes
// one grid row for each entry that holds any text: type "Calendar Entry",
// the long date, days ago and the first line as the excerpt (nothing bold).
// An entry created by opening the day and left empty is not listed.
class TOnThisDay {
public:
    TOnThisDay(TSearchReader& reader, TextKey key) : reader_(reader), key_(key) {}
    // Throws DbError; a damaged entry is listed with an empty excerpt.
    std::vector<SearchHit> Select(const QDate& today);

private:
    TSearchReader& reader_;
    TextKey key_;
};

}  // namespace qlr
