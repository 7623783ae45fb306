#include "colour/ColourFigures.h"

#include "fs/FileSystem.h"
#include "fs/SharedLibrary.h"
#include "text/Translatable.h"
#include "text/UserError.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Little CMS, loaded when figures are first asked for: a command that
// only renames never pays for loading it and the maths library it brings
// at each start. The one maths function the figures need comes from that
// library too, so that nothing else links it.
struct LittleCms {
    decltype(&::cmsCloseProfile) CloseProfile = nullptr;
    decltype(&::cmsCreateTransform) CreateTransform = nullptr;
    decltype(&::cmsCreateXYZProfile) CreateXYZProfile = nullptr;
    decltype(&::cmsDeleteTransform) DeleteTransform = nullptr;
    decltype(&::cmsDoTransform) DoTransform = nullptr;
    decltype(&::cmsEvalToneCurveFloat) EvalToneCurveFloat = nullptr;
    decltype(&::cmsGetColorSpace) GetColorSpace = nullptr;
    decltype(&::cmsGetToneCurveEstimatedTableEntries) GetToneCurveEstimatedTableEntries = nullptr;
    decltype(&::cmsIsTag) IsTag = nullptr;
    decltype(&::cmsGetEncodedICCversion) GetEncodedICCversion = nullptr;
    decltype(&::cmsReadRawTag) ReadRawTag = nullptr;
    decltype(&::cmsIsToneCurveLinear) IsToneCurveLinear = nullptr;
    decltype(&::cmsOpenProfileFromStream) OpenProfileFromStream = nullptr;
    decltype(&::cmsReadTag) ReadTag = nullptr;
    // The maths library's, which Little CMS brings: the program need not
    // load it at each start. Windows' C runtime has it anyway.
    double (*Log)(double) = nullptr;

    bool resolve(const fsys::SharedLibrary &library)
    {
#ifdef _WIN32
        Log = [](double x) { return std::log(x); };
#else
        if (!library.Resolve("log", Log))
            return false;
#endif
        return library.Resolve("cmsCloseProfile", CloseProfile) &&
               library.Resolve("cmsCreateTransform", CreateTransform) &&
               library.Resolve("cmsCreateXYZProfile", CreateXYZProfile) &&
               library.Resolve("cmsDeleteTransform", DeleteTransform) &&
               library.Resolve("cmsDoTransform", DoTransform) &&
               library.Resolve("cmsEvalToneCurveFloat", EvalToneCurveFloat) &&
               library.Resolve("cmsGetColorSpace", GetColorSpace) &&
               library.Resolve("cmsGetToneCurveEstimatedTableEntries", GetToneCurveEstimatedTableEntries) &&
               library.Resolve("cmsIsTag", IsTag) &&
               library.Resolve("cmsGetEncodedICCversion", GetEncodedICCversion) &&
               library.Resolve("cmsReadRawTag", ReadRawTag) &&
               library.Resolve("cmsIsToneCurveLinear", IsToneCurveLinear) &&
               library.Resolve("cmsOpenProfileFromStream", OpenProfileFromStream) &&
               library.Resolve("cmsReadTag", ReadTag);
    }
};

#if defined(__APPLE__)
constexpr const char *LittleCmsLibrary = "liblcms2.2.dylib";
#elif defined(_WIN32)
// Beside the programs, as the Windows build installs it.
constexpr const char *LittleCmsLibrary = "liblcms2-2.dll";
#else
constexpr const char *LittleCmsLibrary = "liblcms2.so.2";
#endif

// Throws UserError where the library is missing.
const LittleCms &cms()
{
    static const std::optional<LittleCms> loaded = []() -> std::optional<LittleCms> {
        LittleCms calls;
        const auto library = fsys::SharedLibrary::Load(LittleCmsLibrary);
        if (!library || !calls.resolve(*library))
            return std::nullopt;
        return calls;
    }();
    if (!loaded)
        throw UserError("Little CMS is not installed!");
    return *loaded;
}

// The sides of the RGB cube's grid a table profile is sampled at, finer
// in turn until the figures stand still.
constexpr int LutSampling[] = {32, 64, 128, 256};

using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

Vector times(const Matrix &m, const Vector &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

std::optional<Matrix> inverted(const Matrix &m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::abs(det) < 1e-12)
        return std::nullopt;
    Matrix inverse{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The cofactor of (c, r), by the cyclic rule.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return inverse;
}

// Divides the brightness out. D65 sums to 3.0393, which gives x = 0.95047 / 3.0393 = 0.3127 and y
// = 1 / 3.0393 = 0.3290. Black has a sum of 0 and yields 0, 0.
Chromaticity chromaticityOf(const Vector &xyz)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    return sum > 0 ? Chromaticity{xyz[0] / sum, xyz[1] / sum} : Chromaticity{};
}

// A chromaticity carries no luminance, so Y is set to 1; chromaticityOf cancels that choice again.
// c.y must not be 0.
Vector xyzOf(Chromaticity c)
{
    return {c.x / c.y, 1.0, (1 - c.x - c.y) / c.y};
}

// Bradford's cone response (Lam 1985), and its inverse.
constexpr Matrix Bradford = {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
// Must change together with Bradford, or adapting between two equal whites would move the colour.
constexpr Matrix BradfordInverse = {
    {{0.9869929, -0.1470543, 0.1599627}, {0.4323053, 0.5183603, 0.0492912}, {-0.0085287, 0.0400428, 0.9684867}}};
constexpr Vector D65 = {0.95047, 1.0, 1.08883};
constexpr Vector D50 = {0.96422, 1.0, 0.82521};

// A D65 chromaticity as it is under D50, adapted by Bradford.
Chromaticity adaptedToD50(Chromaticity c)
{
    // Each cone response is scaled by the ratio of the two whites, so D65's own chromaticity lands
    // on D50's, about 0.3457 0.3585.
    const Vector cone = times(Bradford, xyzOf(c));
    const Vector source = times(Bradford, D65), target = times(Bradford, D50);
    const Vector scaled = {cone[0] * target[0] / source[0], cone[1] * target[1] / source[1],
                           cone[2] * target[2] / source[2]};
    return chromaticityOf(times(BradfordInverse, scaled));
}

ReferenceSpace reference(const char *name, Chromaticity red, Chromaticity green, Chromaticity blue)
{
    return {name, {adaptedToD50(red), adaptedToD50(green), adaptedToD50(blue)}};
}

// The hull puts the corners in counter-clockwise order however they were listed, as ClipConvex
// requires of its clip.
std::vector<Chromaticity> triangle(const std::array<Chromaticity, 3> &corners)
{
    return ConvexHull({corners.begin(), corners.end()});
}

// unique_ptr skips its deleter for a null handle, so a failed open closes nothing.
struct ProfileClose {
    void operator()(void *profile) const { cms().CloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

std::optional<Chromaticity> tagChromaticity(cmsHPROFILE profile, cmsTagSignature tag)
{
    // The tag's data belongs to the open profile, so it is copied out here and not freed. A
    // missing tag gives null.
    const auto *xyz = static_cast<const cmsCIEXYZ *>(cms().ReadTag(profile, tag));
    if (!xyz || xyz->X + xyz->Y + xyz->Z <= 0)
        return std::nullopt;
    return chromaticityOf({xyz->X, xyz->Y, xyz->Z});
}

// The device's white: the media white point as stored in v2; in v4,
// where it is D50 by rule, adapted back through the inverse of 'chad'
// (ICC.1:2022, 9.2.15), as Little CMS does for absolute colorimetry and
// colord and GNOME show it.
std::optional<Chromaticity> deviceWhite(cmsHPROFILE profile)
{
    const auto *white = static_cast<const cmsCIEXYZ *>(cms().ReadTag(profile, cmsSigMediaWhitePointTag));
    if (!white || white->X + white->Y + white->Z <= 0)
        return std::nullopt;
    Vector xyz = {white->X, white->Y, white->Z};
    const auto *chad = static_cast<const cmsFloat64Number *>(cms().ReadTag(profile, cmsSigChromaticAdaptationTag));
    if (cms().GetEncodedICCversion(profile) >= 0x4000000 && chad) {
        const Matrix m = {{{chad[0], chad[1], chad[2]}, {chad[3], chad[4], chad[5]}, {chad[6], chad[7], chad[8]}}};
        if (const auto inverse = inverted(m))
            xyz = times(*inverse, xyz);
    }
    return chromaticityOf(xyz);
}

// The device's colours, as the outline of the RGB cube's surface sampled
// through the profile (relative colorimetric, to XYZ), `steps` a side.
std::vector<Chromaticity> sampledOutline(cmsHTRANSFORM transform, int steps)
{
    constexpr double MinimumLuminance = 0.01;
    std::vector<Chromaticity> points;
    for (int face = 0; face < 6; ++face) {
        for (int i = 0; i <= steps; ++i) {
            for (int j = 0; j <= steps; ++j) {
                double rgb[3];
                rgb[face % 3] = face < 3 ? 0.0 : 1.0;
                rgb[(face + 1) % 3] = double(i) / steps;
                rgb[(face + 2) % 3] = double(j) / steps;
                cmsCIEXYZ out{};
                cms().DoTransform(transform, rgb, &out, 1);
                // Near black a table's rounding moves the chromaticity
                // most, and the eye sees least: those points are left out.
                if (out.Y > MinimumLuminance)
                    points.push_back(chromaticityOf({out.X, out.Y, out.Z}));
            }
        }
    }
    return ConvexHull(std::move(points));
}

// The share of each reference inside `gamut`, 0..1.
std::vector<std::pair<std::string, double>> coverageOf(const std::vector<Chromaticity> &gamut)
{
    std::vector<std::pair<std::string, double>> coverage;
    for (const ReferenceSpace &space : ReferenceSpaces()) {
        const std::vector<Chromaticity> reference = triangle(space.primaries);
        coverage.emplace_back(space.name, PolygonArea(ClipConvex(gamut, reference)) / PolygonArea(reference));
    }
    return coverage;
}

// The outline, sampled ever more finely until a finer grid would move no
// figure printed by as much as half its last decimal (0.05 points).
std::vector<Chromaticity> sampledOutline(cmsHPROFILE profile)
{
    const Profile xyz(cms().CreateXYZProfile());
    cmsHTRANSFORM transform =
        cms().CreateTransform(profile, TYPE_RGB_DBL, xyz.get(), TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    if (!transform)
        return {};
    std::vector<Chromaticity> outline = sampledOutline(transform, LutSampling[0]);
    for (std::size_t next = 1; next < std::size(LutSampling) && outline.size() >= 3; ++next) {
        std::vector<Chromaticity> finer = sampledOutline(transform, LutSampling[next]);
        const auto before = coverageOf(outline), after = coverageOf(finer);
        double moved = std::abs(PolygonArea(finer) - PolygonArea(outline)) / PolygonArea(triangle(ReferenceSpaces().front().primaries));
        for (std::size_t i = 0; i < before.size(); ++i)
            moved = std::max(moved, std::abs(after[i].second - before[i].second));
        outline = std::move(finer);
        if (moved < 0.0005)
            break;
    }
    cms().DeleteTransform(transform);
    return outline;
}

// Little CMS converts through a table where there is one for the intent,
// or else the perceptual one, and through the matrix only where there is
// neither.
bool hasInputTable(cmsHPROFILE profile)
{
    return cms().IsTag(profile, cmsSigDToB1Tag) || cms().IsTag(profile, cmsSigDToB0Tag) ||
           cms().IsTag(profile, cmsSigAToB1Tag) || cms().IsTag(profile, cmsSigAToB0Tag);
}

std::string number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// As few decimals as the value needs, at most `decimals`: "2.2", "0.0405".
std::string shortNumber(double value, int decimals)
{
    std::string text = number(value, decimals);
    // Only zeros after a point may go: "2.20" becomes "2.2" and "1.00" becomes "1", while "100"
    // without decimals stays whole.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::int32_t signedBE32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return static_cast<std::int32_t>(std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                                     std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3]);
}

// What the tag says the curve is, as the ICC numbers it (ICC.1:2022,
// 10.6 and 10.18): "gamma 2.2" for a curve of one exponent, "parametric
// type 3 (2.4, 0.9479, ...)" with all its parameters, "table of 1024".
CurveKind curveKind(cmsHPROFILE profile, cmsTagSignature tag, const cmsToneCurve *curve)
{
    // Parameters per function type: g; g a b; g a b c; g a b c d; g a b c d e f.
    static constexpr int Parameters[] = {1, 3, 4, 5, 7};
    std::vector<std::uint8_t> raw(cms().ReadRawTag(profile, tag, nullptr, 0));
    if (raw.size() >= 12)
        cms().ReadRawTag(profile, tag, raw.data(), static_cast<cmsUInt32Number>(raw.size()));
    const std::string type = raw.size() >= 12 ? std::string(raw.begin(), raw.begin() + 4) : "";
    if (type == "para") {
        const int function = raw[8] << 8 | raw[9];
        if (function < 5 && raw.size() >= 12 + 4 * std::size_t(Parameters[function])) {
            CurveKind kind{CurveKind::Parametric, {std::to_string(function)}};
            for (int i = 0; i < Parameters[function]; ++i)
                kind.numbers.push_back(shortNumber(signedBE32(raw, 12 + 4 * std::size_t(i)) / 65536.0, 4));
            return kind;
        }
    } else if (type == "curv") {
        const std::uint32_t count = std::uint32_t(signedBE32(raw, 8));
        if (count == 0)
            return {CurveKind::Linear, {}};
        if (count == 1 && raw.size() >= 14)
            return {CurveKind::Gamma, {shortNumber((raw[12] << 8 | raw[13]) / 256.0, 2)}};
        return {CurveKind::Table, {std::to_string(count)}};
    }
    // Anything else (a v4 curve inside another type): as Little CMS has it.
    if (cms().IsToneCurveLinear(curve))
        return {CurveKind::Linear, {}};
    return {CurveKind::Table, {std::to_string(cms().GetToneCurveEstimatedTableEntries(curve))}};
}

ToneCurveFigures curveFigures(cmsHPROFILE profile, const char *channel, cmsTagSignature tag, const cmsToneCurve *curve)
{
    ToneCurveFigures figures{channel, curveKind(profile, tag, curve), 0, {}};
    const double half = cms().EvalToneCurveFloat(curve, 0.5f);
    figures.gammaAt50 = half > 0 && half < 1 ? cms().Log(half) / cms().Log(0.5) : 0;
    for (int i = 0; i <= 64; ++i) {
        const float in = static_cast<float>(i) / 64;
        figures.samples.push_back({in, cms().EvalToneCurveFloat(curve, in)});
    }
    return figures;
}

} // namespace

// Built on the first call and kept. sRGB must stay first, since ReadColourFigures takes front()
// for the sRGB area.
const std::vector<ReferenceSpace> &ReferenceSpaces()
{
    // Their primaries and white (D65) as their standards give them.
    static const std::vector<ReferenceSpace> spaces = {
        reference("sRGB", {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}),
        reference("Adobe RGB (1998)", {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}),
        reference("Display P3", {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}),
    };
    return spaces;
}

const std::vector<LocusPoint> &SpectralLocus()
{
    // The included text lands between these braces, so it may hold only initialisers of
    // LocusPoint.
    static const std::vector<LocusPoint> locus = {
#include "colour/SpectralLocus.inc"
    };
    return locus;
}

namespace {

// Little CMS reads the file already open: one opening for all that is
// read of a profile, and a name beyond ASCII never meets Little CMS's own
// opening, which takes narrow names that Windows reads in its code page.
// Little CMS closes the stream with the profile.
Profile openProfile(const fsys::InputFile &file)
{
    std::FILE *stream = file.OpenStream();
    if (!stream)
        return Profile(nullptr);
    return Profile(cms().OpenProfileFromStream(stream, "r"));
}

} // namespace

ColourFigures ReadColourFigures(const std::filesystem::path &path)
{
    return ReadColourFigures(fsys::InputFile(path));
}

ColourFigures ReadColourFigures(const fsys::InputFile &file)
{
    const Profile profile = openProfile(file);
    if (!profile)
        throw UserError("Little CMS cannot read the profile!");
    ColourFigures figures;
    figures.whitePoint = deviceWhite(profile.get());
    if (figures.whitePoint)
        figures.temperature = CorrelatedColourTemperature(*figures.whitePoint);
    const auto red = tagChromaticity(profile.get(), cmsSigRedColorantTag);
    const auto green = tagChromaticity(profile.get(), cmsSigGreenColorantTag);
    const auto blue = tagChromaticity(profile.get(), cmsSigBlueColorantTag);
    if (red && green && blue)
        figures.primaries = std::array{*red, *green, *blue};

    if (cms().GetColorSpace(profile.get()) != cmsSigRgbData) {
        figures.gamutNote = TRANSLATABLE("figures", "not an RGB profile");
    } else if (figures.primaries && !hasInputTable(profile.get())) {
        figures.gamut = triangle(*figures.primaries);
    } else {
        figures.gamut = sampledOutline(profile.get());
        if (figures.gamut.size() < 3) {
            figures.gamut.clear();
            figures.gamutNote = TRANSLATABLE("figures", "Little CMS cannot map the profile's colours");
        }
    }
    if (!figures.gamut.empty()) {
        figures.coverage = coverageOf(figures.gamut);
        figures.areaOfSrgb = PolygonArea(figures.gamut) / PolygonArea(triangle(ReferenceSpaces().front().primaries));
    }

    for (const auto &[channel, tag] : {std::pair{"red", cmsSigRedTRCTag}, std::pair{"green", cmsSigGreenTRCTag},
                                       std::pair{"blue", cmsSigBlueTRCTag}, std::pair{"grey", cmsSigGrayTRCTag}}) {
        if (const auto *curve = static_cast<const cmsToneCurve *>(cms().ReadTag(profile.get(), tag)))
            figures.curves.push_back(curveFigures(profile.get(), channel, tag, curve));
    }
    return figures;
}

std::string CurveKindText(const CurveKind &kind, const std::string &pattern, const std::string &separator)
{
    if (kind.form != CurveKind::Parametric)
        return Formatted(pattern, kind.numbers);
    std::string parameters;
    for (std::size_t i = 1; i < kind.numbers.size(); ++i)
        parameters += (i > 1 ? separator : "") + kind.numbers[i];
    return Formatted(pattern, {kind.numbers.at(0), parameters});
}

std::string CurveKind::text() const
{
    return CurveKindText(*this, pattern(), ", ");
}

const char *CurveKind::pattern() const
{
    switch (form) {
    case Linear:
        return TRANSLATABLE("figures", "linear");
    case Gamma:
        return TRANSLATABLE("figures", "gamma %1");
    case Parametric:
        return TRANSLATABLE("figures", "parametric type %1 (%2)");
    case Table:
        break;
    }
    return TRANSLATABLE("figures", "table of %1");
}

std::vector<std::pair<std::string, std::string>> FigureLines(const ColourFigures &figures, const FigureWords &words)
{
    const auto say = [&](const char *pattern, std::initializer_list<std::string> arguments) {
        return Formatted(words.translated(pattern), arguments);
    };
    const auto figure = [&](double value, int decimals) {
        return words.number ? words.number(value, decimals) : number(value, decimals);
    };
    const auto point = [&](const Chromaticity &c) { return std::pair{figure(c.x, 4), figure(c.y, 4)}; };
    const std::string none = words.translated(TRANSLATABLE("figures", "none"));
    std::vector<std::pair<std::string, std::string>> lines;
    if (figures.whitePoint) {
        const auto [x, y] = point(*figures.whitePoint);
        lines.emplace_back("device white",
                           say(TRANSLATABLE("figures", "%1 %2 (%3 K)"), {x, y, figure(*figures.temperature, 0)}));
    } else {
        lines.emplace_back("device white", none);
    }
    if (figures.primaries) {
        const auto [rx, ry] = point((*figures.primaries)[0]);
        const auto [gx, gy] = point((*figures.primaries)[1]);
        const auto [bx, by] = point((*figures.primaries)[2]);
        lines.emplace_back("primaries",
                           say(TRANSLATABLE("figures", "red %1 %2, green %3 %4, blue %5 %6"), {rx, ry, gx, gy, bx, by}));
    } else {
        lines.emplace_back("primaries", none);
    }
    if (figures.gamut.empty()) {
        lines.emplace_back("gamut", words.translated(figures.gamutNote.c_str()));
        lines.emplace_back("gamut area", words.translated(figures.gamutNote.c_str()));
    } else {
        std::string coverage;
        for (const auto &[name, share] : figures.coverage)
            coverage += (coverage.empty() ? "" : ", ") +
                        say(TRANSLATABLE("figures", "%1% of %2"), {figure(100 * share, 1), name});
        lines.emplace_back("gamut", say(TRANSLATABLE("figures", "%1 (xy area)"), {coverage}));
        lines.emplace_back("gamut area",
                           say(TRANSLATABLE("figures", "%1% of sRGB"), {figure(100 * *figures.areaOfSrgb, 1)}));
    }
    static const std::map<std::string, const char *> channels = {
        {"red", TRANSLATABLE("figures", "red")},
        {"green", TRANSLATABLE("figures", "green")},
        {"blue", TRANSLATABLE("figures", "blue")},
        {"grey", TRANSLATABLE("figures", "grey")}};
    std::string curves;
    for (const ToneCurveFigures &curve : figures.curves) {
        CurveKind kind = curve.kind;
        for (std::string &written : kind.numbers)
            written = words.rewritten(written);
        const auto channel = channels.find(curve.channel);
        std::string text = say(TRANSLATABLE("figures", "%1 %2"),
                               {channel != channels.end() ? words.translated(channel->second) : curve.channel,
                                CurveKindText(kind, words.translated(kind.pattern()), words.listed)});
        // An exponent alone is its own gamma.
        if (!kind.isExponent() && curve.gammaAt50 > 0)
            text = say(TRANSLATABLE("figures", "%1 (gamma %2 at 50%)"),
                       {text, words.rewritten(shortNumber(curve.gammaAt50, 2))});
        curves += (curves.empty() ? "" : ", ") + text;
    }
    lines.emplace_back("tone curves", curves.empty() ? none : curves);
    return lines;
}
