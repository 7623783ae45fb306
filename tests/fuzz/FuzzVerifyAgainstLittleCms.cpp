// libFuzzer target: any bytes as a profile, against Little CMS, the reader
// of GIMP, Krita, Scribus, darktable and Inkscape. Where it refuses the
// profile, builds no transform from it or reads no name, the verifier
// must call the profile wrong with an error, not a warning; where it
// shows a name, ours must say it does: the name is among the places we
// say Little CMS reads.

#include "profile/ProfileDescription.h"
#include "profile/ProfileVerify.h"
#include "text/StringHelpers.h"
#include "text/UserError.h"

#include <lcms2.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void quiet(cmsContext, cmsUInt32Number, const char *) {}

struct WhatLittleCmsMakes {
    bool copes = false;              // opens, names and converts
    std::optional<std::string> name; // the name it shows, as UTF-8
};

WhatLittleCmsMakes littleCms(const std::uint8_t *data, std::size_t size)
{
    WhatLittleCmsMakes makes;
    cmsHPROFILE profile = cmsOpenProfileFromMem(data, static_cast<cmsUInt32Number>(size));
    if (!profile)
        return makes;
    // As long as Little CMS has it: asked first how many bytes that takes.
    const cmsUInt32Number bytes = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, 0);
    const bool describes =
        bytes > 0 && cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text.data(), bytes) > 0 && text[0] != 0;
    if (describes) {
        // A byte above 127 of a text description comes sign-extended
        // where char is signed (x86) and as its code where it is not
        // (ARM); we read it as its code.
        std::u32string wide;
        for (const wchar_t *c = text.data(); *c; ++c)
            wide += static_cast<char32_t>(static_cast<std::uint32_t>(*c) >= 0xFFFFFF80u ? *c & 0xFF : *c);
        makes.name = EncodeUtf8(wide);
    }
    // As programs convert with each class: a named colour's index to Lab,
    // a device link alone, anything else from its colours to Lab. An
    // abstract profile goes between two others, however programs choose
    // them: only that it opens and names itself counts.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
    const cmsUInt32Number format = kind == cmsSigNamedColorClass ? TYPE_NAMED_COLOR_INDEX
                                                                 : cmsFormatterForColorspaceOfProfile(profile, 2, FALSE);
    const cmsUInt32Number output = kind == cmsSigLinkClass ? cmsFormatterForPCSOfProfile(profile, 2, FALSE) : TYPE_Lab_DBL;
    cmsHTRANSFORM transform = format && output ? cmsCreateTransform(profile, format, kind == cmsSigLinkClass ? nullptr : lab,
                                                                    output, INTENT_PERCEPTUAL, 0)
                                               : nullptr;
    if (transform)
        cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    makes.copes = describes && (transform || kind == cmsSigAbstractClass);
    return makes;
}

const std::string &scratchPath()
{
    static const std::string path = [] {
        const char *dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/quillet-fuzz-lcms-" + std::to_string(::getpid()) + ".icc";
    }();
    return path;
}

// Whether our reading says Little CMS shows `name` (or cannot be read,
// which the listing says instead of any name).
bool saidShown(const std::uint8_t *data, std::size_t size, const std::string &name)
{
    {
        std::ofstream file(scratchPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    try {
        const DescriptionReading reading = ReadProfileDescription(scratchPath());
        for (const ShownName &shown : ShownNames(reading))
            if (shown.readers == ReadersOfPart("desc") && shown.text == name)
                return true;
        return false;
    } catch (const UserError &) {
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (cmsSetLogErrorHandler(quiet), true);
    (void)silenced;
    const WhatLittleCmsMakes makes = littleCms(data, size);
    if (!makes.copes && !HasErrors(VerifyProfile({data, size})))
        std::abort();
    if (makes.name && !saidShown(data, size, *makes.name))
        std::abort();
    return 0;
}
