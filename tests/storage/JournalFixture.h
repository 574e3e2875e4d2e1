#pragma once
// A fresh journal in a temporary application folder, made from the schema.
#include "core/AppPaths.h"
#include "testsupport/TestSupport.h"
#include "storage/DatabaseUnit.h"
#include "storage/LbBlowfish.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qlr::test {

class JournalFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        paths = AppPaths::inFolder(dir.path());
        TDataModule1::CreateJournalFile(paths.database());
        data = std::make_unique<TDataModule1>(paths, CipherKeys{current, previous});
    }

    QTemporaryDir dir;
    AppPaths paths;
    TLbBlowfish current, previous;
    std::unique_ptr<TDataModule1> data;
};

// A fresh journal, open.
class OpenJournalFixture : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(data->OpenDatabase());
    }
};

}  // namespace qlr::test
