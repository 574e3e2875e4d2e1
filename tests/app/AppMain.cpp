// Widget tests need one application object for the whole run: the program's
// own, so that its last guard against failing commands, its name and its
// style are those the program runs with.
#include "app/Startup.h"
#include "storage/LegacyReader.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qlr::QlrApplication app(argc, argv);
    // The tests run from their own folder, not beside the helper.
    qlr::SetLegacyReaderProgram(QStringLiteral(QLR_MDBREADER));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
