/*
 * Drives the about form in a fresh temporary program folder per test. The form shows the version
 * and whatever count its callback returns. ImportPicture takes the file that the scripted dialogs
 * answer with and writes it as splash.jpg: a JPEG is copied byte for byte, another format is
 * re-encoded as JPEG, and a cancelled choice writes nothing and keeps the import label.
 */
#include "app/AboutUnit.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qlr;

namespace {

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        paths = AppPaths::inFolder(dir.path());
    }
    QString makePicture(const QString& name, const char* format)
    {
        // 40 by 30 pixels, so the size of the re-encoded splash can be checked afterwards.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QByteArray splashBytes()
    {
        QFile f(paths.file("splash.jpg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    AppPaths paths;
    test::ScriptedFileDialogs dialogs;
};

}  // namespace

TEST_F(AboutTest, ShowsVersionAndTheJournalsItemCount)
{
    // The callback stands for the journal's item count; the label shows exactly what it returns.
    TAboutForm about(paths, [] { return 42; });
    about.show();
    EXPECT_EQ(about.VersionLabel->text(), "5.0.8");
    EXPECT_EQ(about.EntryCountLabel->text(), "42");
    EXPECT_TRUE(about.ImportLabel->isVisibleTo(&about));
}

TEST_F(AboutTest, AChosenJpegIsCopiedAsItIs)
{
    const QString chosen = makePicture("holiday.jpeg", "JPEG");
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    TAboutForm about(paths, {});
    // The scripted dialog returns this path for the next file prompt instead of showing one.
    dialogs.answer(chosen);
    about.ImportPicture();
    EXPECT_EQ(dialogs.captions, QStringList{"Select Picture"});
    EXPECT_EQ(splashBytes(), original);
    EXPECT_FALSE(about.ImportLabel->isVisibleTo(&about));
}

TEST_F(AboutTest, ABitmapIsConvertedToJpeg)
{
    const QString chosen = makePicture("scan.bmp", "BMP");
    TAboutForm about(paths, {});
    dialogs.answer(chosen);
    about.ImportPicture();
    const QByteArray saved = splashBytes();
    ASSERT_GE(saved.size(), 2);
    EXPECT_EQ(quint8(saved[0]), 0xFF);  // the JPEG start-of-image mark
    EXPECT_EQ(quint8(saved[1]), 0xD8);
    // Re-encoding keeps the picture's dimensions.
    EXPECT_EQ(QImage(paths.file("splash.jpg")).size(), QSize(40, 30));
}

TEST_F(AboutTest, CancelLeavesEverythingAsItWas)
{
    TAboutForm about(paths, {});
    // An empty answer is what a cancelled file dialog gives.
    dialogs.answer(QString());
    about.ImportPicture();
    EXPECT_FALSE(QFile::exists(paths.file("splash.jpg")));
    EXPECT_TRUE(about.ImportLabel->isVisibleTo(&about));
}
