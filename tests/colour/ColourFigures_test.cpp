// The colour figures against independent computations: Little CMS's own
// chromatic adaptation, the colorant tags read directly, and areas
// counted on a fine grid.

#include "text/UserError.h"
#include "colour/ColourFigures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using Profile = std::unique_ptr<void, decltype(&cmsCloseProfile)>;

// A file that cannot be opened gives a null Profile. unique_ptr does not call its deleter on null,
// so callers need only test the result.
Profile open(const std::string &path)
{
    return Profile(cmsOpenProfileFromFile(path.c_str(), "r"), &cmsCloseProfile);
}

// Projects XYZ onto the xy plane, which drops the luminance. The sum must not be zero: black has
// no chromaticity, and dividing 0 by 0 would give NaN.
Chromaticity xyOf(const cmsCIEXYZ &xyz)
{
    const double sum = xyz.X + xyz.Y + xyz.Z;
    return {xyz.X / sum, xyz.Y / sum};
}

// A point is inside when it lies on the same side of all three edges. Both signs are accepted, so
// the corners may run clockwise or anticlockwise, and a point on an edge (side 0) counts as
// inside.
bool inside(const std::array<Chromaticity, 3> &t, double x, double y)
{
    // Cross product of the edge and the vector to the point, positive to the left of a→b: for a =
    // (0, 0), b = (1, 0) and the point (0, 1) it is 1 * 1 - 0 * 0 = 1.
    const auto side = [&](Chromaticity a, Chromaticity b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    const double s1 = side(t[0], t[1]), s2 = side(t[1], t[2]), s3 = side(t[2], t[0]);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// The share of `reference` inside `gamut`, by counting the points of a
// fine grid: no polygon clipping involved.
double gridCoverage(const std::array<Chromaticity, 3> &gamut, const std::array<Chromaticity, 3> &reference)
{
    constexpr int Steps = 1500;
    long both = 0, all = 0;
    for (int i = 0; i < Steps; ++i) {
        for (int j = 0; j < Steps; ++j) {
            // Samples the centres of the cells of a 0.8 by 0.9 box, so the first x is 0.8 * 0.5 /
            // 1500, about 0.00027. Any part of a triangle beyond the box would go uncounted.
            const double x = 0.8 * (i + 0.5) / Steps, y = 0.9 * (j + 0.5) / Steps;
            if (inside(reference, x, y)) {
                ++all;
                // Only points already inside the reference are tested, so the share cannot pass 1
                // even for a gamut larger than the reference.
                both += inside(gamut, x, y);
            }
        }
    }
    return double(both) / double(all);
}

TEST(ColourFigures, ReferencesAreAdaptedToD50AsLittleCmsAdaptsThem)
{
    // The published D65 primaries of sRGB, Adobe RGB (1998) and Display P3. The rows must follow
    // the order of ReferenceSpaces(), since both are indexed by s.
    const Chromaticity standard[3][3] = {{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}},
                                         {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}},
                                         {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}}};
    cmsCIEXYZ d65{}, d50{};
    const cmsCIExyY d65xyY{0.3127, 0.3290, 1.0};
    cmsxyY2XYZ(&d65, &d65xyY);
    cmsxyY2XYZ(&d50, cmsD50_xyY());
    for (std::size_t s = 0; s < 3; ++s) {
        const ReferenceSpace &space = ReferenceSpaces()[s];
        for (int p = 0; p < 3; ++p) {
            // The luminance of 1 is arbitrary: the adaptation is linear, so a scale factor cancels
            // out in xyOf.
            const cmsCIExyY primary{standard[s][p].x, standard[s][p].y, 1.0};
            cmsCIEXYZ xyz{}, adapted{};
            cmsxyY2XYZ(&xyz, &primary);
            ASSERT_TRUE(cmsAdaptToIlluminant(&adapted, &d65, &d50, &xyz));
            EXPECT_NEAR(space.primaries[p].x, xyOf(adapted).x, 2e-4) << space.name << " " << p;
            EXPECT_NEAR(space.primaries[p].y, xyOf(adapted).y, 2e-4) << space.name << " " << p;
        }
        const std::vector<Chromaticity> triangle(space.primaries.begin(), space.primaries.end());
        // A triangle clipped by itself must keep its whole area, which fails if the hull loses a
        // corner or the clip drops points lying on an edge.
        EXPECT_NEAR(PolygonArea(ClipConvex(ConvexHull(triangle), ConvexHull(triangle))), PolygonArea(triangle), 1e-12);
    }
}

std::vector<std::string> shippedProfiles()
{
    std::vector<std::string> found;
    // With an error code, a folder that is missing gives an empty range instead of an exception,
    // and the callers then find no profiles.
    std::error_code ignored;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("/usr/share/color/icc", ignored))
        if (entry.is_regular_file() && (entry.path().extension() == ".icc" || entry.path().extension() == ".icm"))
            found.push_back(entry.path().string());
    // Directory order is unspecified. Sorting keeps the order of the checks, and which CMYK
    // profile comes first, the same from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

// Every shipped RGB matrix profile: its primaries as its colorant tags
// say, and its coverage as a grid counts it, within 0.2 points.
TEST(ColourFigures, ShippedRgbProfilesAgreeWithAnIndependentCount)
{
    int checked = 0;
    for (const std::string &path : shippedProfiles()) {
        const Profile profile = open(path);
        // The matrix test also guarantees the three colorant tags, whose pointers are dereferenced
        // below without a null check. It accepts grey profiles too, hence the separate test for
        // RGB.
        if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData || !cmsIsMatrixShaper(profile.get()))
            continue;
        SCOPED_TRACE(path);
        std::array<Chromaticity, 3> colorants{};
        const cmsTagSignature tags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        for (int i = 0; i < 3; ++i)
            colorants[i] = xyOf(*static_cast<const cmsCIEXYZ *>(cmsReadTag(profile.get(), tags[i])));
        const ColourFigures figures = ReadColourFigures(path);
        // Fatal, because the optional is dereferenced in the loop below.
        ASSERT_TRUE(figures.primaries);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((*figures.primaries)[i].x, colorants[i].x, 1e-9);
            EXPECT_NEAR((*figures.primaries)[i].y, colorants[i].y, 1e-9);
        }
        // Coverage is matched to the reference spaces by position, so the sizes must agree before
        // either is indexed.
        ASSERT_EQ(figures.coverage.size(), ReferenceSpaces().size());
        for (std::size_t r = 0; r < ReferenceSpaces().size(); ++r)
            EXPECT_NEAR(figures.coverage[r].second, gridCoverage(colorants, ReferenceSpaces()[r].primaries), 0.002)
                << ReferenceSpaces()[r].name;
        ++checked;
    }
    // Without this, a machine with no such profiles would report a pass although nothing was
    // compared.
    if (checked == 0)
        GTEST_SKIP() << "no RGB matrix profiles under /usr/share/color/icc (install colord-data)";
}

TEST(ColourFigures, AnSrgbProfileAsTheStandardsSayIt)
{
    const std::string path = "/usr/share/color/icc/colord/sRGB.icc";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "colord-data is not installed";
    const ColourFigures figures = ReadColourFigures(path);
    EXPECT_NEAR(figures.coverage[0].second, 1.0, 0.001);
    EXPECT_NEAR(figures.coverage[1].second, 0.744, 0.002); // of Adobe RGB (1998), D50 xy
    EXPECT_NEAR(*figures.areaOfSrgb, 1.0, 0.001);
    ASSERT_TRUE(figures.whitePoint);
    EXPECT_NEAR(figures.whitePoint->x, 0.3457, 1e-4);
    EXPECT_NEAR(*figures.temperature, 5000, 10);
    ASSERT_EQ(figures.curves.size(), 3u);
    // rfind with position 0 can match only at the start, so it returns 0 for a string with this
    // prefix and npos otherwise.
    EXPECT_EQ(figures.curves[0].kind.rfind("parametric type 4 (2.4, ", 0), 0u) << figures.curves[0].kind;
    // The sRGB curve takes 0.5 to about 0.214, and log 0.214 / log 0.5 is about 2.22, within the
    // tolerance.
    EXPECT_NEAR(figures.curves[0].gammaAt50, 2.2, 0.05);
    const auto lines = FigureLines(figures);
    // These are the primaries after adaptation to D50, so red is 0.6484 0.3309 and not the 0.64
    // 0.33 of the D65 definition.
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"primaries", "red 0.6484 0.3309, green 0.3212 0.5978, "
                                                                          "blue 0.1559 0.0660"}));
    EXPECT_EQ(lines[2].second, "100.0% of sRGB, 74.4% of Adobe RGB (1998), 75.8% of Display P3 (xy area)");
}

// Takes over the profile and closes it even if saving failed, so the handle must not be used
// afterwards. Returning the path lets the call be nested in the reading one.
std::string save(cmsHPROFILE profile, const std::string &path)
{
    EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
    return path;
}

// Sampler that Little CMS calls once per table node, with the node's RGB in `in`. It converts that
// one pixel, and a nonzero return lets the sampling go on.
int toXyz(const cmsUInt16Number in[], cmsUInt16Number out[], void *transform)
{
    cmsDoTransform(transform, in, out, 1);
    return 1;
}

// An RGB profile with an A2B0 table only, made from sRGB: its gamut is the
// outline of its colours, which is sRGB's triangle.
TEST(ColourFigures, ALutProfileIsOutlinedByItsColours)
{
    TempDir dir;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile(), xyz = cmsCreateXYZProfile();
    // The 16-bit formats on both sides must match the sampler's cmsUInt16Number buffers, which are
    // handed to the transform as they are.
    cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_16, xyz, TYPE_XYZ_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE lut = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(lut, cmsSigDisplayClass);
    cmsSetColorSpace(lut, cmsSigRgbData);
    cmsSetPCS(lut, cmsSigXYZData);
    cmsSetProfileVersion(lut, 2.1); // lut16Type, which takes a table alone
    cmsWriteTag(lut, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    // 17 nodes per channel make 17 * 17 * 17 = 4913 entries, which the sampling below fills in.
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, 17, 3, 3, nullptr);
    cmsStageSampleCLut16bit(table, toXyz, transform, 0);
    // The pipeline owns the stage from here on, so the stage is not freed separately.
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    // The profile keeps its own copy of the pipeline, which is why the original can be freed
    // before the profile is saved.
    cmsWriteTag(lut, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(xyz);
    const ColourFigures figures = ReadColourFigures(save(lut, dir.file("lut.icc")));
    EXPECT_FALSE(figures.primaries);
    ASSERT_GE(figures.gamut.size(), 3u);
    EXPECT_NEAR(figures.coverage[0].second, 1.0, 0.01);
    EXPECT_NEAR(*figures.areaOfSrgb, 1.0, 0.01);
    EXPECT_EQ(FigureLines(figures)[1].second, "none");
}

TEST(ColourFigures, GreyAndCmykProfilesSaySo)
{
    TempDir dir;
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
    const std::string grey = save(cmsCreateGrayProfile(cmsD50_xyY(), gamma), dir.file("grey.icc"));
    cmsFreeToneCurve(gamma);
    const ColourFigures figures = ReadColourFigures(grey);
    const auto lines = FigureLines(figures);
    EXPECT_EQ(lines[2], (std::pair<std::string, std::string>{"gamut", "not an RGB profile"}));
    EXPECT_EQ(lines[4], (std::pair<std::string, std::string>{"tone curves", "grey gamma 2.2"}));
    // Checks the first shipped CMYK profile only, and none where the system has none.
    for (const std::string &path : shippedProfiles()) {
        const Profile profile = open(path);
        if (profile && cmsGetColorSpace(profile.get()) == cmsSigCmykData) {
            EXPECT_EQ(FigureLines(ReadColourFigures(path))[2].second, "not an RGB profile") << path;
            break;
        }
    }
    // Four bytes are shorter than the 128-byte ICC header, so this must be reported as a
    // UserError.
    EXPECT_THROW(ReadColourFigures(dir.write("junk.icc", {'j', 'u', 'n', 'k'})), UserError);
}

TEST(ColourFigures, TemperatureByMcCamy)
{
    // McCamy's n is (0.3127 - 0.3320) / (0.1858 - 0.3290), about 0.135, and his cubic then gives
    // about 6505 K.
    EXPECT_NEAR(CorrelatedColourTemperature({0.3127, 0.3290}), 6504, 5); // D65
    EXPECT_NEAR(CorrelatedColourTemperature({0.3457, 0.3585}), 5000, 5); // D50
    EXPECT_NEAR(CorrelatedColourTemperature({0.4476, 0.4074}), 2856, 5); // illuminant A
}

} // namespace
