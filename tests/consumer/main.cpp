/*
 * Rewrites a profile's description from two arguments, exiting with 64 on a wrong count, 1 on a
 * UserError.
 */
#include "text/UserError.h"
#include "profile/ProfileRewriter.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 64;
    try {
        RewriteProfileDescription(argv[1], argv[2]);
    } catch (const UserError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
