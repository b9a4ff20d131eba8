// Finding what the user named: translators by id, name or short name, and a
// suggestion for a near miss.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidewick::host {

// The name in lower case with every run of other characters as one hyphen,
// none at either end.
//   ShortName("Reformat Paragraph...") == "reformat-paragraph"
//   ShortName("Left-Align") == ShortName("left align") == "left-align"
std::string ShortName(std::string_view name);

struct Translator {
    std::int32_t Id;
    std::string Name;
};

// The translator whose id is wanted, or whose name matches wanted in its
// short form (so case, spaces, hyphens and the trailing dots do not matter).
std::optional<Translator> MatchTranslator(const std::vector<Translator>& list, std::string_view wanted);

// The candidate closest to wanted when it is close enough to be a typo: at
// most one edit (a byte added, dropped or changed, or two neighbours
// swapped) for every three bytes of the candidate, and not wanted itself.
// Failing that, the only candidate that holds wanted as whole words between
// hyphens: a name half remembered.
//   Nearest({"list", "run"}, "lsit") == "list"    Nearest({"list"}, "xyz") == nullopt
//   Nearest({"trim-trailing-spaces", "left-align"}, "trim") == "trim-trailing-spaces"
//   Nearest({"left-align", "right-align"}, "align") == nullopt
std::optional<std::string> Nearest(const std::vector<std::string>& candidates, std::string_view wanted);

}  // namespace tidewick::host
