/*
 * Drives a loaded module the way the mail program does: the constructor runs its init entry with a
 * configuration record and keeps the translator count, Translators asks each id from 1 to that
 * count for its description, and both translate calls pass CanTranslate before the translation
 * itself. Records the module fills are copied from and then released through FreeHandedOver. A
 * DialogScript, when given, answers the dialogs shown during translation or configuration through
 * RunAnswered.
 */
#include "host/plugin_host.h"

#include "host/host_records.h"

namespace tidewick::host {

PluginHost::PluginHost(std::unique_ptr<PluginModule> module, const std::string& configDir)
    : module_(std::move(module)) {
    MailConfig config = ConfigRecord(configDir.c_str());
    PluginInfo info{};
    module_->PluginInit(nullptr, nullptr, &config, &info);
    count_ = info.TranslatorCount;
    // Only the translator count is kept; everything else init handed back in info is released
    // here.
    FreeHandedOver(*module_, info);
}

std::int16_t PluginHost::InterfaceVersion() const {
    std::int16_t version = 0;
    module_->PluginVersion(&version);
    return version;
}

std::vector<Translator> PluginHost::Translators() const {
    std::vector<Translator> list;
    // Ids run from 1, not 0; an id whose info call fails is left out, so the list can be shorter
    // than count_ and skip ids.
    for (std::int32_t id = 1; id <= count_; ++id) {
        TranslatorInfo info = TranslatorRecord(id);
        if (module_->TranslatorInfo(nullptr, &info) != ResultOk) continue;
        // The description is copied into a std::string before FreeHandedOver releases the module's
        // record; a null description becomes empty.
        list.push_back({id, info.Description != nullptr ? info.Description : ""});
        FreeHandedOver(*module_, info);
    }
    return list;
}

namespace {

// ems_can_translate, then translate() as script answers its dialog; the
// module's result code, error its error text and code.
template <typename Call>
std::int32_t Run(PluginModule& module, TranslationRecords& records, const DialogScript* script,
                 std::string& error, Call translate) {
    const std::int32_t can = module.CanTranslate(nullptr, &records.Info, &records.Input, nullptr);
    // Any answer but ResultCanTranslate stops before translating; ResultNoSuchTranslator passes
    // through so a caller can tell an unknown id, and every other answer becomes ResultFailed.
    if (can != ResultCanTranslate) {
        error = "the translator does not take plain text (result " + std::to_string(can) + ")";
        return can == ResultNoSuchTranslator ? can : ResultFailed;
    }
    // Stays ResultFailed if the translate call never runs.
    std::int32_t result = ResultFailed;
    const auto call = [&] { result = translate(); };
    if (script != nullptr)
        RunAnswered(module, *script, call);
    else
        call();
    // The error text is copied into error before the records holding it are released.
    if (records.Status.ErrorText != nullptr)
        error = std::string(records.Status.ErrorText) + " (" + std::to_string(records.Status.ErrorCode) + ")";
    FreeHandedOver(module, records);
    return result;
}

}  // namespace

std::int32_t PluginHost::Translate(std::int32_t id, const std::string& input, const std::string& output,
                                   const DialogScript* script, std::string& error) {
    TranslationRecords records(id, input.c_str(), output.c_str());
    return Run(*module_, records, script, error, [&] {
        return module_->TranslateFile(nullptr, &records.Info, &records.Input, nullptr, &records.Output,
                                      &records.Status);
    });
}

std::int32_t PluginHost::TranslateFd(std::int32_t id, const std::string& inputName, TextCall& call,
                                     std::string& notes, const DialogScript* script, std::string& error) {
    // Cleared first so that the early return below leaves no stale notes; a null call.Notes
    // afterwards means the module gave none.
    notes.clear();
    call.Notes = nullptr;
    if (module_->TranslateFd == nullptr) {
        error = "the module takes files alone";
        return ResultFailed;
    }
    TranslationRecords records(id, inputName.c_str(), "");
    const std::int32_t result =
        Run(*module_, records, script, error, [&] { return module_->TranslateFd(&records.Info, &call, &records.Status); });
    // Notes are copied out, handed to the module's Free, and the pointer cleared so call holds
    // nothing already freed.
    if (call.Notes != nullptr) notes = call.Notes;
    module_->Free(call.Notes);
    call.Notes = nullptr;
    return result;
}

void PluginHost::Configure(const DialogScript* script) {
    const auto configure = [&] { module_->PluginConfig(nullptr, nullptr); };
    if (script != nullptr)
        RunAnswered(*module_, *script, configure);
    else
        configure();
}

}  // namespace tidewick::host
