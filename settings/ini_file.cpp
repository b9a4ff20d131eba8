#include "settings/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "settings/new_file.h"
#include "transforms/text.h"

namespace tidewick {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The profile functions' blanks: C's white space and ^Z, the DOS end of file,
// which the settings' number conversion does not skip.
bool IsProfileBlank(char c) { return IsAsciiWhitespace(c) || c == '\x1A'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsProfileBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsProfileBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Names and values are C strings to the profile functions.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

struct Key {
    std::string Name;
    std::optional<std::string> Value;  // none: a line without "="
};

struct Section {
    std::string Name;  // empty: the lines before the first header, or under "[]"
    std::vector<Key> Keys;
};

struct Document {
    bool Utf8Bom = false;
    std::vector<Section> Sections;  // the first one is the nameless top of the text
};

Document Parse(std::string_view text) {
    Document doc;
    if (StartsWith(text, kUtf8Bom)) {
        doc.Utf8Bom = true;
        text.remove_prefix(kUtf8Bom.size());
    }
    doc.Sections.emplace_back();
    bool lastNameEmpty = false;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) continue;

        const std::size_t close = line.rfind(']');
        if (line.front() == '[' && close != std::string_view::npos) {
            doc.Sections.push_back({std::string(UpToNul(Trim(line.substr(1, close - 1)))), {}});
            lastNameEmpty = false;
            continue;
        }

        std::string_view name = line;
        std::optional<std::string_view> value;
        if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            name = TrimRight(line.substr(0, eq));
            value = TrimLeft(line.substr(eq + 1));
        }
        // The profile functions keep one of a run of keys with empty names.
        if (name.empty() && lastNameEmpty) continue;
        Key key{std::string(UpToNul(name)), std::nullopt};
        if (value) key.Value = std::string(UpToNul(*value));
        lastNameEmpty = key.Name.empty();
        doc.Sections.back().Keys.push_back(std::move(key));
    }
    return doc;
}

bool IsUtf16(std::string_view text) { return StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF"); }

std::string Serialize(const Document& doc) {
    std::string out;
    if (doc.Utf8Bom) out += kUtf8Bom;
    for (const Section& section : doc.Sections) {
        if (!section.Name.empty()) {
            out += '[';
            out += section.Name;
            out += "]\r\n";
        }
        for (const Key& key : section.Keys) {
            out += key.Name;
            if (key.Value) {
                out += '=';
                out += *key.Value;
            }
            out += "\r\n";
        }
    }
    // A text that opens with the bytes of a byte-order mark it did not have
    // (a first key named so, once its blanks are dropped) would read
    // otherwise: as UTF-16 never again, as UTF-8 with that key gone and a
    // header after it taking its place. A blank line first reads the same.
    if (IsUtf16(out) || (!doc.Utf8Bom && StartsWith(out, kUtf8Bom))) out.insert(0, "\r\n");
    return out;
}

// Only the first section of a name is searched, as the profile functions do;
// for the empty name that is the top of the text.
Section* FindSection(Document& doc, std::string_view name) {
    name = Trim(name);
    for (Section& section : doc.Sections) {
        if (SameName(section.Name, name)) return &section;
    }
    return nullptr;
}

Key* FindKey(Section& section, std::string_view name) {
    name = Trim(name);
    for (Key& key : section.Keys) {
        if (SameName(key.Name, name)) return &key;
    }
    return nullptr;
}

// A value as it lands in the caller's 255-byte buffer. A closing quote cut
// off by the buffer still costs the last byte that did fit.
std::string CopyEntry(std::string_view value) {
    bool quoted = false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);
    }
    std::string out(value.substr(0, kIniValueMax));
    if (quoted && value.size() <= kIniValueMax + 1) out.pop_back();
    return out;
}

enum class ReadOutcome { Read, Missing, Failed };

// The whole file as bytes. Only a regular file is read: a directory or a
// device is no settings file, and must never be replaced by one. Nor is a
// file beyond kIniFileMax, which is read as unreadable and left alone.
// reason says why a file was not read.
ReadOutcome ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
    bytes.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return ReadOutcome::Missing;
    if (ec) {
        reason = ec.message();
        return ReadOutcome::Failed;
    }
    if (status.type() != fs::file_type::regular) {
        reason = "not a regular file";
        return ReadOutcome::Failed;
    }

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::generic_category().message(errno);
        return ReadOutcome::Failed;
    }
    char chunk[4096];
    std::size_t n;
    bool tooLarge = false;
    while (!tooLarge && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, n);
        tooLarge = bytes.size() > kIniFileMax;
    }
    const bool failed = tooLarge || std::ferror(file) != 0;
    if (failed) reason = tooLarge ? "larger than 1 MiB" : "a read error";
    std::fclose(file);
    if (failed) bytes.clear();
    return failed ? ReadOutcome::Failed : ReadOutcome::Read;
}
static_assert(kIniFileMax == 1024 * 1024, "the reason above names the limit");

// The profile functions write a file in place, so one that cannot be opened
// for writing (a read-only file) is not changed.
bool WritableInPlace(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The name that path leads to through its links, existing or not: a file
// written there is the one the link names, and the link stays. Nothing for a
// loop of links.
std::optional<std::string> FinalName(const std::string& path) {
    fs::path name = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(name, ec))) return name.string();
        const fs::path next = fs::read_symlink(name, ec);
        if (ec) return std::nullopt;
        name = next.is_absolute() ? next : name.parent_path() / next;
    }
    return std::nullopt;
}

// bytes over the start of the existing file, which is then cut to their
// length: how the profile functions write, for a directory that takes no
// new file.
bool WriteInPlace(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    std::error_code ec;
    if (written && flushed) fs::resize_file(path, bytes.size(), ec);
    const bool closed = std::fclose(file) == 0;
    return written && flushed && !ec && closed;
}

IniSaveHook saveHook = nullptr;

void Reached(IniSaveStage stage) {
    if (saveHook) saveHook(stage);
}

// The read-modify-write of the keys, with the lock held where it could be had.
bool SaveLocked(std::string_view section, const std::vector<IniKeyValue>& values, const std::string& path) {
    const std::optional<std::string> target = FinalName(path);
    if (!target) return false;
    std::string text;
    std::string reason;
    const ReadOutcome read = ReadWholeFile(*target, text, reason);
    Reached(IniSaveStage::Read);
    if (read == ReadOutcome::Failed || IsUtf16(text)) return false;
    const bool exists = read == ReadOutcome::Read;
    if (exists && !WritableInPlace(*target)) return false;
    // Each key set on the text the one before it left, as saves one after
    // the other would leave it.
    std::optional<std::string> changed;
    for (const IniKeyValue& kv : values) {
        if (std::optional<std::string> next = IniSetString(changed ? *changed : text, section, kv.Key, kv.Value))
            changed = std::move(next);
    }
    if (!changed) return true;

    NewFileBeside file(*target);
    if (!file.Created()) return exists && file.DirectoryRefused() && WriteInPlace(*target, *changed);
    if (!file.Write(*changed) || (exists && !file.TakeOwnerAndModeOf(*target))) return false;
    Reached(IniSaveStage::Written);
    return file.Replace();
}

}  // namespace

std::string IniGetString(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view defaultText) {
    Document doc = Parse(text);
    if (Section* s = FindSection(doc, UpToNul(section))) {
        if (const Key* k = FindKey(*s, UpToNul(key)); k && k->Value) return CopyEntry(*k->Value);
    }
    std::string_view fallback = UpToNul(defaultText);
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return CopyEntry(fallback);
}

bool IniWriteAccepted(std::string_view section, std::string_view key, std::string_view value) {
    for (const std::string_view s : {section, key, value}) {
        if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    }
    const std::string_view name = Trim(key);
    return !Trim(section).empty() && !name.empty() && name.find('=') == std::string_view::npos &&
           name.front() != '[';
}

std::optional<std::string> IniSetString(std::string_view text, std::string_view section,
                                        std::string_view key, std::string_view value) {
    Document doc = Parse(text);
    value = TrimLeft(value);
    Section* s = FindSection(doc, section);
    if (!s) {
        // A new name keeps any blanks after it, as the profile functions keep them.
        doc.Sections.push_back({std::string(TrimLeft(section)), {}});
        s = &doc.Sections.back();
    }
    Key* k = FindKey(*s, key);
    if (!k) {
        s->Keys.push_back({std::string(TrimLeft(key)), std::nullopt});
        k = &s->Keys.back();
    } else if (k->Value && *k->Value == value) {
        return std::nullopt;
    }
    k->Value = std::string(value);
    return Serialize(doc);
}

std::string IniReadString(std::string_view section, std::string_view key,
                          std::string_view defaultText, const std::string& path) {
    std::string text;
    std::string reason;
    if (ReadWholeFile(path, text, reason) != ReadOutcome::Read || IsUtf16(text)) text.clear();
    return IniGetString(text, section, key, defaultText);
}

std::string IniUnreadReason(const std::string& path) {
    std::string text;
    std::string reason;
    if (ReadWholeFile(path, text, reason) == ReadOutcome::Read && IsUtf16(text)) reason = "in UTF-16";
    return reason;
}

bool IniWriteStrings(std::string_view section, const std::vector<IniKeyValue>& values, const std::string& path,
                     std::string* lockProblem, std::chrono::milliseconds lockWait) {
    for (const IniKeyValue& kv : values) {
        if (!IniWriteAccepted(section, kv.Key, kv.Value)) return false;
    }
    const SaveLock lock(path + ".lock", lockWait);
    if (lockProblem) *lockProblem = lock.Problem();
    bool stored = false;
    RunWithSignalsHeld([&] { stored = SaveLocked(section, values, path); });
    return stored;
}

bool IniWriteString(std::string_view section, std::string_view key, std::string_view value,
                    const std::string& path, std::string* lockProblem, std::chrono::milliseconds lockWait) {
    return IniWriteStrings(section, {{std::string(key), std::string(value)}}, path, lockProblem, lockWait);
}

void SetIniSaveHook(IniSaveHook hook) { saveHook = hook; }

}  // namespace tidewick
