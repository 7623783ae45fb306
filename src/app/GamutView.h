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
    // `title` names the profile in the picture's legend.
    explicit GamutDiagram(ColourFigures figures, QString title = {}, QWidget *parent = nullptr);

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
    void paintLegend(class QPainter &painter, const QRectF &area) const;

    ColourFigures m_figures;
    QString m_title;
    std::array<bool, 3> m_shown{true, true, true};
};

// The diagram of the profile at `profilePath`, named `title`, with a row
// of switches (each reference can be left out) and an "export image"
// button that saves the picture, legend and all, as PNG.
class GamutView : public QWidget {
    Q_OBJECT
public:
    GamutView(ColourFigures figures, QString title, QString profilePath, QWidget *parent = nullptr);

    GamutDiagram *diagram() const { return m_diagram; }
    // Where "export image" proposes to save: "PROFILE gamut.png" beside
    // the profile, or in the pictures folder where that is not writable.
    QString proposedExportPath() const;
    // Saves the picture as PNG at `path`, ".png" added where it has no
    // such suffix; false when it could not.
    bool exportTo(QString path) const;

private:
    GamutDiagram *m_diagram;
    QString m_profilePath;
};
