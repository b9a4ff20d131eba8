#include "bench/corpus.h"

namespace tidewick::bench {
namespace {

// splitmix64: fixed arithmetic, so every platform draws the same numbers.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // low..high inclusive.
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

private:
    std::uint64_t state_;
};

// Words of mail prose; a few carry code page 1252 letters above 0x7F.
const char* const kWords[] = {
    "the", "a", "and", "to", "of", "in", "for", "is", "on", "that", "with", "we", "you", "it", "this", "be",
    "are", "as", "at", "have", "from", "or", "will", "can", "not", "our", "your", "all", "if", "please",
    "thanks", "meeting", "tomorrow", "report", "attached", "release", "schedule", "review", "question",
    "notes", "team", "project", "deadline", "budget", "customer", "update", "draft", "version", "build",
    "server", "message", "reply", "forward", "Monday", "Friday", "morning", "afternoon", "about", "again",
    "soon", "later", "today", "week", "month", "changes", "issue", "fixed", "tested", "agreed", "proposal",
    "Regards,", "Hi", "Best,", "see", "below", "above", "points", "details", "quickly", "probably",
    "caf\xE9", "na\xEFve", "r\xE9sum\xE9", "Z\xFCrich", "fa\xE7" "ade", "\xA3" "20", "5\xB0" "C", "co-operate",
    "e-mail", "(see", "list)", "OK.", "yes,", "no.", "1.", "2.", "3.", "--", "http://example.org/a",
};
constexpr int kWordCount = static_cast<int>(sizeof kWords / sizeof kWords[0]);

// Words of mail prose in UTF-8, one language a paragraph, as correspondents
// write: German, Polish and French (most letters ASCII, some two bytes, a
// few combining accents) and Japanese (three bytes and two cells a
// character), with typographic quotes, dashes and signs between.
const char* const kGermanWords[] = {
    "der", "die", "und", "f\xC3\xBCr", "Gr\xC3\xBC\xC3\x9F" "e", "Stra\xC3\x9F" "e", "M\xC3\xBCller", "schon", "n\xC3\xA4" "chste",
    "Woche", "Bericht", "\xC3\xBC" "ber", "bitte", "danke", "Termin", "heute", "morgen", "wir", "haben", "den",
    "Entwurf", "gepr\xC3\xBC" "ft", "\xE2\x80\x9Eok\xE2\x80\x9C", "20\xE2\x82\xAC", "\xE2\x80\x93", "Gr\xC3\xB6\xC3\x9F" "e", "sp\xC3\xA4ter",
};
const char* const kPolishWords[] = {
    "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "g\xC4\x99\xC5\x9Bl\xC4\x85", "ja\xC5\xBA\xC5\x84", "dzi\xC4\x99kuj\xC4\x99", "spotkanie", "raport", "jutro",
    "prosz\xC4\x99", "w", "na", "i", "\xC5\xBC" "e", "si\xC4\x99", "jest", "projekt", "tydzie\xC5\x84", "pi\xC4\x85tek", "\xE2\x80\x94",
};
const char* const kFrenchWords[] = {
    "caf\xC3\xA9", "r\xC3\xA9sum\xC3\xA9", "na\xC3\xAF" "ve", "fa\xC3\xA7" "ade", "d\xC3\xA9j\xC3\xA0", "e\xCC\x81t\xC3\xA9", "la", "le", "et",
    "r\xC3\xA9union", "demain", "merci", "\xC3\xA0", "tr\xC3\xA8s", "bient\xC3\xB4t", "\xC2\xAB\xC2\xA0oui\xC2\xA0\xC2\xBB", "5\xC2\xB0" "C", "projet",
};
const char* const kJapaneseWords[] = {
    "\xE4\xBC\x9A\xE8\xAD\xB0", "\xE5\xA0\xB1\xE5\x91\x8A", "\xE6\x98\x8E\xE6\x97\xA5", "\xE3\x81\x8A\xE9\xA1\x98\xE3\x81\x84", "\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99",
    "\xE8\xB3\x87\xE6\x96\x99", "\xE7\xA2\xBA\xE8\xAA\x8D", "\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82", "\xE4\xBA\x88\xE5\xAE\x9A", "OK",
};

struct Vocabulary {
    const char* const* Words;
    int Count;
};
template <std::size_t N>
constexpr Vocabulary Words(const char* const (&words)[N]) { return {words, static_cast<int>(N)}; }
constexpr Vocabulary kMailWords = Words(kWords);
constexpr Vocabulary kUtf8Languages[] = {Words(kGermanWords), Words(kPolishWords), Words(kFrenchWords),
                                         Words(kJapaneseWords)};

void AppendWords(Random& r, std::string& line, std::size_t target, const Vocabulary& words = kMailWords) {
    bool first = true;
    while (line.size() < target) {
        if (!first) line += ' ';
        line += words.Words[r.Between(0, words.Count - 1)];
        first = false;
    }
}

// Paragraphs in words, or each in one of the UTF-8 languages when utf8.
void AppendProse(Random& r, std::string& out, std::size_t bytes, bool utf8 = false) {
    std::string line;
    while (out.size() < bytes) {
        const Vocabulary& words = utf8 ? kUtf8Languages[r.Between(0, 3)] : kMailWords;
        const int kind = r.Between(1, 100);
        const int lines = kind <= 70 ? r.Between(2, 8) : r.Between(1, 5);
        for (int i = 0; i < lines; ++i) {
            line.clear();
            if (kind > 70 && kind <= 85) {
                line = r.Chance(20) ? "> > " : "> ";  // quoted reply
            } else if (kind > 85) {
                line = r.Chance(50) ? "\t" : std::string(static_cast<std::size_t>(r.Between(2, 8)), ' ');
            }
            AppendWords(r, line, static_cast<std::size_t>(r.Between(40, 80)), words);
            if (kind <= 70 && i + 1 < lines && r.Chance(40)) line += ' ';  // soft-wrapped
            if (r.Chance(8)) line.append(static_cast<std::size_t>(r.Between(1, 3)), r.Chance(80) ? ' ' : '\t');
            out += line;
            out += "\r\n";
        }
        out += "\r\n";
    }
}

void AppendOneLine(Random& r, std::string& out, std::size_t bytes) {
    while (out.size() < bytes) {
        if (!out.empty()) out += ' ';
        out += kWords[r.Between(0, kWordCount - 1)];
    }
}

void AppendShortLines(Random& r, std::string& out, std::size_t bytes) {
    std::string line;
    while (out.size() < bytes) {
        line.clear();
        const int length = r.Between(0, 12);
        while (static_cast<int>(line.size()) < length) {
            const int c = r.Between(0, 36);
            line += c == 36 ? ' ' : c < 10 ? static_cast<char>('0' + c) : static_cast<char>('a' + c - 10);
        }
        out += line;
        out += "\r\n";
    }
}

}  // namespace

bool ParseCorpusKind(std::string_view name, CorpusKind& kind) {
    if (name == "prose") kind = CorpusKind::Prose;
    else if (name == "line") kind = CorpusKind::OneLine;
    else if (name == "short") kind = CorpusKind::ShortLines;
    else if (name == "utf8") kind = CorpusKind::Utf8Prose;
    else return false;
    return true;
}

std::string MakeCorpus(CorpusKind kind, std::size_t bytes, std::uint64_t seed) {
    Random r(seed);
    std::string out;
    out.reserve(bytes + 256);
    switch (kind) {
        case CorpusKind::Prose: AppendProse(r, out, bytes); break;
        case CorpusKind::OneLine: AppendOneLine(r, out, bytes); break;
        case CorpusKind::ShortLines: AppendShortLines(r, out, bytes); break;
        case CorpusKind::Utf8Prose: AppendProse(r, out, bytes, true); break;
    }
    return out;
}

}  // namespace tidewick::bench
