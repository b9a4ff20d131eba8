/*
 * Implements the host's platform layer over POSIX calls: signal dispositions for the standard
 * streams, strerror texts, XDG configuration paths, a locale probe through setlocale and
 * nl_langinfo, and dlopen-based loading of the module. It also defines ModuleFileName and
 * ProgramDirectory, finding the program's directory through /proc/self/exe. None of the functions
 * keeps state between calls, and LocaleIsUtf8 puts back the LC_CTYPE setting it found.
 */
#include "host/platform.h"
#include "host/plugin_module.h"

#include <dlfcn.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <cstring>

namespace tidewick::host {

void PrepareStandardStreams() {
    // With SIGPIPE ignored, a write to a pipe whose reader has gone fails with EPIPE, which
    // WriteErrno then reports, instead of the signal ending the process; POSIX streams have no
    // text mode to turn off.
    std::signal(SIGPIPE, SIG_IGN);
    // A write past a file-size limit then fails with EFBIG, reported and
    // cleaned up like any other, instead of ending the program unseen.
    std::signal(SIGXFSZ, SIG_IGN);
}

// POSIX writes already set EPIPE for a gone reader, so errno is returned as the failed write left
// it; it must be read before any other call can change it.
int WriteErrno() { return errno; }

std::string SystemMessage(unsigned long code) { return std::strerror(static_cast<int>(code)); }

std::string DefaultConfigDir() {
    // An XDG_CONFIG_HOME that is set but empty counts as unset; XDG_CONFIG_HOME=/x gives
    // /x/tidewick.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/tidewick";
    const char* home = std::getenv("HOME");
    // Without HOME the path is relative to the working directory: ./.config/tidewick.
    return std::string(home != nullptr ? home : ".") + "/.config/tidewick";
}

const char* ConfigDirHelp() {
    return "The configuration directory defaults to $XDG_CONFIG_HOME/tidewick, or\n"
           "~/.config/tidewick.\n";
}

const char* LineEndHelp() {
    return "Every input gets the text rules: LF and CR LF both end a line (a text may\n"
           "mix them), and every line end of the result is written as the input's first\n"
           "(LF when it has none); a lone CR is a byte of its line. Paragraphs stay\n"
           "apart, lines join with a space, no word is cut; lists, indented code,\n"
           "quotes as written, a closing and a signature (from a line '--' or '-- ')\n"
           "are kept; tabs stop every N columns as with expand, blank lines get no\n"
           "indent or bullet, and the last line end ends the last line. With\n"
           "--mail-rules (older name --crlf) it gets the mail program's rules instead,\n"
           "as its module applies them to CR LF text, and the result keeps CR LF.\n"
           "\n"
           "Under the text rules in a UTF-8 locale (LC_ALL, LC_CTYPE, LANG), or with\n"
           "--encoding=utf-8, columns are display cells: East Asian wide characters\n"
           "count two, combining marks and format characters none, everything else\n"
           "one, and no line breaks inside a character. A byte that is not valid UTF-8\n"
           "counts one and is kept (a warning says so). Insert Bullets writes U+2022,\n"
           "OEM to ANSI turns code page 437 into UTF-8, and ANSI to OEM UTF-8 into\n"
           "code page 437 ('?' where 437 has no fit). --encoding=bytes, another\n"
           "locale and --mail-rules count bytes.\n";
}

const char* DisplayWayOut() { return nullptr; }

const char* NoOneToAskReason() { return "no terminal to ask on"; }

bool LocaleIsUtf8() {
    // The C locale, which a program starts in, says ANSI_X3.4-1968 whatever
    // the environment holds: the user's own takes a setlocale, undone after
    // reading, so that nothing else in the host changes with it.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because the string setlocale returns may be overwritten by the next setlocale call.
    const std::string saved = current != nullptr ? current : "C";
    bool utf8 = false;
    // An empty name takes the locale from the environment, LC_ALL first, then LC_CTYPE, then LANG;
    // when that fails, utf8 stays false and only the restore below runs.
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        // Only the exact text UTF-8 matches; a null or any other codeset gives false.
        utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

void* OpenLibrary(const std::string& path, std::string& error) {
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with
    // dlerror's text rather than at a later call; RTLD_LOCAL keeps the library's symbols out of
    // lookups for libraries loaded later.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) error = dlerror();
    return library;
}

void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

std::string LibraryFileVersion(const std::string& path) {
    // realpath follows every link, so a libtidewick.so link to libtidewick.so.1.1.0 yields the
    // versioned name; a path that does not resolve gives empty.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return "";
    const std::string file(real);
    std::free(real);
    // The last .so. counts only when no slash follows it, so it lies in the file name:
    // /lib/libtidewick.so.1.1.0 gives 1.1.0, while /opt/x.so.2/libtidewick.so gives empty.
    const std::size_t at = file.rfind(".so.");
    return at != std::string::npos && file.find('/', at) == std::string::npos ? file.substr(at + 4) : "";
}

}  // namespace tidewick::host

namespace tidewick {

const char* ModuleFileName() { return "libtidewick.so"; }

std::string ProgramDirectory() {
    char path[PATH_MAX];
    // readlink adds no terminating null and returns -1 on failure, so the length n bounds the
    // string; a failure leaves it empty, which gives ./ below.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    const std::string full(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t cut = full.rfind('/');
    // Keeps the trailing slash: /usr/bin/tidewick gives /usr/bin/.
    return cut == std::string::npos ? "./" : full.substr(0, cut + 1);
}

}  // namespace tidewick
