// A plug-in module loaded at run time, with its eight entry points.
#pragma once

#include <memory>
#include <string>

#include "interface/extension.h"

namespace tidewick {

class PluginModule {
public:
    // Loads the module at path; null with error set when it cannot be loaded
    // or lacks an entry point.
    static std::unique_ptr<PluginModule> Load(const std::string& path, std::string& error);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    EmsPluginVersion PluginVersion = nullptr;
    EmsPluginInit PluginInit = nullptr;
    EmsTranslatorInfo TranslatorInfo = nullptr;
    EmsCanTranslate CanTranslate = nullptr;
    EmsTranslateFile TranslateFile = nullptr;
    EmsPluginConfig PluginConfig = nullptr;
    EmsPluginFinish PluginFinish = nullptr;
    EmsFree Free = nullptr;
    // Null but in the native module: the answers to its console dialogs.
    ConsoleAnswerFunction ConsoleAnswer = nullptr;
    // Null but in the native module: ems_translate_file under the text rules.
    TextTranslateFile TranslateTextFile = nullptr;
    // Null but in the native module: a translation between descriptors.
    TranslateFdFunction TranslateFd = nullptr;

    // The path the module was loaded from.
    const std::string& Path() const { return path_; }

    // The module file's own version, as host::LibraryFileVersion reads it:
    // "1.1.0.0" from the DLL's version resource, "1.1.0" from the name
    // libtidewick.so.1.1.0. Empty when it has none.
    std::string FileVersion() const;

private:
    PluginModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_;
    std::string path_;
};

// The module's file name in this build: tidewick.dll or libtidewick.so.
const char* ModuleFileName();

// The directory of the running program, with a trailing separator.
std::string ProgramDirectory();
// Both defined in the host's platform files.

}  // namespace tidewick
