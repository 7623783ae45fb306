#pragma once
// A profile seen: its gamut in the CIE 1931 chromaticity diagram against
// the standard spaces, its white point, and beside it its tone curves.
// Drawn with QPainter; it scales with its size and the screen's.

#include "colour/ColourFigures.h"

#include <QWidget>

#include <array>

class QCheckBox;

class GamutDiagram : public QWidget {
    Q_OBJECT
public:
    explicit GamutDiagram(ColourFigures figures, QWidget *parent = nullptr);

    // The colours of the three reference outlines, in ReferenceSpaces()'
    // order, and of the spectral locus.
    static const std::array<QColor, 3> &referenceColours();
    static QColor locusColour();

    void setReferenceShown(std::size_t index, bool shown);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintChromaticity(class QPainter &painter, const QRectF &area) const;
    void paintCurves(class QPainter &painter, const QRectF &area) const;

    ColourFigures m_figures;
    std::array<bool, 3> m_shown{true, true, true};
};

// The diagram with its legend (each reference can be switched off) and an
// "export image" button that saves it as PNG.
class GamutView : public QWidget {
    Q_OBJECT
public:
    explicit GamutView(ColourFigures figures, QWidget *parent = nullptr);

    GamutDiagram *diagram() const { return m_diagram; }
    // Saves the diagram as PNG at `path`; false when it could not.
    bool exportTo(const QString &path) const;

private:
    GamutDiagram *m_diagram;
};
