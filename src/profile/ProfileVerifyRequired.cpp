// The tags each kind of profile must have (ICC.1:2022 and ICC.1:2001-04,
// section 8 and 6.3): where the ICC calls one critical, programs cannot
// convert with the profile without it.

#include "profile/VerifyContext.h"
#include "text/Translatable.h"

#include <algorithm>
#include <initializer_list>

namespace verify {

namespace {

// %1 takes the whole required set, not just the absent members: a monitor profile short of 'bTRC'
// alone is told of all six matrix tags.
constexpr const char *Missing =
    TRANSLATABLE("messages", "the profile lacks %1, which the ICC requires of it: programs cannot convert with it");

// Quotes the signatures and joins them: A2B0 and B2A0 become 'A2B0', 'B2A0'. The comma goes in
// only once the text holds something.
std::string listed(std::initializer_list<const char *> tags)
{
    std::string text;
    for (const char *tag : tags)
        text += (text.empty() ? "'" : ", '") + std::string(tag) + "'";
    return text;
}

} // namespace

// Asks only whether c.find knows a tag; the state of its data is left to CheckTagData. Rules
// common to the classes come first, then one branch per device class, and a class without a branch
// adds nothing further.
void CheckRequiredTags(Context &c)
{
    const auto has = [&](const char *signature) { return c.find(signature) != nullptr; };
    const auto hasAll = [&](std::initializer_list<const char *> tags) { return std::all_of(tags.begin(), tags.end(), has); };
    const auto require = [&](const char *code, std::initializer_list<const char *> tags) {
        if (!hasAll(tags))
            c.add(Severity::Error, code, "tags " + listed(tags), Missing, {listed(tags)});
    };

    if (!has("desc"))
        c.add(Severity::Error, "required.desc", "tag 'desc'",
              TRANSLATABLE("messages", "the profile has no description: programs list it without a name, and some "
                                       "refuse it"));
    if (!has("cprt"))
        c.add(Severity::Warning, "required.cprt", "tag 'cprt'",
              TRANSLATABLE("messages", "the profile has no copyright tag, which the ICC requires"));
    if (c.major >= 5)
        return; // iccMAX's rules are its own
    if (c.deviceClass != "link" && !has("wtpt"))
        c.add(Severity::Error, "required.wtpt", "tag 'wtpt'",
              TRANSLATABLE("messages", "the profile has no media white point, which the ICC calls critical: "
                                       "absolute colorimetric conversions go wrong"));

    // The array behind an initializer_list lives only as long as this named list, so a copy kept
    // beyond this function would dangle.
    const std::initializer_list<const char *> matrix = {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"};
    const bool grey = c.colourSpace == "GRAY";
    const std::string &kind = c.deviceClass;
    // Grey is tested before the class branches, so a grey printer profile needs 'kTRC' and is not
    // asked for tables or 'gamt'.
    if ((kind == "scnr" || kind == "mntr" || kind == "prtr") && grey) {
        require("required.grey", {"kTRC"});
    } else if (kind == "scnr") {
        // A scanner profile converts only from the device, so 'A2B0' alone can stand in for the
        // matrix tags.
        if (!has("A2B0"))
            require("required.matrix", matrix);
    } else if (kind == "mntr") {
        // A table profile needs both directions; a matrix one its matrix.
        if (!hasAll({"A2B0", "B2A0"}))
            require("required.matrix", matrix);
    } else if (kind == "prtr") {
        // Without the colorimetric and saturation tables Little CMS takes
        // the perceptual ones for every intent; without those, nothing.
        require("required.lut", {"A2B0", "B2A0"});
        const std::initializer_list<const char *> intents = {"A2B1", "A2B2", "B2A1", "B2A2"};
        // Held back while the perceptual pair is incomplete, since the error above has then been
        // given.
        if (hasAll({"A2B0", "B2A0"}) && !hasAll(intents))
            c.add(Severity::Warning, "required.lut", "tags " + listed(intents),
                  TRANSLATABLE("messages", "the output profile lacks %1, which the ICC requires: programs convert "
                                           "with the perceptual tables for every intent"),
                  {listed(intents)});
        if (!has("gamt"))
            c.add(Severity::Warning, "required.gamt", "tag 'gamt'",
                  TRANSLATABLE("messages", "the output profile has no gamut tag, which the ICC requires: programs "
                                           "cannot mark colours it cannot print"));
    } else if (kind == "link") {
        require("required.lut", {"A2B0", "pseq"});
    } else if (kind == "spac") {
        require("required.lut", {"A2B0", "B2A0"});
    } else if (kind == "abst") {
        require("required.lut", {"A2B0"});
    } else if (kind == "nmcl") {
        require("required.lut", {"ncl2"});
    }
}

} // namespace verify
