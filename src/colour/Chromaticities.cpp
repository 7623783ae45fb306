// The xy plane's geometry that the gamut figures rest on: areas, hulls,
// clips, and the colour temperature of a white.

#include "colour/ColourFigures.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Twice the signed area of the triangle o, a, b: positive where b lies left of the line from o to
// a, zero on it. With o (0,0), a (1,0) and b (0,1) it is 1.
double cross(Chromaticity o, Chromaticity a, Chromaticity b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

} // namespace

// The shoelace sum. The corners must follow the outline, in either direction: the unit square
// gives 0 + 1 + 1 + 0 = 2, halved to 1.
double PolygonArea(const std::vector<Chromaticity> &polygon)
{
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Chromaticity &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// Andrew's monotone chain; counter-clockwise, without collinear points.
std::vector<Chromaticity> ConvexHull(std::vector<Chromaticity> points)
{
    std::sort(points.begin(), points.end(),
              [](Chromaticity a, Chromaticity b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // Needed for the empty case too, where `points.size() - 1` below would wrap around.
    if (points.size() < 3)
        return points;
    std::vector<Chromaticity> hull(2 * points.size());
    std::size_t k = 0;
    for (const Chromaticity &p : points) {
        // Zero is dropped along with right turns, which removes collinear and repeated points.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // Goes back from the last point but one; `lower` keeps the finished lower chain from being
    // popped.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The way back ends on the starting point, which is already in the hull.
    hull.resize(k - 1);
    return hull;
}

// Sutherland-Hodgman, one edge of the clip at a time.
std::vector<Chromaticity> ClipConvex(const std::vector<Chromaticity> &subject, const std::vector<Chromaticity> &clip)
{
    std::vector<Chromaticity> result = subject;
    for (std::size_t e = 0; e < clip.size() && !result.empty(); ++e) {
        const Chromaticity a = clip[e], b = clip[(e + 1) % clip.size()];
        // Left of the edge is inside, so `clip` must be convex and counter-clockwise, as
        // ConvexHull returns it.
        const auto inside = [&](Chromaticity p) { return cross(a, b, p) >= 0; };
        const auto meet = [&](Chromaticity p, Chromaticity q) {
            // Called only for points on opposite sides, so the divisor is not zero: distances 1
            // and -3 give t = 1/4.
            const double t = cross(a, b, p) / (cross(a, b, p) - cross(a, b, q));
            return Chromaticity{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        };
        std::vector<Chromaticity> kept;
        for (std::size_t i = 0; i < result.size(); ++i) {
            const Chromaticity p = result[i], q = result[(i + 1) % result.size()];
            if (inside(q)) {
                if (!inside(p))
                    kept.push_back(meet(p, q));
                kept.push_back(q);
            } else if (inside(p)) {
                kept.push_back(meet(p, q));
            }
        }
        result = std::move(kept);
    }
    return result;
}

double CorrelatedColourTemperature(Chromaticity white)
{
    // McCamy's approximation. For D65 (0.3127, 0.3290), n is about 0.1348 and the result about
    // 6505 K.
    const double n = (white.x - 0.3320) / (0.1858 - white.y);
    return 449 * n * n * n + 3525 * n * n + 6823.3 * n + 5520.33;
}
