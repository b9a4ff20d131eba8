// Every entry point of the module, the eight exports and the native
// module's extension: each checks its pointers, forwards to typed code and
// lets no exception cross into the host.
#include "interface/ems_exports.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "interface/catalogue.h"
#include "interface/extension.h"
#include "interface/text_rules.h"
#include "plugin/driver.h"
#include "plugin/module_state.h"
#include "plugin/platform.h"
#include "plugin/records.h"
#include "settings/settings.h"
#ifndef _WIN32
#include "plugin/descriptors.h"
#include "ui/dialogs_posix.h"
#endif

namespace tidewick {
namespace {

// A holder for the icon of catalogue row index, or of the plug-in when index
// is negative; null when the holder cannot be allocated.
IconHolder* MakeIconHolder(std::int32_t index) {
    auto* holder = static_cast<IconHolder*>(ModuleAlloc(sizeof(IconHolder)));
    if (holder == nullptr) return nullptr;
    const int resource = index < 0 ? kPluginIcon : FindTranslator(index & 0xFFFF)->IconResource;
    holder->Icon = LoadModuleIcon(resource);
    return holder;
}

bool IsExactly(const char* s, const char* expected) {
    return s != nullptr && std::strcmp(s, expected) == 0;
}

// ems_translate_file's body under rules: checks the records, runs the
// translation and lets no exception out. The text entry point runs it with
// TextRules::Text and its options, which may be null (bytes).
std::int32_t TranslateFileEntry(TranslatorInfo* info, DataFile* input, DataFile* output, ResultStatus* status,
                                TextRules rules, TextRulesOptions* options = nullptr) {
    if (options != nullptr) {
        options->NotValidUtf8 = 0;
        options->HeldCr = 0;
        options->FirstNul = -1;
    }
    if (info == nullptr || input == nullptr || output == nullptr || input->FileName == nullptr ||
        output->FileName == nullptr)
        return ResultFailed;
    try {
        ShowBusyCursor();
        DriverContext context{SettingsFile(ConfigDir()), PlatformDialogs(), &PlatformCodePages(), rules};
        if (options != nullptr) {
            if (options->Encoding == ColumnEncoding::Utf8) context.Encoding = TextEncoding::Utf8;
            context.MailRulesForCr = options->MailRulesForCr == 1;
        }
        TranslationReport report;
        const ResultCode result = TranslateFile(info->Id, input->FileName, output->FileName, *output, status, context,
                                                options != nullptr ? &report : nullptr);
        if (options != nullptr) {
            options->NotValidUtf8 = report.NotValidUtf8 ? 1 : 0;
            options->HeldCr = report.Facts.HeldCr ? 1 : 0;
            options->FirstNul = report.Facts.FirstNul;
        }
        if (result == ResultOk) ShowArrowCursor();
        return result;
    } catch (const std::bad_alloc&) {
        ReportFailure(status, kOutOfMemoryText, kOutOfMemoryCode);
        return ResultFailed;
    } catch (const std::length_error&) {
        // A size beyond what a container can hold: memory, as far as the host
        // is concerned (a 32-bit text of some hundreds of millions of lines).
        ReportFailure(status, kOutOfMemoryText, kOutOfMemoryCode);
        return ResultFailed;
    } catch (...) {
        return ResultFailed;
    }
}

#ifndef _WIN32
// tidewick_translate_fd's body: the call's out fields set whatever happens,
// its notes copied to the host's heap.
std::int32_t TranslateFdEntry(TranslatorInfo* info, TextCall* call, ResultStatus* status) {
    if (call == nullptr) return ResultFailed;
    TranslationReport report;
    report.RulesApplied = call->Rules == TextCallRules::Mail ? TextRules::Mail : TextRules::Text;
    std::int32_t result = ResultFailed;
    if (info != nullptr) {
        try {
            ShowBusyCursor();
            const DriverContext context = DescriptorContext(
                *call, DriverContext{SettingsFile(ConfigDir()), PlatformDialogs(), &PlatformCodePages()});
            DescriptorSource input(call->InputFd);
            DescriptorTarget output(call->OutputFd);
            DataFile record{};
            result = Translate(info->Id, input, output, &record, status, context, &report);
            FreeMimeInfo(record.Mime);
            if (result == ResultOk) ShowArrowCursor();
        } catch (const std::bad_alloc&) {
            ReportFailure(status, kOutOfMemoryText, kOutOfMemoryCode);
        } catch (const std::length_error&) {
            ReportFailure(status, kOutOfMemoryText, kOutOfMemoryCode);
        } catch (...) {
            // ResultFailed, with what the report holds so far.
        }
    }
    call->RulesApplied = static_cast<std::int32_t>(report.RulesApplied == TextRules::Mail ? TextCallRules::Mail
                                                                                          : TextCallRules::Text);
    call->HeldCr = report.Facts.HeldCr ? 1 : 0;
    call->FirstNul = report.Facts.FirstNul;
    call->NotValidUtf8 = report.NotValidUtf8 ? 1 : 0;
    call->InputError = report.InputError;
    call->OutputError = report.OutputError;
    call->Notes = report.Notes.empty() ? nullptr : HeapCopy(report.Notes.c_str());
    const Margins& chosen = report.DialogMargins;
    call->DialogAlign = report.DialogAlign ? AlignTypeValue(*report.DialogAlign) : 0;
    call->DialogOptions = report.DialogAlign ? MarginValues{chosen.Left, chosen.Right, chosen.Hanging, chosen.HangOn ? 1 : 0}
                                             : MarginValues{};
    return result;
}
#endif

}  // namespace
}  // namespace tidewick

using namespace tidewick;

extern "C" {

std::int32_t EMS_CALL ems_plugin_version(std::int16_t* version) {
    if (version == nullptr) return ResultFailed;
    *version = kInterfaceVersion;
    return ResultOk;
}

std::int32_t EMS_CALL ems_plugin_init(void*, void*, MailConfig* config, PluginInfo* info) {
    if (info == nullptr) return ResultOk;
    if (config == nullptr) return ResultFailed;
    try {
        std::string dir = config->ConfigDirectory != nullptr ? config->ConfigDirectory : "";
        info->TranslatorCount = kTranslatorCount;
        info->Description = HeapCopy(kPluginDescription);
        info->PluginId = kPluginId;
        ConfigDir().swap(dir);
        info->Icon = MakeIconHolder(-1);
        return ResultOk;
    } catch (...) {
        return ResultFailed;
    }
}

std::int32_t EMS_CALL ems_translator_info(void*, TranslatorInfo* info) {
    if (info == nullptr) return ResultOk;
    const TranslatorRow* row = FindTranslator(info->Id);
    if (row == nullptr) return ResultNoSuchTranslator;
    info->Type = kTranslatorType;
    info->Flags = kTranslatorFlags;
    info->Description = HeapCopy(row->Name);
    info->Icon = MakeIconHolder(info->Id);
    return ResultOk;
}

std::int32_t EMS_CALL ems_can_translate(void*, TranslatorInfo* info, DataFile* data, void*) {
    if (info == nullptr || data == nullptr) return ResultCannotTranslate;
    if (FindTranslator(info->Id) == nullptr) return ResultNoSuchTranslator;
    if ((data->Flags & kTranslatorFlags) == 0) return ResultCannotTranslate;
    const MimeInfo* mime = data->Mime;
    if (mime == nullptr || !IsExactly(mime->Type, kTextMimeType) || !IsExactly(mime->Subtype, kTextMimeSubtype))
        return ResultCannotTranslate;
    return ResultCanTranslate;
}

std::int32_t EMS_CALL ems_translate_file(void*, TranslatorInfo* info, DataFile* input, void*, DataFile* output,
                                         ResultStatus* status) {
    return TranslateFileEntry(info, input, output, status, TextRules::Mail);
}

std::int32_t EMS_CALL ems_plugin_config(void*, void*) {
    try {
        Dialogs* ui = PlatformDialogs();
        if (ui == nullptr) return ResultOk;
        OptionsDialog dialog;
        dialog.SettingsPath = SettingsFile(ConfigDir());
        dialog.OnTheFly = 0;
        ui->RunOptions(dialog);
    } catch (...) {
        // Whatever the user saved is already in the settings file.
    }
    return ResultOk;
}

std::int32_t EMS_CALL ems_plugin_finish(void*) { return ResultOk; }

std::int32_t EMS_CALL ems_free(void* block) {
    ModuleFree(block);
    return ResultOk;
}

#ifndef _WIN32
std::int32_t tidewick_translate_text_file(void*, TranslatorInfo* info, DataFile* input, void*, DataFile* output,
                                          ResultStatus* status, TextRulesOptions* options) {
    return TranslateFileEntry(info, input, output, status, TextRules::Text, options);
}

std::int32_t tidewick_translate_fd(TranslatorInfo* info, TextCall* call, ResultStatus* status) {
    return TranslateFdEntry(info, call, status);
}

void tidewick_console_answer(const ConsoleAnswer* answers, std::int32_t count) {
    try {
        AnswerConsoleForms(answers, count);
    } catch (...) {
        // An answer list that cannot be copied leaves none: the form ends at
        // the close request.
        DropConsoleAnswers();
    }
}
#endif

}  // extern "C"

// The definitions are the functions the host's pointer types call.
static_assert(std::is_same_v<decltype(&ems_plugin_version), EmsPluginVersion>);
static_assert(std::is_same_v<decltype(&ems_plugin_init), EmsPluginInit>);
static_assert(std::is_same_v<decltype(&ems_translator_info), EmsTranslatorInfo>);
static_assert(std::is_same_v<decltype(&ems_can_translate), EmsCanTranslate>);
static_assert(std::is_same_v<decltype(&ems_translate_file), EmsTranslateFile>);
static_assert(std::is_same_v<decltype(&ems_plugin_config), EmsPluginConfig>);
static_assert(std::is_same_v<decltype(&ems_plugin_finish), EmsPluginFinish>);
static_assert(std::is_same_v<decltype(&ems_free), EmsFree>);
#ifndef _WIN32
static_assert(std::is_same_v<decltype(&tidewick_translate_text_file), TextTranslateFile>);
static_assert(std::is_same_v<decltype(&tidewick_console_answer), ConsoleAnswerFunction>);
static_assert(std::is_same_v<decltype(&tidewick_translate_fd), TranslateFdFunction>);
#endif
