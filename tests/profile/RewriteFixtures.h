#pragma once
// What the rewrite tests compare against.

#include "support/TestProfiles.h"

#include <algorithm>
#include <string>

inline const Bytes oldDesc = TextDescriptionPayload("old");

// The rebuilt v2 payload for an ASCII description of up to 53 characters.
inline Bytes newText(const std::string &description)
{
    Bytes payload(144, 0);
    payload[0] = 'd', payload[1] = 'e', payload[2] = 's', payload[3] = 'c';
    payload[11] = static_cast<std::uint8_t>(description.size() + 1);
    std::copy(description.begin(), description.end(), payload.begin() + 12);
    return payload;
}
