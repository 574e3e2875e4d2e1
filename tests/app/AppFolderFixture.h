#pragma once
// A program folder with a fresh journal and a settings file that skips the
// splash (it only delays tests) and the first-run questions.
#include "core/AppPaths.h"
#include "testsupport/TestSupport.h"
#include "storage/DatabaseUnit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qlr::test {

class AppFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        paths = AppPaths::inFolder(dir.path());
        TDataModule1::CreateJournalFile(paths.database());
        QFile ini(paths.settings());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[OnStartup]\nShowSplash=0\n[Updates]\nFrequency=1\n");
    }

    QTemporaryDir dir;
    AppPaths paths;
};

}  // namespace qlr::test
