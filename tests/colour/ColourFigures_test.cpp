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

// A file that cannot be opened gives a null Profile, for which the deleter is not run; callers
// test for it before use.
Profile open(const std::string &path)
{
    return Profile(cmsOpenProfileFromFile(path.c_str(), "r"), &cmsCloseProfile);
}

// Dividing by the sum drops the brightness, so XYZ scaled by any positive factor gives the same
// point: D50's (0.9642, 1, 0.8249) sums to 2.7891 and gives (0.3457, 0.3585). Black sums to zero
// and has no chromaticity, so it must not be passed in.
Chromaticity xyOf(const cmsCIEXYZ &xyz)
{
    const double sum = xyz.X + xyz.Y + xyz.Z;
    return {xyz.X / sum, xyz.Y / sum};
}

// Each cross product's sign tells on which side of an edge the point lies; inside, all three
// agree. Either winding is accepted, and a point on an edge, with a product of 0, counts as
// inside. For sRGB's (0.64, 0.33), (0.30, 0.60), (0.15, 0.06) and the point (0.30, 0.33) the
// products are 0.0918, 0.0405 and 0.0918.
bool inside(const std::array<Chromaticity, 3> &t, double x, double y)
{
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
            // The centres of the cells of a 1500 by 1500 grid over x from 0 to 0.8 and y from 0 to
            // 0.9. A reference has to lie within that rectangle to be counted whole; `gamut` may
            // reach beyond it, since only points inside the reference count.
            const double x = 0.8 * (i + 0.5) / Steps, y = 0.9 * (j + 0.5) / Steps;
            if (inside(reference, x, y)) {
                ++all;
                both += inside(gamut, x, y);
            }
        }
    }
    // The cells are equal in size, so the ratio of counts stands for the ratio of areas. A
    // reference too small to hold a grid point would make this 0 / 0.
    return double(both) / double(all);
}

TEST(ColourFigures, ReferencesAreAdaptedToD50AsLittleCmsAdaptsThem)
{
    // The published primaries, relative to D65, in the order ReferenceSpaces() keeps: sRGB, Adobe
    // RGB (1998), Display P3. The two are matched by index, so a change of order there must be
    // followed here.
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
            // The luminance of 1 is arbitrary: the adaptation is linear, so another value would
            // scale the XYZ and cancel out in xyOf.
            const cmsCIExyY primary{standard[s][p].x, standard[s][p].y, 1.0};
            cmsCIEXYZ xyz{}, adapted{};
            cmsxyY2XYZ(&xyz, &primary);
            ASSERT_TRUE(cmsAdaptToIlluminant(&adapted, &d65, &d50, &xyz));
            EXPECT_NEAR(space.primaries[p].x, xyOf(adapted).x, 2e-4) << space.name << " " << p;
            EXPECT_NEAR(space.primaries[p].y, xyOf(adapted).y, 2e-4) << space.name << " " << p;
        }
        const std::vector<Chromaticity> triangle(space.primaries.begin(), space.primaries.end());
        // A triangle clipped by itself must come back whole, which checks the hull, the clipping
        // and the area together. No sampling is involved, so only rounding is allowed for.
        EXPECT_NEAR(PolygonArea(ClipConvex(ConvexHull(triangle), ConvexHull(triangle))), PolygonArea(triangle), 1e-12);
    }
}

// With the error code a missing folder gives an empty list instead of an exception, and the tests
// that need profiles then skip. The order in which a directory is walked is unspecified, so the
// paths are sorted to make runs repeatable.
std::vector<std::string> shippedProfiles()
{
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("/usr/share/color/icc", ignored))
        if (entry.is_regular_file() && (entry.path().extension() == ".icc" || entry.path().extension() == ".icm"))
            found.push_back(entry.path().string());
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
        // cmsIsMatrixShaper has looked for the colorant tags, which is why the reads below use
        // their pointers without a test for null.
        if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData || !cmsIsMatrixShaper(profile.get()))
            continue;
        SCOPED_TRACE(path);
        std::array<Chromaticity, 3> colorants{};
        const cmsTagSignature tags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        for (int i = 0; i < 3; ++i)
            colorants[i] = xyOf(*static_cast<const cmsCIEXYZ *>(cmsReadTag(profile.get(), tags[i])));
        // The primaries should be the very numbers in the tags, so 1e-9 leaves room for rounding
        // only. The coverage is compared with a count of grid points, which is off by a little
        // along the edges, hence the wider 0.002.
        const ColourFigures figures = ReadColourFigures(path);
        ASSERT_TRUE(figures.primaries);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((*figures.primaries)[i].x, colorants[i].x, 1e-9);
            EXPECT_NEAR((*figures.primaries)[i].y, colorants[i].y, 1e-9);
        }
        ASSERT_EQ(figures.coverage.size(), ReferenceSpaces().size());
        for (std::size_t r = 0; r < ReferenceSpaces().size(); ++r)
            EXPECT_NEAR(figures.coverage[r].second, gridCoverage(colorants, ReferenceSpaces()[r].primaries), 0.002)
                << ReferenceSpaces()[r].name;
        ++checked;
    }
    // Having compared nothing is reported as a skip, so that a machine without profiles does not
    // look like a pass.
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
    // A v4 display profile's white is D65, its media white point D50 by rule.
    ASSERT_TRUE(figures.whitePoint);
    EXPECT_NEAR(figures.whitePoint->x, 0.3127, 5e-4);
    EXPECT_NEAR(figures.whitePoint->y, 0.3290, 5e-4);
    EXPECT_NEAR(*figures.temperature, 6504, 10);
    ASSERT_EQ(figures.curves.size(), 3u);
    // IEC 61966-2-1 as the ICC's function type 3, all five parameters.
    EXPECT_EQ(figures.curves[0].kind.text(), "parametric type 3 (2.4, 0.9479, 0.0521, 0.0774, 0.0405)");
    // The sRGB curve is no pure power: at an input of 0.5 it gives about 0.214, which a plain
    // power reaches with an exponent of about 2.22, hence the margin around 2.2.
    EXPECT_NEAR(figures.curves[0].gammaAt50, 2.2, 0.05);
    // The lines are picked by position, here and in the tests below, so a line added or moved in
    // FigureLines shifts these indices. The primaries are relative to D50, which is why red reads
    // 0.6484 0.3309 and not the standard's 0.64 0.33.
    const auto lines = FigureLines(figures);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"device white", "0.3127 0.3291 (6503 K)"}));
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"primaries", "red 0.6484 0.3309, green 0.3212 0.5978, "
                                                                          "blue 0.1559 0.0660"}));
    EXPECT_EQ(lines[2].second, "100.0% of sRGB, 74.4% of Adobe RGB (1998), 75.8% of Display P3 (xy area)");
}

// Read from a file already open, the figures are that file's, whatever
// lies at its path by then: nothing is opened again by name.
TEST(ColourFigures, AnOpenFileIsReadItself)
{
    const std::string srgb = "/usr/share/color/icc/colord/sRGB.icc";
    if (!std::filesystem::exists(srgb))
        GTEST_SKIP() << "colord-data is not installed";
    TempDir dir;
    const std::string path = dir.file("profile.icc");
    std::filesystem::copy_file(srgb, path);
    // The file is opened before it is removed: a POSIX system keeps its contents readable through
    // the open descriptor. The junk then written at the same path would make a second opening by
    // name fail.
    const fsys::InputFile file(path);
    std::filesystem::remove(path);
    dir.write("profile.icc", {'j', 'u', 'n', 'k'});
    const auto lines = FigureLines(ReadColourFigures(file));
    EXPECT_EQ(lines, FigureLines(ReadColourFigures(srgb)));
    // The first reading leaves the file's position somewhere past the start; this one must not
    // depend on it.
    EXPECT_EQ(lines, FigureLines(ReadColourFigures(file))) << "read again from its start";
}

// Takes over the profile: it is closed here whether or not the saving worked, and the caller must
// not use or close it again. The check is an EXPECT because an ASSERT cannot be used in a function
// that returns a value.
std::string save(cmsHPROFILE profile, const std::string &path)
{
    EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
    return path;
}

// The callback cmsStageSampleCLut16bit runs at each node of a table: `in` is the node's RGB, `out`
// receives the XYZ to store, and the transform comes as the untyped last argument. It has to be a
// transform of 16-bit RGB to 16-bit XYZ. Returning 0 would stop the sampling.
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
    cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_16, xyz, TYPE_XYZ_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    // A placeholder starts without tags, so no colorants or curves are there to fall back on;
    // class, colour space and connection space have to be set by hand.
    cmsHPROFILE lut = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(lut, cmsSigDisplayClass);
    cmsSetColorSpace(lut, cmsSigRgbData);
    cmsSetPCS(lut, cmsSigXYZData);
    cmsSetProfileVersion(lut, 2.1); // lut16Type, which takes a table alone
    cmsWriteTag(lut, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    // 17 nodes a side, 4913 in all, with three inputs and three outputs. The null leaves the
    // values to the sampling on the next line, for which the transform must still be alive.
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, 17, 3, 3, nullptr);
    cmsStageSampleCLut16bit(table, toXyz, transform, 0);
    // Inserting the stage hands it to the pipeline, so freeing the pipeline frees both.
    // cmsWriteTag keeps a copy of its own, which is why that can happen before the profile is
    // saved.
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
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

// The white colord and GNOME show, computed as colord computes it: device
// white through Little CMS, absolute colorimetric with no adaptation kept
// (the v4 media white point adapted back through 'chad'); a v2 one as it
// is stored.
TEST(ColourFigures, TheDeviceWhiteIsTheOneColordShows)
{
    int checked = 0;
    for (const std::string &path : shippedProfiles()) {
        const Profile profile = open(path);
        if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData)
            continue;
        const auto *white = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile.get(), cmsSigMediaWhitePointTag));
        if (!white)
            continue;
        SCOPED_TRACE(path);
        Chromaticity expected = xyOf(*white);
        // The encoded version has the major number in its top byte: 4.0 is 0x4000000 and 2.1 is
        // 0x2100000. Below 4 the stored white point set above stands.
        if (cmsGetEncodedICCversion(profile.get()) >= 0x4000000) {
            cmsHPROFILE profiles[2] = {profile.get(), cmsCreateXYZProfile()};
            cmsBool blackPoint[2] = {FALSE, FALSE};
            cmsUInt32Number intents[2] = {INTENT_ABSOLUTE_COLORIMETRIC, INTENT_ABSOLUTE_COLORIMETRIC};
            // An adaptation state of 0 for both profiles means none, so the device's own white
            // comes out instead of D50.
            cmsFloat64Number adaptation[2] = {0, 0};
            cmsHTRANSFORM toXyz = cmsCreateExtendedTransform(nullptr, 2, profiles, blackPoint, intents, adaptation,
                                                             nullptr, 0, TYPE_RGB_DBL, TYPE_XYZ_DBL, cmsFLAGS_NOOPTIMIZE);
            // The transform does not need the profiles once it is built. Only the XYZ one is
            // closed, as the other belongs to `profile`, and this comes before the ASSERT so that
            // a failure does not leak it.
            cmsCloseProfile(profiles[1]);
            ASSERT_TRUE(toXyz);
            const double rgb[3] = {1, 1, 1};
            cmsCIEXYZ out{};
            cmsDoTransform(toXyz, rgb, &out, 1);
            cmsDeleteTransform(toXyz);
            expected = xyOf(out);
        }
        const ColourFigures figures = ReadColourFigures(path);
        ASSERT_TRUE(figures.whitePoint);
        EXPECT_NEAR(figures.whitePoint->x, expected.x, 1e-3);
        EXPECT_NEAR(figures.whitePoint->y, expected.y, 1e-3);
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no RGB profiles under /usr/share/color (install colord-data)";
}

// The file name is fixed, so each call overwrites the last file in `dir` and a returned path has
// to be read before the next call. `parameters` must hold as many values as the type takes, since
// Little CMS is given no length: one for type 1, seven for type 5.
std::string profileWithCurve(const TempDir &dir, int lcmsType, const std::vector<double> &parameters)
{
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, lcmsType, parameters.data());
    const std::string path = save(cmsCreateGrayProfile(cmsD50_xyY(), curve), dir.file("curve.icc"));
    cmsFreeToneCurve(curve);
    return path;
}

// Named by the ICC's numbers (Little CMS counts one higher), each with all
// its parameters.
TEST(ColourFigures, CurvesAreNamedByTheIccsFunctionTypes)
{
    TempDir dir;
    const struct {
        int lcmsType;
        std::vector<double> parameters;
        const char *kind;
    } cases[] = {
        {1, {2.2}, "parametric type 0 (2.2)"},
        {2, {2.4, 1.1, -0.1}, "parametric type 1 (2.4, 1.1, -0.1)"},
        {3, {2.4, 1.1, -0.1, 0.05}, "parametric type 2 (2.4, 1.1, -0.1, 0.05)"},
        {4, {2.4, 0.9479, 0.0521, 0.0774, 0.0405}, "parametric type 3 (2.4, 0.9479, 0.0521, 0.0774, 0.0405)"},
        {5, {2.4, 0.9479, 0.0521, 0.0774, 0.0405, 0.01, 0.02}, "parametric type 4 (2.4, 0.9479, 0.0521, 0.0774, 0.0405, 0.01, 0.02)"},
    };
    for (const auto &each : cases) {
        const ColourFigures figures = ReadColourFigures(profileWithCurve(dir, each.lcmsType, each.parameters));
        ASSERT_EQ(figures.curves.size(), 1u);
        EXPECT_EQ(figures.curves[0].kind.text(), each.kind);
    }
}

// A table profile made from `from` (an A2B0 of 33 points a side), with
// the matrix and curves of `matrix` beside it when given.
std::string tableProfile(const TempDir &dir, cmsHPROFILE from, cmsHPROFILE matrix = nullptr)
{
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_RGB_16, xyz, TYPE_XYZ_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    // With `matrix` given, the table is written into that same profile, beside its colorants and
    // curves. Both handles are used up here: `from` is closed below, and `matrix` is closed by
    // save, so callers pass fresh profiles and keep nothing.
    cmsHPROFILE lut = matrix ? matrix : cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(lut, cmsSigDisplayClass);
    cmsSetColorSpace(lut, cmsSigRgbData);
    cmsSetPCS(lut, cmsSigXYZData);
    cmsSetProfileVersion(lut, 2.1);
    cmsWriteTag(lut, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, 33, 3, 3, nullptr);
    cmsStageSampleCLut16bit(table, toXyz, transform, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsWriteTag(lut, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(xyz);
    return save(lut, dir.file("table.icc"));
}

// The white is given as D65 and Little CMS adapts the colorants to D50 itself. One curve serves
// all three channels, so it is freed once, after the profile has taken its copies. The caller owns
// the result.
cmsHPROFILE adobeRgb()
{
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsCIExyY d65{0.3127, 0.3290, 1};
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve *curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return profile;
}

// Little CMS converts through the table where there is one: a profile with
// sRGB's matrix and an Adobe RGB table is drawn from the table.
TEST(ColourFigures, ATableIsDrawnWhereThereAreBoth)
{
    TempDir dir;
    const ColourFigures figures = ReadColourFigures(tableProfile(dir, adobeRgb(), cmsCreate_sRGBProfile()));
    ASSERT_TRUE(figures.primaries) << "the matrix is there";
    ASSERT_EQ(figures.coverage.size(), 3u);
    // The matrix alone would give about 0.744 here, sRGB's share of Adobe RGB (1998), so the
    // margin clearly tells the two sources apart.
    EXPECT_NEAR(figures.coverage[1].second, 1.0, 0.005) << "Adobe RGB (1998), as the table has it";
}

// Sampled finely enough that a grid of 512 a side moves no figure by more
// than a tenth of a point.
TEST(ColourFigures, ATableIsSampledUntilAFinerGridMovesNothing)
{
    TempDir dir;
    const std::string path = tableProfile(dir, adobeRgb());
    const ColourFigures figures = ReadColourFigures(path);
    ASSERT_EQ(figures.coverage.size(), 3u);

    const Profile profile = open(path);
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(profile.get(), TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCloseProfile(xyz);
    constexpr int Steps = 512;
    std::vector<Chromaticity> points;
    // Walks the six faces of the RGB cube, 513 by 513 points each, about 1.58 million in all.
    // Faces 0 to 2 hold one channel at 0 and faces 3 to 5 hold it at 1: face 4 fixes green at 1,
    // while i runs blue and j runs red.
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i <= Steps; ++i)
            for (int j = 0; j <= Steps; ++j) {
                double rgb[3];
                rgb[face % 3] = face < 3 ? 0.0 : 1.0;
                rgb[(face + 1) % 3] = double(i) / Steps;
                rgb[(face + 2) % 3] = double(j) / Steps;
                cmsCIEXYZ out{};
                cmsDoTransform(transform, rgb, &out, 1);
                // Near black the sum xyOf divides by approaches zero, and tiny errors would throw
                // points far out and swell the hull. Colours up to 1% of white's luminance are
                // left out.
                if (out.Y > 0.01)
                    points.push_back(xyOf(out));
            }
    cmsDeleteTransform(transform);
    const std::vector<Chromaticity> fine = ConvexHull(points);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto &corners = ReferenceSpaces()[i].primaries;
        // Both polygons go through ConvexHull, so that ClipConvex gets two convex outlines built
        // the same way.
        const std::vector<Chromaticity> reference = ConvexHull({corners.begin(), corners.end()});
        const double share = PolygonArea(ClipConvex(fine, reference)) / PolygonArea(reference);
        EXPECT_NEAR(figures.coverage[i].second, share, 0.001) << ReferenceSpaces()[i].name;
    }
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
    EXPECT_EQ(lines[4], (std::pair<std::string, std::string>{"tone curves", "grey parametric type 0 (2.2)"}));
    // The first CMYK profile found is enough, and where none is installed this part checks
    // nothing; the grey profile above needs no installed files.
    for (const std::string &path : shippedProfiles()) {
        const Profile profile = open(path);
        if (profile && cmsGetColorSpace(profile.get()) == cmsSigCmykData) {
            EXPECT_EQ(FigureLines(ReadColourFigures(path))[2].second, "not an RGB profile") << path;
            break;
        }
    }
    EXPECT_THROW(ReadColourFigures(dir.write("junk.icc", {'j', 'u', 'n', 'k'})), UserError);
}

// McCamy's formula is a cubic in n = (x - 0.3320) / (0.1858 - y) and only approximates the
// temperature, hence the 5 K allowed. For D65, n is -0.0193 / -0.1432, about 0.135, which gives
// roughly 6505 K.
TEST(ColourFigures, TemperatureByMcCamy)
{
    EXPECT_NEAR(CorrelatedColourTemperature({0.3127, 0.3290}), 6504, 5); // D65
    EXPECT_NEAR(CorrelatedColourTemperature({0.3457, 0.3585}), 5000, 5); // D50
    EXPECT_NEAR(CorrelatedColourTemperature({0.4476, 0.4074}), 2856, 5); // illuminant A
}

} // namespace
