// The application object of the APP a test program names; built once for
// each kind with QLR_TEST_APPLICATION_<kind> defined.
#include "TestMain.h"

#include <QApplication>
#include <QGuiApplication>

std::unique_ptr<QCoreApplication> qlr::test::MakeTestApplication(int& argc, char** argv)
{
#if defined(QLR_TEST_APPLICATION_WIDGETS)
    return std::make_unique<QApplication>(argc, argv);
#elif defined(QLR_TEST_APPLICATION_GUI)
    // Text laid out in documents needs fonts, not windows.
    return std::make_unique<QGuiApplication>(argc, argv);
#else
    // Plain classes need none, and a test that makes its own application
    // (on a real display) must be the first to.
    (void)argc;
    (void)argv;
    return nullptr;
#endif
}
