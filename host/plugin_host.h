// The module as the mail program holds it: initialised with a configuration
// directory, asked for its translators, and called to translate files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/dialog_script.h"
#include "host/names.h"
#include "host/plugin_module.h"
#include "interface/extension.h"
#include "interface/text_rules.h"

namespace tidewick::host {

class PluginHost {
public:
    // Calls ems_plugin_init with configDir as the configuration directory.
    PluginHost(std::unique_ptr<PluginModule> module, const std::string& configDir);

    const PluginModule& Module() const { return *module_; }
    std::int16_t InterfaceVersion() const;
    std::vector<Translator> Translators() const;

    // Runs translator id from the file input into the file output, through
    // ems_can_translate and ems_translate_file as the mail program does.
    // script, when given, answers the dialog that the translation shows;
    // otherwise the dialog asks the user. The module's result code; error
    // holds its error text and code when it gave one.
    std::int32_t Translate(std::int32_t id, const std::string& input, const std::string& output,
                           const DialogScript* script, std::string& error);

    // The same from call.InputFd to call.OutputFd through the native
    // module's descriptor entry (HasDescriptorEntry), inputName standing for
    // the input in ems_can_translate's record. call's out fields are set;
    // its Notes are the host's, copied out and freed through the module.
    std::int32_t TranslateFd(std::int32_t id, const std::string& inputName, TextCall& call, std::string& notes,
                             const DialogScript* script, std::string& error);

    // Whether the module translates between descriptors: the native module
    // does, the DLL takes files alone.
    bool HasDescriptorEntry() const { return module_->TranslateFd != nullptr; }

    // Calls ems_plugin_config, whose options dialog script answers when given.
    void Configure(const DialogScript* script);

private:
    std::unique_ptr<PluginModule> module_;
    std::int32_t count_ = 0;
};

}  // namespace tidewick::host
