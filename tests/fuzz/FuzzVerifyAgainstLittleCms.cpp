// libFuzzer target: any bytes as a profile, against Little CMS, the reader
// of GIMP, Krita, Scribus, darktable and Inkscape. Where it refuses the
// profile, builds no transform from it or reads no name, the verifier
// must call the profile wrong with an error, not a warning.

#include "profile/ProfileVerify.h"

#include <lcms2.h>

#include <cstdint>
#include <cstdlib>

namespace {

void quiet(cmsContext, cmsUInt32Number, const char *) {}

// Whether Little CMS opens the profile, reads its name and converts with it.
bool littleCmsCopes(const std::uint8_t *data, std::size_t size)
{
    cmsHPROFILE profile = cmsOpenProfileFromMem(data, static_cast<cmsUInt32Number>(size));
    if (!profile)
        return false;
    wchar_t text[256] = {};
    const bool describes = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text, 256) > 0 && text[0] != 0;
    // As programs convert with each class: a named colour's index to Lab,
    // a device link alone, anything else from its colours to Lab.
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
    return describes && transform;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (cmsSetLogErrorHandler(quiet), true);
    (void)silenced;
    if (!littleCmsCopes(data, size) && !HasErrors(VerifyProfile({data, size})))
        std::abort();
    return 0;
}
