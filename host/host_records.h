// The records the host hands the module, each field set by the interface's
// names, and the freeing of the blocks the module hands back in them.
// PluginHost makes its calls with these; so do the tests whose point is not
// the records themselves.
#pragma once

#include <cstdint>

#include "host/plugin_module.h"
#include "interface/ems_records.h"

namespace tidewick::host {

// ems_plugin_init's MailConfig, configDir as the configuration directory
// (which must outlive the record); the host's fields zero.
MailConfig ConfigRecord(const char* configDir);

// A TranslatorInfo as the host asks with: the id alone.
TranslatorInfo TranslatorRecord(std::int32_t id);

// The records of one translation as the mail program fills them: the
// translator's id, an input file of plain text (flags kTranslatorFlags, MIME
// type kTextMimeType/kTextMimeSubtype, strings the module only reads), an
// output file, an empty status. The names must outlive the records, which
// point into each other and so stay where they are made.
struct TranslationRecords {
    TranslationRecords(std::int32_t id, const char* input, const char* output);
    TranslationRecords(const TranslationRecords&) = delete;
    TranslationRecords& operator=(const TranslationRecords&) = delete;

    TranslatorInfo Info{};
    MimeInfo InputMime{};
    DataFile Input{};
    DataFile Output{};
    ResultStatus Status{};
};

// Frees through the module a MimeInfo it handed over, with its strings;
// null does nothing.
void FreeMime(const PluginModule& module, MimeInfo* mime);

// Frees through the module the blocks a call handed over in a record, and
// nulls their fields: PluginInfo's description and icon, TranslatorInfo's
// description and icon, a translation's output MimeInfo and error text.
void FreeHandedOver(const PluginModule& module, PluginInfo& info);
void FreeHandedOver(const PluginModule& module, TranslatorInfo& info);
void FreeHandedOver(const PluginModule& module, TranslationRecords& records);

}  // namespace tidewick::host
