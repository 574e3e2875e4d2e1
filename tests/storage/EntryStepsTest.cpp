/*
 * Checks StepTargetKey, which takes a day key and a direction and returns the key of the nearest
 * entry in that direction. Before each test the fixture opens the journal and inserts five entries
 * spread over three years, with keys stored as integers.
 */
#include "storage/EntrySteps.h"

#include "JournalFixture.h"
#include "storage/Connection.h"

namespace qlr {
namespace {

class EntryStepsTest : public test::JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        ASSERT_TRUE(data->OpenDatabase());
        for (const char* key : {"20231231", "20240103", "20240110", "20240120", "20250201"})
            data->connection().exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD) VALUES (?)"),
                                    {QString::fromLatin1(key).toLongLong()});
    }
    QString step(const char* from, bool forward)
    {
        // Passes the key as text; the result is compared as text too.
        return StepTargetKey(data->connection(), QString::fromLatin1(from), forward);
    }
};

TEST_F(EntryStepsTest, NeighboursSkipDaysWithoutEntriesAcrossMonthsAndYears)
{
    const struct {
        const char* from;
        bool forward;
        const char* to;
    } cases[] = {
        {"20240110", true, "20240120"},  {"20240110", false, "20240103"}, {"20240120", true, "20250201"},
        {"20240103", false, "20231231"}, {"20250201", true, "20250201"},  // the newest entry steps onto itself
        {"20231231", false, "20231231"},                                  // and so does the oldest
        {"20240115", true, "20240120"},  // a day without a row still finds its neighbours
    };
    // The target is the nearest row strictly past the start, however many days, months or years
    // away; at either end the start comes back unchanged, and a start without a row of its own
    // steps the same way.
    for (const auto& c : cases)
        EXPECT_EQ(step(c.from, c.forward), QString::fromLatin1(c.to)) << c.from << (c.forward ? " next" : " prior");
}

}  // namespace
}  // namespace qlr
