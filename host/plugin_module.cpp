#include "host/plugin_module.h"

#include "host/platform.h"

namespace tidewick {
namespace {

template <typename F>
bool Resolve(void* library, const char* name, F& target, std::string& error) {
    void* symbol = host::FindSymbol(library, name);
    if (symbol == nullptr) {
        error = std::string("the module has no entry point ") + name;
        return false;
    }
    target = reinterpret_cast<F>(symbol);
    return true;
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string& error) {
    void* handle = host::OpenLibrary(path, error);
    if (handle == nullptr) return nullptr;
    std::unique_ptr<PluginModule> module(new PluginModule(handle, path));
    if (Resolve(handle, "ems_plugin_version", module->PluginVersion, error) &&
        Resolve(handle, "ems_plugin_init", module->PluginInit, error) &&
        Resolve(handle, "ems_translator_info", module->TranslatorInfo, error) &&
        Resolve(handle, "ems_can_translate", module->CanTranslate, error) &&
        Resolve(handle, "ems_translate_file", module->TranslateFile, error) &&
        Resolve(handle, "ems_plugin_config", module->PluginConfig, error) &&
        Resolve(handle, "ems_plugin_finish", module->PluginFinish, error) &&
        Resolve(handle, "ems_free", module->Free, error)) {
        // The native module's own extra entry points; the DLL has none.
        module->ConsoleAnswer = reinterpret_cast<ConsoleAnswerFunction>(host::FindSymbol(handle, kConsoleAnswerName));
        module->TranslateUnixFile =
            reinterpret_cast<UnixTranslateFile>(host::FindSymbol(handle, kUnixTranslateFileName));
        return module;
    }
    return nullptr;
}

PluginModule::~PluginModule() { host::CloseLibrary(handle_); }

std::string PluginModule::FileVersion() const { return host::LibraryFileVersion(path_); }

}  // namespace tidewick
