/*
 * Turns the two raw forms the legacy reader hands over into what the import uses: a Jet date
 * double becomes a QDateTime, and a UTF-16 text from the engine becomes one code-page byte per
 * character.
 */
#include "legacy/LegacyJournal.h"

#include <cmath>

namespace qlr {

namespace {

// Code points 0x80..0x9F of the Western Windows code page.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QDateTime JetDateTime(double value)
{
    // Non-finite values and those beyond three million days either way give an invalid QDateTime.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return {};
    const double days = std::trunc(value);
    // The fraction is the time of day whatever the sign of the day number.
    const double fraction = std::fabs(value - days);
    // Rounding can reach a full day, e.g. a fraction of 0.99999999999 gives 86,400,000 ms, which
    // is carried into the next day; 1.5 gives 31 Dec 1899 12:00, and -1.25 gives 29 Dec 1899
    // 06:00.
    qint64 ms = qint64(std::llround(fraction * 86400000.0));
    QDate day = QDate(1899, 12, 30).addDays(qint64(days));
    if (ms >= 86400000) {
        ms -= 86400000;
        day = day.addDays(1);
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QByteArray LegacyTextBytes(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        char b = '?';
        // The output has exactly as many bytes as the text has UTF-16 units. Units outside these
        // ranges and absent from the table become '?', so a surrogate pair gives two.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = char(u);
        } else {
            for (int k = 0; k < 32; ++k)
                if (kCp1252High[k] == u) {
                    b = char(0x80 + k);
                    break;
                }
        }
        out[i] = b;
    }
    return out;
}

}  // namespace qlr
