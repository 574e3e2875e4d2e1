// Export lays documents out, which needs a GUI application object.
#include "legacy/LegacyReader.h"

#include "TestMain.h"

#include <QGuiApplication>

std::unique_ptr<QCoreApplication> qlr::test::MakeTestApplication(int& argc, char** argv)
{
    // In-process runs of the tool are not beside the legacy reader; the tool's own binary is.
    SetLegacyReaderProgram(QStringLiteral(QLR_MDBREADER));
    return std::make_unique<QGuiApplication>(argc, argv);
}
