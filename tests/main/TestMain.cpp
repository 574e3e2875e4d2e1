#include "TestMain.h"

#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Dates, times and sizes in the texts the tests assert follow the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Made first, so that it takes its own arguments out before the tests read theirs.
    const std::unique_ptr<QCoreApplication> app = qlr::test::MakeTestApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
