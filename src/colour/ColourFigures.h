#pragma once
// What a profile does with colour, from Little CMS: its white point, its
// primaries, the outline of its gamut against the standard spaces, and its
// tone curves. A module of its own above the core, which stays free of it.

#include "fs/FileSystem.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Chromaticity {
    double x = 0, y = 0; // CIE 1931
};

// A reference space, its primaries adapted to D50 (the profile connection
// space's white) by Bradford.
struct ReferenceSpace {
    const char *name;
    std::array<Chromaticity, 3> primaries; // red, green, blue
};
const std::vector<ReferenceSpace> &ReferenceSpaces(); // sRGB, Adobe RGB (1998), Display P3

// What a tone curve is, in parts to be said in any language: the form's
// pattern (TRANSLATABLE in the "figures" context) and its numbers, as C
// writes them: a parametric curve's function type, then its parameters.
struct CurveKind {
    enum Form { Linear, Gamma, Parametric, Table } form = Linear;
    std::vector<std::string> numbers;

    const char *pattern() const; // "gamma %1", "parametric type %1 (%2)"...
    bool isExponent() const { return form == Gamma || (form == Parametric && numbers.size() == 2); }
    // As the tag says, by the ICC's numbers: "gamma 2.2", "parametric type
    // 3 (2.4, 0.9479, 0.0521, 0.0774, 0.0405)", "table of 1024", "linear".
    std::string text() const;
};
// The kind's `pattern` (its own, or a translation) with the numbers in
// place, a parametric curve's parameters joined by `separator`.
std::string CurveKindText(const CurveKind &kind, const std::string &pattern, const std::string &separator);

struct ToneCurveFigures {
    std::string channel; // "red", "green", "blue", "grey"
    CurveKind kind;
    double gammaAt50 = 0; // log(out) / log(0.5) at half the input
    std::vector<Chromaticity> samples; // the curve, (input, output), for drawing
};

struct ColourFigures {
    // The device's white: v2's media white point as stored, v4's adapted
    // back from D50 through 'chad'.
    std::optional<Chromaticity> whitePoint;
    std::optional<double> temperature;      // its correlated colour temperature, kelvin
    std::optional<std::array<Chromaticity, 3>> primaries; // from the colorant tags, as stored
    // The outline of the device's colours in xy, counter-clockwise; empty
    // where there is none (`gamutNote` says why).
    std::vector<Chromaticity> gamut;
    std::string gamutNote; // TRANSLATABLE in the "figures" context
    std::vector<std::pair<std::string, double>> coverage; // of each reference, 0..1
    std::optional<double> areaOfSrgb;                     // the gamut's area over sRGB's
    std::vector<ToneCurveFigures> curves;
};

// Throws UserError when Little CMS cannot open the profile, or is not
// installed.
ColourFigures ReadColourFigures(const std::filesystem::path &path);
// The same of a file already open: what else is read of it reads the
// same file.
ColourFigures ReadColourFigures(const fsys::InputFile &file);

// How the figures are said. By default as --info prints them, for
// scripts: English, numbers as C writes them; the window gives the
// user's words (the patterns are TRANSLATABLE in the "figures" context)
// and numbers.
struct FigureWords {
    std::function<std::string(const char *pattern)> translated = [](const char *pattern) { return pattern; };
    std::function<std::string(double value, int decimals)> number; // C's "%.*f" when empty
    // A number the figures hold as C wrote it ("0.9479"), rewritten.
    std::function<std::string(const std::string &written)> rewritten = [](const std::string &written) { return written; };
    std::string listed = ", "; // between a parametric curve's parameters
};

// The figures by the command's keys: "device white", "primaries",
// "gamut", "gamut area", "tone curves", each saying "none" or why where
// the profile has nothing to tell.
std::vector<std::pair<std::string, std::string>> FigureLines(const ColourFigures &figures,
                                                             const FigureWords &words = {});

// Geometry in the xy plane, for the figures and their tests.
double PolygonArea(const std::vector<Chromaticity> &polygon);
std::vector<Chromaticity> ConvexHull(std::vector<Chromaticity> points);
// The part of the convex `subject` inside the convex, counter-clockwise
// `clip`.
std::vector<Chromaticity> ClipConvex(const std::vector<Chromaticity> &subject, const std::vector<Chromaticity> &clip);
// McCamy's approximation (1992), good to a few kelvin near the Planckian
// locus between 2000 and 12500 K.
double CorrelatedColourTemperature(Chromaticity white);

// The CIE 1931 2-degree spectral locus, 380-700 nm.
struct LocusPoint {
    int nanometres;
    double x, y;
};
const std::vector<LocusPoint> &SpectralLocus();
