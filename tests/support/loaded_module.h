// The real module, loaded once per test suite from beside the test program,
// the way the host loads it, with the clean-up of what it hands over.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/host_records.h"
#include "host/plugin_module.h"

namespace tidewick::test {

class LoadedModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        module_ = PluginModule::Load(ProgramDirectory() + ModuleFileName(), error).release();
        ASSERT_NE(module_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete module_;
        module_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(module_, nullptr); }

    static PluginModule& M() { return *module_; }

    // Frees a MimeInfo the module handed over, with its strings.
    static void FreeMime(MimeInfo* mime) { host::FreeMime(M(), mime); }

private:
    static inline PluginModule* module_ = nullptr;
};

}  // namespace tidewick::test
