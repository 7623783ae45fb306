#pragma once
// A style whose scroll bars' grooves are drawn from a cache. Fusion fills
// each groove with a gradient at every paint of a bar, twice per paint of
// a list with both bars, a good part of the paint. What it draws depends on
// the bar's size, orientation, state and palette alone, so a pixmap drawn
// once for each serves until one of them changes.

#include <QProxyStyle>

class CachedGrooveStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    // The application's style, where that is Fusion, in its place.
    static void install();
};
