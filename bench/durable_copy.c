/* The yardstick for a small rewrite: a durable atomic copy, as a careful
 * C program makes one (read, write a temporary file beside the target,
 * fsync, rename over the target, fsync the folder).
 * Usage: durable_copy FROM TO */
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 64;
    char temporary[4096], folder[4096];
    snprintf(temporary, sizeof temporary, "%s.tmp", argv[2]);
    snprintf(folder, sizeof folder, "%s", argv[2]);
    int from = open(argv[1], O_RDONLY | O_CLOEXEC);
    int to = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (from < 0 || to < 0)
        return 1;
    char buffer[1 << 16];
    ssize_t got;
    while ((got = read(from, buffer, sizeof buffer)) > 0)
        if (write(to, buffer, (size_t)got) != got)
            return 1;
    if (got < 0 || fsync(to) != 0 || close(to) != 0 || rename(temporary, argv[2]) != 0)
        return 1;
    int directory = open(dirname(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || fsync(directory) != 0)
        return 1;
    close(directory);
    close(from);
    return 0;
}
