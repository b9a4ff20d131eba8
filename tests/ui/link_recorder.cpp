// Stands in for the web browser that the About dialog's link starts: writes
// its parameters, one per line, to the file named by TIDEWICK_LINK_RECORD.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    char file[MAX_PATH] = {};
    if (GetEnvironmentVariableA("TIDEWICK_LINK_RECORD", file, MAX_PATH) == 0) return 2;
    // Written under another name first, so the test never sees half a file.
    const std::string partial = std::string(file) + ".partial";
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return MoveFileA(partial.c_str(), file) ? 0 : 1;
}
