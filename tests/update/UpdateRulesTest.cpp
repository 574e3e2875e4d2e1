/*
 * Checks the update rules that need no network: reading the server's version file and comparing
 * dotted versions, deciding when an automatic check is due, and building the endpoint URLs from
 * the ini file and the dev switch. It also covers detached signatures over bytes and streams, the
 * manifest's text form, and which URLs may be asked at all. Each test feeds fixed inputs and
 * compares them with values written out in its cases.
 */
#include "update/Signature.h"
#include "update/UpdateEndpoints.h"
#include "update/UpdateManifest.h"
#include "update/UpdateRules.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qlr;

TEST(VersionFile, PrefixAndVersionAsTheServerWroteThem)
{
    struct Case {
        QByteArray body;
        bool usable;
        QString version;
        bool offered;
    } cases[] = {
        {"QLR 5.0.8", true, "5.0.8", false},
        {"QLR 5.0.8\r\n", true, "5.0.8\r\n", false},  // kept as written, but the same version
        {"QLR 5.0.8\n", true, "5.0.8\n", false},
        {"QLR_5.0.8", true, "5.0.8", false},  // any separator
        {"QLR 5.0.7", true, "5.0.7", false},  // older is never offered
        {"QLR 5.0.9\n", true, "5.0.9\n", true},
        {"QLR 5.1\r", true, "5.1\r", true},
        {"QLR 12", true, "12", true},
        // Only one short line of digits and dots is a version.
        {"QLR 5.1.0 beta", false, "", false},
        {"QLR 5.1.0\n\n", false, "", false},
        {"QLR 5.1.0\r\n5.2", false, "", false},
        {"QLR 5..1", false, "", false},
        {"QLR .5", false, "", false},
        {"QLR ", false, "", false},
        {"QLR", false, "", false},
        {"QLR <html>", false, "", false},
        {"QLR " + QByteArray(kVersionTextLimit, '1'), true, QString(kVersionTextLimit, '1'), true},
        {"QLR " + QByteArray(kVersionTextLimit + 1, '1'), false, "", false},
        {"5.0.9", false, "", false},
        {"qlr 5.0.9", false, "", false},
        {"", false, "", false},
    };
    // A usable body is the case-sensitive prefix QLR, one separator character of any kind, then
    // one line of digits and single dots, up to kVersionTextLimit characters, with at most one
    // line ending that is kept as written. Offered follows IsNewerVersion, and these cases place
    // the running version at or above 5.0.8 and below 5.0.9.
    for (const Case& c : cases) {
        const VersionFileInfo info = ReadVersionFile(VersionBodyText(c.body));
        EXPECT_EQ(info.usable, c.usable) << c.body.constData();
        EXPECT_EQ(info.version, c.version) << c.body.constData();
        // An unusable file is never offered, whatever its text would compare as.
        EXPECT_EQ(info.usable && IsNewerVersion(info.version), c.offered) << c.body.constData();
    }
}

TEST(VersionFile, EachChunkEndsAtItsFirstZeroByte)
{
    QByteArray raw = "QLR 5.0.8";
    raw += '\0';
    raw += "junk";
    // Padding to 1025 bytes puts "tail" at the start of what follows. Everything from the zero
    // byte up to there, the x's included, is dropped, and reading resumes with "tail".
    raw += QByteArray(1025 - raw.size(), 'x');
    raw += "tail";
    EXPECT_EQ(VersionBodyText(raw), "QLR 5.0.8tail");
}

TEST(AutoCheck, DayArithmeticPerFrequency)
{
    const QDateTime now(QDate(2026, 3, 20), QTime(12, 0, 0));
    // ago(d, h) writes the check time d days and h hours before noon of the fixed now, in the
    // stored text form.
    auto ago = [&](int days, int hours) { return CheckTimeText(now.addDays(-days).addSecs(-hours * 3600)); };
    struct Case {
        int frequency;
        QString last;
        AutoCheckPlan plan;
    } cases[] = {
        {FrequencyWeekly, ago(7, 5), AutoCheckPlan::Skip},
        {FrequencyWeekly, ago(8, 0), AutoCheckPlan::Check},
        {FrequencyDaily, ago(1, 23), AutoCheckPlan::Skip},
        {FrequencyDaily, ago(2, 0), AutoCheckPlan::Check},
        {FrequencyMonthly, ago(30, 20), AutoCheckPlan::Skip},
        {FrequencyMonthly, ago(31, 0), AutoCheckPlan::Check},
        {FrequencyWeekly, "Never", AutoCheckPlan::CheckUnreadable},
        {FrequencyWeekly, "", AutoCheckPlan::CheckUnreadable},
    };
    // Each boundary falls on whole days. A daily check skips at 1 day 23 hours and runs at 2 days;
    // a weekly one skips at 7 days 5 hours and runs at 8; a monthly one skips at 30 days 20 hours
    // and runs at 31. Text that is not a time, and empty text, still lead to a check, reported as
    // its own plan.
    for (const Case& c : cases)
        EXPECT_EQ(PlanAutoCheck(c.frequency, c.last, now), c.plan) << c.frequency << " " << c.last.toStdString();
}

TEST(AutoCheck, CheckTimeReadsBack)
{
    const QDateTime at(QDate(2009, 12, 31), QTime(22, 38, 17));
    const QString text = CheckTimeText(at);
    // The stored form is month/day/year, and a 24-hour time reads back to the same moment.
    EXPECT_TRUE(text.startsWith("12/31/2009 ")) << text.toStdString();
    EXPECT_EQ(ParseCheckTime(text), at);
    EXPECT_EQ(ParseCheckTime("12/31/2009 22:38:17"), at);
}

TEST(Endpoints, RealServerAndTestServerUnderQlr)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("QLR.ini"));
    // An ini file with no Updates settings yields the default server over https.
    const UpdateServers defaults = ReadUpdateServers(ini);
    EXPECT_TRUE(defaults.server.startsWith("https://"));
    const UpdateEndpoints real = EndpointsFor(defaults, false);
    EXPECT_EQ(real.versionFile.path(), "/download/update.version");
    EXPECT_EQ(real.changeLog.path(), "/index.php");
    EXPECT_EQ(real.changeLog.query(), "GoTo=updatelog");

    // With the dev switch and this setting, every dev endpoint shown sits under /qlr/download/ on
    // the test server.
    ini.writeString("Updates", "TestServerAddress", "http://127.0.0.1:8123/");
    const UpdateEndpoints dev = EndpointsFor(ReadUpdateServers(ini), true);
    EXPECT_EQ(dev.versionFile.toString(), "http://127.0.0.1:8123/qlr/download/update.version");
    EXPECT_EQ(dev.program.toString(), "http://127.0.0.1:8123/qlr/download/update.dat");
    EXPECT_EQ(dev.manifest.toString(), "http://127.0.0.1:8123/qlr/download/update.manifest");
    EXPECT_EQ(dev.manifestSignature.toString(), "http://127.0.0.1:8123/qlr/download/update.manifest.sig");
    // The test server without a setting is this machine's, the one plain http address asked.
    EXPECT_TRUE(IsAcceptableUpdateUrl(EndpointsFor(defaults, true).versionFile));
    EXPECT_TRUE(IsAcceptableUpdateUrl(real.versionFile));
    EXPECT_EQ(dev.userGuide.toString(), "http://127.0.0.1:8123/qlr/download/QLR.pdf");
}

TEST(Endpoints, DevSwitchAmongTheFirstTenParameters)
{
    // Index 0 is the program and is never read as a switch. The match ignores case but needs
    // exactly one dash.
    EXPECT_TRUE(HasDevSwitch({"QLR", "-dev"}));
    EXPECT_TRUE(HasDevSwitch({"QLR", "x", "-DEV"}));
    EXPECT_FALSE(HasDevSwitch({"-dev"}));  // the program itself
    EXPECT_FALSE(HasDevSwitch({"QLR", "--dev"}));
    // eleventh holds the program and ten parameters, so the appended -dev is the eleventh
    // parameter and is ignored. mid(0, 10) keeps nine, which puts -dev tenth, where it counts.
    QStringList eleventh = {"QLR"};
    for (int i = 0; i < 10; ++i)
        eleventh << "x";
    EXPECT_FALSE(HasDevSwitch(eleventh + QStringList{"-dev"}));
    EXPECT_TRUE(HasDevSwitch(eleventh.mid(0, 10) + QStringList{"-dev"}));
}

TEST(Signature, VerifiesOnlyTheSignedBytesUnderTheRightKey)
{
    // Two fresh pairs: one signs, and the other shows that a valid signature is refused under
    // another public key.
    const SigningKeyPair keys = GenerateSigningKeyPair();
    const SigningKeyPair other = GenerateSigningKeyPair();
    const QByteArray payload = "new program";
    const QByteArray signature = SignDetached(payload, keys.secretKey);
    ASSERT_EQ(signature.size(), kSignatureBytes);
    EXPECT_TRUE(VerifyDetached(payload, signature, keys.publicKey));
    EXPECT_FALSE(VerifyDetached("new programme", signature, keys.publicKey));
    EXPECT_FALSE(VerifyDetached(payload, signature, other.publicKey));
    // A signature one byte short and an empty key both fail verification, and signing with the
    // public key in place of the secret one returns an empty result.
    EXPECT_FALSE(VerifyDetached(payload, signature.left(63), keys.publicKey));
    EXPECT_FALSE(VerifyDetached(payload, signature, QByteArray()));
    EXPECT_TRUE(SignDetached(payload, keys.publicKey).isEmpty());
    EXPECT_EQ(ReleasePublicKey().size(), kSignPublicKeyBytes);
}

// A file is signed and checked in pieces, giving the same signature as its
// bytes at once; a change anywhere in it, even past the first piece, is refused.
TEST(Signature, FilesAreCheckedPieceByPiece)
{
    QTemporaryDir dir;
    const SigningKeyPair keys = GenerateSigningKeyPair();
    // 200000 bytes of a repeating pattern, so the flip at 150000 lands past the first piece.
    QByteArray payload(200000, '\0');
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7 % 251);
    QFile file(dir.filePath("update.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(payload);
    file.close();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray signature = SignStream(file, keys.secretKey);
    file.close();
    // Signing in pieces must give the same signature as signing all the bytes at once.
    EXPECT_EQ(signature, SignDetached(payload, keys.secretKey));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(VerifyStream(file, signature, keys.publicKey));
    file.close();

    // Flipping the lowest bit of a single byte is enough for the check to fail.
    payload[150000] = char(payload[150000] ^ 1);
    EXPECT_FALSE(VerifyDetached(payload, signature, keys.publicKey));
    // A file that was never opened is refused.
    QFile unopened(dir.filePath("update.dat"));
    EXPECT_FALSE(VerifyStream(unopened, signature, keys.publicKey));
}

TEST(Versions, ComparedAsDottedNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        std::optional<int> order;
    } cases[] = {
        {"5.0.8", "5.0.8", 0},
        {"5.0.10", "5.0.9", 1},
        {"5.1", "5.0.99", 1},
        {"5.1", "5.1.0", 0},
        {"5.1.0.1", "5.1", 1},
        {"4.99", "5", -1},
        {"05.0.8", "5.0.8", 0},
        {"12", "9", 1},
        {"123456789012345678901234567890", "123456789012345678901234567891", -1},
        {"5.0.8 ", "5.0.8", std::nullopt},
        {"5..0", "5.0", std::nullopt},
        {"", "1", std::nullopt},
        {"v5", "5", std::nullopt},
    };
    // Missing trailing parts count as zero (5.1 equals 5.1.0), leading zeros are ignored, and
    // thirty-digit parts still compare by value. Anything other than digits separated by single
    // dots, such as a trailing space, an empty text or a letter, gives no order.
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " " << c.b;
        // Swapping the arguments must negate the result, so each pair is checked in both
        // directions.
        if (c.order) {
            EXPECT_EQ(CompareVersions(c.b, c.a), -*c.order) << c.a << " " << c.b;
        }
    }
}

TEST(Manifest, ReadsBackOnlyItsOwnForm)
{
    // Repeated bytes make the 32-byte hashes easy to write out as hex in the expected text.
    const UpdateManifest m{"5.1.0", {2005344, QByteArray(32, '\x11')}, {1234, QByteArray(32, '\xab')}};
    const QByteArray text = ManifestText(m);
    EXPECT_EQ(text, "QLR update manifest 1\nversion 5.1.0\nupdate.dat 2005344 " + QByteArray(32, '\x11').toHex()
                        + "\nQLR.pdf 1234 " + QByteArray(32, '\xab').toHex() + "\n");
    EXPECT_EQ(ParseManifest(text), m);
    const QByteArray hash = QByteArray(32, '\xab').toHex();
    // Each rejected text differs from the good one in one way: empty, cut short, an extra line, a
    // version that is not numeric, another file name, a negative size, uppercase hex, another
    // format number, or CRLF line endings. Only the exact form that ManifestText writes parses.
    for (const QByteArray& bad :
         {QByteArray(), text.left(text.size() - 20), text + "extra\n", QByteArray(text).replace("5.1.0", "5.1.0-rc"),
          QByteArray(text).replace("update.dat", "other.dat"), QByteArray(text).replace("QLR.pdf 1234", "QLR.pdf -1"),
          QByteArray(text).replace(hash, hash.toUpper()), QByteArray(text).replace("manifest 1", "manifest 2"),
          QByteArray(text).replace("\n", "\r\n")})
        EXPECT_FALSE(ParseManifest(bad)) << bad.constData();
}

TEST(Manifest, OnlyHttpsOrThisMachinesTestServerIsAsked)
{
    for (const char* good : {"https://www.quillary.net/download/update.version", "http://127.0.0.1:8123/x"})
        EXPECT_TRUE(IsAcceptableUpdateUrl(QUrl(good))) << good;
    for (const char* bad : {"http://www.quillary.net/download/update.version", "http://localhost/x",
                            "ftp://127.0.0.1/x", "file:///tmp/update.dat", "http://127.0.0.2/x", "https://"})
        EXPECT_FALSE(IsAcceptableUpdateUrl(QUrl(bad))) << bad;
}
