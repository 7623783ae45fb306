/*
 * Turns a profile's computed colour figures into ordered pairs of an untranslated key and a
 * display text in the user's language and number format. The rows keep their order and number
 * whatever the profile lacks: a missing value gives "none" or the gamut's note instead of a
 * dropped row. Numbers go through the two number() helpers, one with fixed decimals, one for text
 * that already holds a number.
 */
#include "app/FigureRows.h"

#include "text/Translatable.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <map>

namespace {

QString number(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

// A number as the core wrote it ("0.9479"), written the user's way.
QString number(const std::string &written)
{
    bool isNumber = false;
    const double value = QString::fromStdString(written).toDouble(&isNumber);
    return isNumber ? QLocale().toString(value, 'g', QLocale::FloatingPointShortest) : QString::fromStdString(written);
}

QString translated(const std::string &text)
{
    return QString::fromStdString(Translated(text, "figures"));
}

} // namespace

std::vector<std::pair<std::string, QString>> FigureRows::of(const ColourFigures &figures)
{
    std::vector<std::pair<std::string, QString>> rows;
    const QString none = tr("none");
    const auto point = [](const Chromaticity &c) { return std::pair{number(c.x, 4), number(c.y, 4)}; };
    // The temperature is dereferenced unchecked: it must be set whenever the white point is.
    if (figures.whitePoint) {
        const auto [x, y] = point(*figures.whitePoint);
        rows.emplace_back("device white", tr("%1 %2 (%3 K)").arg(x, y, number(*figures.temperature, 0)));
    } else {
        rows.emplace_back("device white", none);
    }
    if (figures.primaries) {
        const auto [rx, ry] = point((*figures.primaries)[0]);
        const auto [gx, gy] = point((*figures.primaries)[1]);
        const auto [bx, by] = point((*figures.primaries)[2]);
        rows.emplace_back("primaries", tr("red %1 %2, green %3 %4, blue %5 %6").arg(rx, ry, gx, gy, bx, by));
    } else {
        rows.emplace_back("primaries", none);
    }
    // An empty gamut means the area is not set either, so both rows carry the note. With an
    // outline, areaOfSrgb must hold a value.
    if (figures.gamut.empty()) {
        rows.emplace_back("gamut", translated(figures.gamutNote));
        rows.emplace_back("gamut area", translated(figures.gamutNote));
    } else {
        QStringList coverage;
        for (const auto &[name, share] : figures.coverage)
            coverage << tr("%1% of %2").arg(number(100 * share, 1), QString::fromStdString(name));
        rows.emplace_back("gamut", tr("%1 (xy area)").arg(coverage.join(QStringLiteral(", "))));
        rows.emplace_back("gamut area", tr("%1% of sRGB").arg(number(100 * *figures.areaOfSrgb, 1)));
    }
    // Where the decimal mark is a comma, so a list's is a semicolon.
    const std::string listed = QLocale().decimalPoint() == QStringLiteral(",") ? "; " : ", ";
    const std::map<std::string, QString> channels = {
        {"red", tr("red")}, {"green", tr("green")}, {"blue", tr("blue")}, {"grey", tr("grey")}};
    QStringList curves;
    for (const ToneCurveFigures &curve : figures.curves) {
        // A copy, since its numbers are rewritten for the locale before the text is put together.
        CurveKind kind = curve.kindParts;
        for (std::string &written : kind.numbers)
            written = number(written).toStdString();
        const std::string said = CurveKindText(kind, Translated(kind.pattern(), "figures"), listed);
        const auto channel = channels.find(curve.channel);
        QString text = tr("%1 %2").arg(channel != channels.end() ? channel->second : QString::fromStdString(curve.channel),
                                       QString::fromStdString(said));
        // An exponent already says its gamma. Otherwise the value is rounded to two places and
        // written in its shortest form: 2.1987 becomes 2.2, not 2.20.
        if (!kind.isExponent() && curve.gammaAt50 > 0)
            text = tr("%1 (gamma %2 at 50%)")
                       .arg(text, QLocale().toString(std::round(curve.gammaAt50 * 100) / 100, 'g',
                                                     QLocale::FloatingPointShortest));
        curves << text;
    }
    rows.emplace_back("tone curves", curves.isEmpty() ? none : curves.join(QStringLiteral(", ")));
    return rows;
}
