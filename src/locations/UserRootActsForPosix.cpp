// Root acting for another user, on the systems with sudo and pkexec.

#include "locations/ProfileLocations.h"

#include <cstdlib>

#include <unistd.h>

std::optional<unsigned> UserRootActsFor()
{
    if (::geteuid() != 0)
        return std::nullopt;
    for (const char *variable : {"PKEXEC_UID", "SUDO_UID"}) {
        const char *value = std::getenv(variable);
        char *end = nullptr;
        if (value && *value) {
            const unsigned long uid = std::strtoul(value, &end, 10);
            if (*end == '\0' && uid != 0)
                return static_cast<unsigned>(uid);
        }
    }
    return std::nullopt;
}
