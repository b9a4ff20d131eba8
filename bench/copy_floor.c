/* copy-floor INPUT OUTPUT [BYTES]: the least a translation must do. The
 * whole input is read into memory, touching every byte, and written out
 * again; unlike cp, nothing is copied inside the kernel. With BYTES, that
 * many bytes are written (the input over and over): the least a translation
 * whose result is larger than its input must do. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        fputs("usage: copy-floor INPUT OUTPUT [BYTES]\n", stderr);
        return 64;
    }
    int in = open(argv[1], O_RDONLY);
    struct stat info;
    if (in < 0 || fstat(in, &info) != 0) {
        perror(argv[1]);
        return 74;
    }
    size_t size = (size_t)info.st_size, got = 0;
    char* buffer = malloc(size + 1);
    if (buffer == NULL) return 1;
    while (got < size) {
        ssize_t n = read(in, buffer + got, size - got);
        if (n <= 0) break;
        got += (size_t)n;
    }
    close(in);
    int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        perror(argv[2]);
        return 74;
    }
    const size_t total = argc == 4 ? (size_t)strtoull(argv[3], NULL, 10) : got;
    size_t put = 0;
    while (put < total && got > 0) {
        const size_t at = put % got;
        const size_t want = got - at < total - put ? got - at : total - put;
        ssize_t n = write(out, buffer + at, want);
        if (n <= 0) {
            perror(argv[2]);
            return 74;
        }
        put += (size_t)n;
    }
    free(buffer);
    return close(out) == 0 ? 0 : 74;
}
