#include "profile/ProfileContainer.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 64;
    try {
        RewriteProfileDescription(argv[1], argv[2]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
