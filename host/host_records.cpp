/*
 * Builds the records the host passes into the module, and frees through the module's own Free the
 * blocks the module hands back in them. ConfigRecord and TranslatorRecord value-initialise a
 * record and set one field. TranslationRecords links its input DataFile to its own MimeInfo.
 */
#include "host/host_records.h"

#include "interface/catalogue.h"

namespace tidewick::host {

MailConfig ConfigRecord(const char* configDir) {
    MailConfig config{};
    config.ConfigDirectory = configDir;
    return config;
}

TranslatorInfo TranslatorRecord(std::int32_t id) {
    TranslatorInfo info{};
    info.Id = id;
    return info;
}

TranslationRecords::TranslationRecords(std::int32_t id, const char* input, const char* output)
    : Info(TranslatorRecord(id)) {
    InputMime.Size = sizeof(MimeInfo);
    // The module never writes through them; the record's fields are not const
    // only because the module's own records hand strings over.
    InputMime.Type = const_cast<char*>(kTextMimeType);
    InputMime.Subtype = const_cast<char*>(kTextMimeSubtype);
    Input.Flags = kTranslatorFlags;
    Input.Mime = &InputMime;
    Input.FileName = input;
    Output.FileName = output;
}

void FreeMime(const PluginModule& module, MimeInfo* mime) {
    if (mime == nullptr) return;
    // The strings go before the MimeInfo itself, since its fields cannot be read once the block is
    // freed.
    module.Free(mime->Version);
    module.Free(mime->Type);
    module.Free(mime->Subtype);
    module.Free(mime);
}

void FreeHandedOver(const PluginModule& module, PluginInfo& info) {
    module.Free(info.Description);
    module.Free(info.Icon);
    info.Description = nullptr;
    info.Icon = nullptr;
}

void FreeHandedOver(const PluginModule& module, TranslatorInfo& info) {
    module.Free(info.Description);
    module.Free(info.Icon);
    info.Description = nullptr;
    info.Icon = nullptr;
}

void FreeHandedOver(const PluginModule& module, TranslationRecords& records) {
    FreeMime(module, records.Output.Mime);
    module.Free(records.Status.ErrorText);
    // Nulled after freeing so the record no longer points at blocks the module has released.
    records.Output.Mime = nullptr;
    records.Status.ErrorText = nullptr;
}

}  // namespace tidewick::host
