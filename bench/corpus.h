// Deterministic test texts for the benchmarks and the comparison script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tidewick::bench {

enum class CorpusKind {
    Prose,       // e-mail-like paragraphs of 40-80 byte lines, CR LF
    OneLine,     // words and spaces with no line break at all
    ShortLines,  // lines of 0-12 bytes, CR LF
    Utf8Prose,   // Prose in UTF-8, each paragraph German, Polish, French or Japanese, CR LF
    Cjk,         // Japanese and Chinese paragraphs without spaces, hard-wrapped at 40-78 cells, CR LF
};

// Parses "prose", "line", "short", "utf8" or "cjk"; false for anything else.
bool ParseCorpusKind(std::string_view name, CorpusKind& kind);

// About `bytes` bytes (a line or word more at most) of the kind, the same
// for the same seed on every platform.
std::string MakeCorpus(CorpusKind kind, std::size_t bytes, std::uint64_t seed);

}  // namespace tidewick::bench
