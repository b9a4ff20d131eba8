// Without a display no dialog can be created: a translator that asks the
// user ends as cancelled, writes no output and does not wait for anyone.
// Registered to run with DISPLAY unset.
#include <windows.h>

#include <gtest/gtest.h>

#include "host/host_records.h"
#include "host/plugin_module.h"
#include "tests/support/test_files.h"

namespace tidewick {
namespace {

TEST(NoDisplay, TranslatorsThatAskEndCancelled) {
    char display[256] = {};
    ASSERT_EQ(GetEnvironmentVariableA("DISPLAY", display, sizeof display), 0u)
        << "this test runs without a display, but DISPLAY is " << display;
    std::string error;
    std::unique_ptr<PluginModule> module = PluginModule::Load(ProgramDirectory() + ModuleFileName(), error);
    ASSERT_NE(module, nullptr) << error;
    test::TempDir dir;
    const std::string config = dir.Path().string();
    MailConfig mail = host::ConfigRecord(config.c_str());
    PluginInfo plugin{};
    ASSERT_EQ(module->PluginInit(nullptr, nullptr, &mail, &plugin), ResultOk);
    host::FreeHandedOver(*module, plugin);

    const std::string in = dir.File("in.txt");
    test::WriteBytes(in, "some text\r\n");
    for (std::int32_t id : {1, 6, 7, 11, 12, 14}) {
        SCOPED_TRACE("translator " + std::to_string(id));
        const std::string out = dir.File("out" + std::to_string(id) + ".txt");
        host::TranslationRecords r(id, in.c_str(), out.c_str());
        EXPECT_EQ(module->TranslateFile(nullptr, &r.Info, &r.Input, nullptr, &r.Output, nullptr), ResultCancelled);
        EXPECT_FALSE(test::Exists(out));
        EXPECT_EQ(r.Output.Mime, nullptr);
    }
    EXPECT_EQ(module->PluginConfig(nullptr, nullptr), ResultOk) << "nothing to show, nothing to report";
    EXPECT_FALSE(test::Exists(dir.File("tidewick.ini"))) << "nothing written";
}

}  // namespace
}  // namespace tidewick
