// Shared by the file, image and plist tests: the file registry reset around every test, the trace
// emptied and engine log lines kept out of the test output.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace snug::filestest {

class QuietFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFiles();
        Trace::instance().reset();
        setLogSink([](std::string_view) {});
    }
    void TearDown() override {
        resetFiles();
        setLogSink(nullptr);
    }
};

}  // namespace snug::filestest
