/*
 * Checks how hot key choices become registrations through a backend. FakeBackend logs every grab
 * and ungrab, refuses letters listed in takenElsewhere and keeps the combinations it granted;
 * press feeds a combination to pressed so the registry can emit hotKeyPressed. The registry owns
 * the backend, while the fixture keeps a raw pointer to inspect it. ApplyHotKeys takes letter
 * numbers from 1 for A to 26 for Z and reports each refused key in a warning box.
 */
#include "app/hotkeys/HotKeys.h"
#include "testsupport/TestSupport.h"

#include <QList>

#include <gtest/gtest.h>

namespace qlr {
namespace {

// Grants every combination except those another program holds.
class FakeBackend final : public HotKeyBackend {
public:
    bool grab(const HotKeyCombo& c) override
    {
        log.append(QStringLiteral("grab ") + QLatin1Char(c.letter));
        if (takenElsewhere.contains(QLatin1Char(c.letter)))
            return false;
        held.append(c);
        return true;
    }
    void ungrab(const HotKeyCombo& c) override
    {
        log.append(QStringLiteral("ungrab ") + QLatin1Char(c.letter));
        held.removeAll(c);
    }
    // Builds the same Ctrl and Alt combination form the registry grabs, so a held letter matches
    // it.
    void press(char letter) { pressed(HotKeyCombo{true, true, letter}); }

    QString takenElsewhere;
    QList<HotKeyCombo> held;
    QStringList log;
};

// Builds the exact warning text, with purpose "minimize" or "show" and the refused letter.
QString refusal(const char* purpose, char letter)
{
    return QStringLiteral("The following hot key could not be registered to ") + QLatin1String(purpose)
           + QStringLiteral(" the program:       \r\n\r\nCtrl + Alt + ") + QLatin1Char(letter)
           + QStringLiteral("\r\n\r\nThis key configuration is most likely being used by another program.");
}

class HotKeysTest : public ::testing::Test {
protected:
    // Declared before the registry, so the backend exists when the registry takes ownership; the
    // raw pointer stays valid for the whole test.
    FakeBackend* backend = new FakeBackend;
    HotKeyRegistry registry{std::unique_ptr<HotKeyBackend>(backend)};
    test::ScriptedMessages messages;
};

TEST_F(HotKeysTest, LetterMForBothKeysRefusesTheShowKey)
{
    // Both choices are 13, M: the minimize key takes M first, so the show key is refused, one
    // warning is shown and one combination is held.
    ApplyHotKeys(registry, 13, 13);
    EXPECT_TRUE(registry.isRegistered(kMinimizeHotKeyId));
    EXPECT_FALSE(registry.isRegistered(kRestoreHotKeyId));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Quillary: Register Hot Key");
    EXPECT_EQ(messages.last().text, refusal("show", 'M'));
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    EXPECT_EQ(backend->held, (QList<HotKeyCombo>{{true, true, 'M'}}));
}

TEST_F(HotKeysTest, KeysHeldByAnotherProgramAreReportedInOrder)
{
    // A and Z are both refused, and the warnings come in order, minimize first, then show.
    backend->takenElsewhere = "AZ";
    ApplyHotKeys(registry, 1, 26);
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.shown().at(0).request.text, refusal("minimize", 'A'));
    EXPECT_EQ(messages.shown().at(1).request.text, refusal("show", 'Z'));
    EXPECT_FALSE(registry.isRegistered(kMinimizeHotKeyId));
    EXPECT_FALSE(registry.isRegistered(kRestoreHotKeyId));
}

TEST_F(HotKeysTest, ApplyingAgainWithdrawsBothKeysFirst)
{
    ApplyHotKeys(registry, 2, 3);  // B and C
    backend->log.clear();
    ApplyHotKeys(registry, 3, 2);  // swapped: no clash with the old keys
    // Both old keys are released before the new ones are grabbed, so swapping B and C never
    // clashes with the keys already held.
    EXPECT_EQ(backend->log, (QStringList{"ungrab B", "ungrab C", "grab C", "grab B"}));
    EXPECT_EQ(messages.count(), 0);

    // Blank, unset and out-of-range choices register nothing.
    for (int none : {0, -1, 27}) {
        ApplyHotKeys(registry, none, none);
        EXPECT_FALSE(registry.isRegistered(kMinimizeHotKeyId)) << none;
        EXPECT_FALSE(registry.isRegistered(kRestoreHotKeyId)) << none;
    }
    EXPECT_TRUE(backend->held.isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(HotKeysTest, PressingAHeldKeySignalsItsIdentifier)
{
    QList<int> ids;
    QObject::connect(&registry, &HotKeyRegistry::hotKeyPressed, [&](int id) { ids.append(id); });
    ApplyHotKeys(registry, 13, 19);  // M minimises, S shows
    backend->press('S');
    backend->press('M');
    // Q is not held and emits nothing, so ids come in press order.
    backend->press('Q');  // not ours
    EXPECT_EQ(ids, (QList<int>{kRestoreHotKeyId, kMinimizeHotKeyId}));
}

TEST(HotKeysWithoutX11, EveryRegistrationIsRefusedAndReported)
{
    test::ScriptedMessages messages;
    // The refusing backend declines every grab, so both choices produce a warning, in order.
    HotKeyRegistry registry(CreateRefusingHotKeyBackend());
    ApplyHotKeys(registry, 4, 5);
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.shown().at(0).request.text, refusal("minimize", 'D'));
    EXPECT_EQ(messages.shown().at(1).request.text, refusal("show", 'E'));
}

}  // namespace
}  // namespace qlr
