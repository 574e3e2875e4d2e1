// Export lays documents out, which needs a GUI application object.
#include "storage/LegacyReader.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // In-process runs of the tool are not beside the legacy reader; the tool's own binary is.
    qlr::SetLegacyReaderProgram(QStringLiteral(QLR_MDBREADER));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
