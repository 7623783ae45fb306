#pragma once
// Profiles that are whole, and the same profiles bad in exactly one way,
// each with what Little CMS makes of it: the verifier's tables, shared by
// its own test and the one that asks Little CMS.

#include "profile/ProfileVerify.h"
#include "support/TestProfiles.h"

#include <ostream>
#include <string>
#include <vector>

// What Little CMS does with a profile: opens it, builds a transform from
// the device to the connection space, reads a description that is not
// empty.
struct LittleCmsMakes {
    bool opens = true, transforms = true, describes = true;
    bool operator==(const LittleCmsMakes &) const = default;
};

struct FaultCase {
    const char *name;
    Bytes profile;
    std::string code;
    Severity severity;
    bool repairable = false;
    LittleCmsMakes littleCms = {};
};
std::ostream &operator<<(std::ostream &out, const FaultCase &c);
std::vector<FaultCase> CraftedFaults();

// Whole profiles, as the ICC's validator takes them: nothing to find
// beyond what `allowed` names (a warning some of them must carry).
struct WholeCase {
    const char *name;
    Bytes profile;
};
std::ostream &operator<<(std::ostream &out, const WholeCase &c);
std::vector<WholeCase> WholeProfiles();

// Pieces for building them.
Bytes XyzPayload(double x, double y, double z);
Bytes GammaCurve(double gamma);
Bytes Lut16(int inputs, int outputs);
// A v2 (or v4) RGB display profile with sRGB's primaries and everything
// the ICC asks of one.
ProfileBuilder WholeDisplay(std::uint8_t version = 2);
// The header's illuminant set to D50, as every whole profile has it.
Bytes WithD50(Bytes profile);
