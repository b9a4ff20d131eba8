/*
 * Loads a module through the platform layer and binds its entry points: all eight required ones
 * must resolve, while the three native extras are looked up and left null when absent. The
 * PluginModule owns the library handle and closes it when destroyed.
 */
#include "host/plugin_module.h"

#include "host/platform.h"

namespace tidewick {
namespace {

template <typename F>
bool Resolve(void* library, const char* name, F& target, std::string& error) {
    void* symbol = host::FindSymbol(library, name);
    if (symbol == nullptr) {
        // Names the missing entry point; the && chain in Load stops at the first one missing, so
        // only that one is reported.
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
    // Owned before resolving, so a missing entry point closes the library through the destructor
    // when Load returns null.
    std::unique_ptr<PluginModule> module(new PluginModule(handle, path));
    if (Resolve(handle, kExportNames.PluginVersion, module->PluginVersion, error) &&
        Resolve(handle, kExportNames.PluginInit, module->PluginInit, error) &&
        Resolve(handle, kExportNames.TranslatorInfo, module->TranslatorInfo, error) &&
        Resolve(handle, kExportNames.CanTranslate, module->CanTranslate, error) &&
        Resolve(handle, kExportNames.TranslateFile, module->TranslateFile, error) &&
        Resolve(handle, kExportNames.PluginConfig, module->PluginConfig, error) &&
        Resolve(handle, kExportNames.PluginFinish, module->PluginFinish, error) &&
        Resolve(handle, kExportNames.Free, module->Free, error)) {
        // The native module's own extra entry points; the DLL has none.
        module->ConsoleAnswer = reinterpret_cast<ConsoleAnswerFunction>(host::FindSymbol(handle, kConsoleAnswerName));
        // An absent symbol leaves its pointer null; callers test these pointers, as
        // HasDescriptorEntry does for TranslateFd.
        module->TranslateTextFile =
            reinterpret_cast<TextTranslateFile>(host::FindSymbol(handle, kTextTranslateFileName));
        module->TranslateFd = reinterpret_cast<TranslateFdFunction>(host::FindSymbol(handle, kTranslateFdName));
        return module;
    }
    return nullptr;
}

PluginModule::~PluginModule() { host::CloseLibrary(handle_); }

std::string PluginModule::FileVersion() const { return host::LibraryFileVersion(path_); }

}  // namespace tidewick
