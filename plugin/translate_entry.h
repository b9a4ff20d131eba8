// The body that the translating entry points share.
#pragma once

#include <cstdint>

#include "interface/ems_exports.h"
#include "plugin/records.h"
#include "interface/text_rules.h"

namespace tidewick {

// ems_translate_file's body under rules: checks the records, runs the
// translation and lets no exception out. The native module's Unix entry
// point runs it with TextRules::Unix and its options, which may be null
// (bytes) and whose NotValidUtf8 it sets.
std::int32_t TranslateFileEntry(TranslatorInfo* info, DataFile* input, DataFile* output, ResultStatus* status,
                                TextRules rules, UnixTextOptions* options = nullptr);

}  // namespace tidewick
