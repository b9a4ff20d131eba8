/*
 * Turns what the user typed into a translator or a suggestion. ShortName puts names into one form,
 * MatchTranslator compares the text of ids exactly and names in their short form, and Nearest
 * first looks for a typo by edit distance, then for a single candidate that holds the typed words.
 */
#include "host/names.h"

#include <algorithm>
#include <cctype>

namespace tidewick::host {

std::string ShortName(std::string_view name) {
    std::string out;
    bool gap = false;
    for (unsigned char c : name) {
        // A gap is remembered only once some output exists, and a hyphen is written only before
        // the next letter or digit, so "..Ab  c." gives "ab-c".
        if (!std::isalnum(c)) {
            gap = !out.empty();
            continue;
        }
        if (gap) out += '-';
        gap = false;
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

std::optional<Translator> MatchTranslator(const std::vector<Translator>& list, std::string_view wanted) {
    const std::string shortWanted = ShortName(wanted);
    for (const Translator& t : list) {
        // The first match in list order wins; "07" does not match id 7, and a wanted name with no
        // letters or digits matches no name.
        if (std::to_string(t.Id) == wanted) return t;
        if (!shortWanted.empty() && ShortName(t.Name) == shortWanted) return t;
    }
    return std::nullopt;
}

namespace {

// Insertions, deletions, substitutions and swaps of neighbours, one each.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i bytes of a and the first j bytes of b.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Swapped neighbours cost one edit: "lsit" against "list" comes to 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

bool HoldsWords(std::string_view candidate, std::string_view words) {
    if (words.empty()) return false;
    // Searching again from at+1 also checks overlapping occurrences; "lign" is not found in
    // "left-align", but "align" is.
    for (std::size_t at = candidate.find(words); at != std::string_view::npos; at = candidate.find(words, at + 1)) {
        const std::size_t end = at + words.size();
        if ((at == 0 || candidate[at - 1] == '-') && (end == candidate.size() || candidate[end] == '-')) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> Nearest(const std::vector<std::string>& candidates, std::string_view wanted) {
    std::optional<std::string> best;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        const std::size_t d = EditDistance(c, wanted);
        // For "list" (4 bytes), one edit passes (3 <= 4) and two fail (6 > 4); a short name counts
        // as 3 bytes, so "run" still allows one edit. On a tie the earlier candidate stays.
        if (d == 0 || d * 3 > std::max<std::size_t>(c.size(), 3)) continue;  // not a typo of c
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    if (best) return best;
    for (const std::string& c : candidates) {
        if (c == wanted || !HoldsWords(c, wanted)) continue;
        if (best) return std::nullopt;  // more than one: no guess
        best = c;
    }
    return best;
}

}  // namespace tidewick::host
