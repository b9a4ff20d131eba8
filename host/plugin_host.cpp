#include "host/plugin_host.h"

namespace tidewick::host {

PluginHost::PluginHost(std::unique_ptr<PluginModule> module, const std::string& configDir)
    : module_(std::move(module)) {
    MailConfig config{0, 0, configDir.c_str()};
    PluginInfo info{};
    module_->PluginInit(nullptr, nullptr, &config, &info);
    count_ = info.TranslatorCount;
    module_->Free(info.Description);
    module_->Free(info.Icon);
}

std::int16_t PluginHost::InterfaceVersion() const {
    std::int16_t version = 0;
    module_->PluginVersion(&version);
    return version;
}

std::vector<Translator> PluginHost::Translators() const {
    std::vector<Translator> list;
    for (std::int32_t id = 1; id <= count_; ++id) {
        TranslatorInfo info{};
        info.Id = id;
        if (module_->TranslatorInfo(nullptr, &info) != ResultOk) continue;
        list.push_back({id, info.Description != nullptr ? info.Description : ""});
        module_->Free(info.Description);
        module_->Free(info.Icon);
    }
    return list;
}

std::int32_t PluginHost::Translate(std::int32_t id, const std::string& input, const std::string& output,
                                   const DialogScript* script, std::string& error, TextRules rules,
                                   UnixTextOptions* unixOptions) {
    TranslatorInfo info{};
    info.Id = id;
    MimeInfo plain{};
    plain.Size = sizeof(MimeInfo);
    plain.Type = const_cast<char*>("text");
    plain.Subtype = const_cast<char*>("plain");
    DataFile in{};
    in.Flags = 4;
    in.Mime = &plain;
    in.FileName = input.c_str();
    const std::int32_t can = module_->CanTranslate(nullptr, &info, &in, nullptr);
    if (can != ResultCanTranslate) {
        error = "the translator does not take plain text (result " + std::to_string(can) + ")";
        return can == ResultNoSuchTranslator ? can : ResultFailed;
    }
    DataFile out{};
    out.FileName = output.c_str();
    ResultStatus status{};
    std::int32_t result = ResultFailed;
    const bool unix = rules == TextRules::Unix;
    if (unix && module_->TranslateUnixFile == nullptr) {
        error = "the module has no Unix rules";
        return ResultFailed;
    }
    const auto translate = [&] {
        result = unix ? module_->TranslateUnixFile(nullptr, &info, &in, nullptr, &out, &status, unixOptions)
                      : module_->TranslateFile(nullptr, &info, &in, nullptr, &out, &status);
    };
    if (script != nullptr)
        RunAnswered(*module_, *script, translate);
    else
        translate();
    if (status.ErrorText != nullptr) {
        error = std::string(status.ErrorText) + " (" + std::to_string(status.ErrorCode) + ")";
        module_->Free(status.ErrorText);
    }
    if (out.Mime != nullptr) {
        module_->Free(out.Mime->Version);
        module_->Free(out.Mime->Type);
        module_->Free(out.Mime->Subtype);
        module_->Free(out.Mime);
    }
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
