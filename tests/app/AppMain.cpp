// The window tests run with the program's own application object, so that
// its last guard against failing commands, its name and its style are those
// the program runs with.
#include "app/Startup.h"
#include "legacy/LegacyReader.h"

#include "TestMain.h"

std::unique_ptr<QCoreApplication> qlr::test::MakeTestApplication(int& argc, char** argv)
{
    // The tests run from their own folder, not beside the helper.
    SetLegacyReaderProgram(QStringLiteral(QLR_MDBREADER));
    return std::make_unique<QlrApplication>(argc, argv);
}
