/*
 * Draws a profile's chromaticity diagram and tone curves on one widget, and wraps it in a view
 * with switches and an export button. A paint lays out both areas from the widget's size and font,
 * then plots through toArea, which maps figures to pixels. A switch only changes a flag in the
 * diagram and asks for a repaint. Export grabs that same widget, so the saved picture has the size
 * and the references then on screen.
 */
#include "app/GamutView.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The plotted ranges of the chromaticity diagram.
constexpr double MaxX = 0.8, MaxY = 0.9;

// Widget coordinates grow downwards, so y is measured up from the bottom edge. With maxX 0.8 and
// maxY 0.9, the point 0.4, 0.45 lands in the middle of the area.
QPointF toArea(const QRectF &area, double x, double y, double maxX, double maxY)
{
    return {area.left() + area.width() * x / maxX, area.bottom() - area.height() * y / maxY};
}

void paintAxes(QPainter &painter, const QRectF &area, double maxX, double maxY, double step, int decimals)
{
    // A pen of width 0 is cosmetic: one pixel wide at whatever scale.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0));
    // Adding 0.1 again and again drifts in floating point. The small slack keeps the line at the
    // upper bound should the sum land just above it.
    for (double at = 0; at <= maxX + 1e-9; at += step)
        painter.drawLine(toArea(area, at, 0, maxX, maxY), toArea(area, at, maxY, maxX, maxY));
    for (double at = 0; at <= maxY + 1e-9; at += step)
        painter.drawLine(toArea(area, 0, at, maxX, maxY), toArea(area, maxX, at, maxX, maxY));
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(area);
    const QFontMetricsF metrics(painter.font());
    for (double at = 0; at <= maxX + 1e-9; at += step) {
        const QString label = QLocale().toString(at, 'f', decimals);
        const QPointF foot = toArea(area, at, 0, maxX, maxY);
        painter.drawText(QPointF(foot.x() - metrics.horizontalAdvance(label) / 2, foot.y() + metrics.ascent() + 2),
                         label);
    }
    // Starts one step up, as the x axis has already labelled the origin.
    for (double at = step; at <= maxY + 1e-9; at += step) {
        const QString label = QLocale().toString(at, 'f', decimals);
        const QPointF foot = toArea(area, 0, at, maxX, maxY);
        painter.drawText(QPointF(foot.x() - metrics.horizontalAdvance(label) - 3, foot.y() + metrics.ascent() / 2),
                         label);
    }
}

QColor curveColour(const std::string &channel)
{
    if (channel == "red")
        return QColor(200, 0, 0);
    if (channel == "green")
        return QColor(0, 150, 0);
    if (channel == "blue")
        return QColor(0, 0, 220);
    return QColor(80, 80, 80);
}

} // namespace

GamutDiagram::GamutDiagram(ColourFigures figures, QString title, QWidget *parent)
    : QWidget(parent), m_figures(std::move(figures)), m_title(std::move(title))
{
    setAccessibleName(tr("gamut diagram"));
    setMinimumSize(360, 220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

const std::array<QColor, 3> &GamutDiagram::referenceColours()
{
    // Indexed in step with ReferenceSpaces() and m_shown, so the order here decides which outline,
    // legend row and switch gets which colour.
    static const std::array<QColor, 3> colours = {QColor(0, 110, 255), QColor(0, 170, 60), QColor(230, 30, 30)};
    return colours;
}

QColor GamutDiagram::locusColour()
{
    return QColor(70, 70, 70);
}

void GamutDiagram::setReferenceShown(std::size_t index, bool shown)
{
    // at() throws on an index past the three flags instead of writing beyond them.
    m_shown.at(index) = shown;
    update();
}

QSize GamutDiagram::sizeHint() const
{
    return {560, 300};
}

void GamutDiagram::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Text and axes are drawn in black, so the ground is white whatever the desktop's palette.
    painter.fillRect(rect(), Qt::white);
    const QFontMetricsF metrics(font());
    // Margins follow the font's height, which leaves room for tick labels and axis names at larger
    // text sizes.
    const double margin = metrics.height() * 1.8;
    // The diagram takes the left part, square in its units; the curves
    // the rest.
    const double height = this->height() - 2 * margin;
    // The tighter of two limits wins. At 560 by 300 with a text height of 20, the margin is 36 and
    // the height 228: that allows a width of 202.7, the share of the width 280.2, so 202.7 is
    // taken and the area is 228 high.
    const double width = std::min(height * MaxX / MaxY, (this->width() - 3 * margin) * 0.62);
    const QRectF chromaticity(margin * 1.8, margin * 0.6, width, width * MaxY / MaxX);
    const double curvesLeft = chromaticity.right() + margin * 1.6;
    // Square, and no taller than the diagram. In the same example the curves start at 325.1, which
    // leaves 216.9 up to the right margin, less than the 228 of height.
    const double side = std::min(this->width() - curvesLeft - margin / 2, chromaticity.height());
    paintChromaticity(painter, chromaticity);
    // Under about 40 pixels the curves are left out and the diagram stands alone.
    if (side > 40 && !m_figures.curves.empty())
        paintCurves(painter, QRectF(curvesLeft, chromaticity.top(), side, side));
}

void GamutDiagram::paintChromaticity(QPainter &painter, const QRectF &area) const
{
    paintAxes(painter, area, MaxX, MaxY, 0.1, 1);
    const auto at = [&](double x, double y) { return toArea(area, x, y, MaxX, MaxY); };

    QPolygonF locus;
    for (const LocusPoint &point : SpectralLocus())
        locus << at(point.x, point.y);
    painter.setPen(QPen(locusColour(), 1.5));
    painter.setBrush(QColor(246, 243, 236)); // a light tint: every colour the eye sees lies within
    painter.drawPolygon(locus);              // closed by the line of purples
    // The brush stays set on the painter, so without this the reference triangles would be filled
    // too and cover what lies beneath.
    painter.setBrush(Qt::NoBrush);

    if (!m_figures.gamut.empty()) {
        QPolygonF gamut;
        for (const Chromaticity &c : m_figures.gamut)
            gamut << at(c.x, c.y);
        painter.setPen(QPen(QColor(40, 40, 40), 1.2));
        painter.setBrush(QColor(120, 120, 120, 70));
        painter.drawPolygon(gamut);
        painter.setBrush(Qt::NoBrush);
    }
    // The colours and the flags hold three entries each and are indexed up to the number of
    // reference spaces, so a fourth space needs both arrays to grow with it.
    for (std::size_t i = 0; i < ReferenceSpaces().size(); ++i) {
        if (!m_shown[i])
            continue;
        QPolygonF triangle;
        for (const Chromaticity &c : ReferenceSpaces()[i].primaries)
            triangle << at(c.x, c.y);
        painter.setPen(QPen(referenceColours()[i], 1.6));
        painter.drawPolygon(triangle);
    }
    const QFontMetricsF metrics(painter.font());
    if (m_figures.whitePoint) {
        const QPointF white = at(m_figures.whitePoint->x, m_figures.whitePoint->y);
        painter.setPen(QPen(Qt::black, 1.2));
        painter.drawEllipse(white, 3.5, 3.5);
        painter.drawText(white + QPointF(6, metrics.ascent() + 2), tr("white point"));
    }
    // Painted after the outlines, so that its nearly opaque box covers whatever reaches into that
    // corner.
    paintLegend(painter, area);
    painter.setPen(Qt::black);
    // The axes' names, clear of the tick labels.
    painter.drawText(QPointF(area.center().x(), area.bottom() + metrics.height() * 2), "x");
    painter.drawText(QPointF(area.left() - metrics.horizontalAdvance("0.0") - metrics.height(), area.center().y()), "y");
}

void GamutDiagram::paintCurves(QPainter &painter, const QRectF &area) const
{
    paintAxes(painter, area, 1.0, 1.0, 0.25, 2);
    for (const ToneCurveFigures &curve : m_figures.curves) {
        QPolygonF line;
        // A sample's x is the input and its y the output. Outputs beyond the unit range are drawn
        // on the frame, 1.02 at the top edge for instance, so the line stays inside the area.
        for (const Chromaticity &sample : curve.samples)
            line << toArea(area, sample.x, std::clamp(sample.y, 0.0, 1.0), 1.0, 1.0);
        painter.setPen(QPen(curveColour(curve.channel), 1.4));
        painter.drawPolyline(line);
    }
    // Each curve named at its end, one under the other where they meet.
    const QFontMetricsF metrics(painter.font());
    for (std::size_t i = 0; i < m_figures.curves.size(); ++i) {
        const ToneCurveFigures &curve = m_figures.curves[i];
        painter.setPen(curveColour(curve.channel));
        // A channel with another name gets K, matching the grey that curveColour falls back to.
        const QString letter = curve.channel == "red"     ? QStringLiteral("R")
                               : curve.channel == "green" ? QStringLiteral("G")
                               : curve.channel == "blue"  ? QStringLiteral("B")
                                                          : QStringLiteral("K");
        painter.drawText(QPointF(area.right() + 4, area.top() + metrics.ascent() + i * metrics.height()), letter);
    }
    painter.setPen(Qt::black);
    painter.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(tr("input")) / 2,
                             area.bottom() + metrics.height() * 2),
                     tr("input"));
    // The axis name is written upwards: the origin moves to the middle of the axis, the painter
    // turns a quarter anticlockwise, and half the text's width is taken back to centre it. The
    // restore keeps the turn from applying to later drawing.
    painter.save();
    painter.translate(area.left() - metrics.horizontalAdvance("0.00") - metrics.height() * 1.1, area.center().y());
    painter.rotate(-90);
    painter.drawText(QPointF(-metrics.horizontalAdvance(tr("output")) / 2, 0), tr("output"));
    painter.restore();
}

// In the diagram's empty top right: the profile, each reference shown,
// the locus; so that an exported picture explains itself.
void GamutDiagram::paintLegend(QPainter &painter, const QRectF &area) const
{
    const QFontMetricsF metrics(painter.font());
    struct Row {
        QString text;
        QColor line;
        QColor fill;
    };
    // Gathered before drawing, because the box is sized by the number of rows and the widest text.
    std::vector<Row> rows;
    // Uses the same line and fill colours as the gamut in paintChromaticity; change them together
    // or the legend no longer matches the picture.
    if (!m_figures.gamut.empty())
        rows.push_back({m_title.isEmpty() ? tr("this profile") : m_title, QColor(40, 40, 40), QColor(120, 120, 120, 70)});
    for (std::size_t i = 0; i < ReferenceSpaces().size(); ++i)
        if (m_shown[i])
            rows.push_back({QString::fromUtf8(ReferenceSpaces()[i].name), referenceColours()[i], Qt::transparent});
    rows.push_back({tr("spectral locus"), locusColour(), Qt::transparent});
    const double swatch = metrics.height() * 0.8;
    double width = 0;
    for (const Row &row : rows)
        width = std::max(width, metrics.horizontalAdvance(row.text));
    const double rowHeight = metrics.height() * 1.15;
    // Placed from the right edge inwards. With a text height of 20, a widest text of 100 and five
    // rows, the box is 136 wide and 121 high and ends 4 pixels short of the area's right edge.
    const QRectF box(area.right() - width - swatch - metrics.height() * 1.2, area.top() + 4,
                     width + swatch + metrics.height(), rowHeight * rows.size() + 6);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 0));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double top = box.top() + 3 + i * rowHeight;
        const QRectF mark(box.left() + 4, top + (rowHeight - swatch) / 2, swatch, swatch);
        painter.setPen(QPen(rows[i].line, 1.6));
        painter.setBrush(rows[i].fill);
        painter.drawRect(mark);
        painter.setPen(Qt::black);
        // drawText takes the baseline, not the top, hence the ascent and descent: this centres the
        // text's full height in the row, level with its swatch.
        painter.drawText(QPointF(mark.right() + 5, top + (rowHeight + metrics.ascent() - metrics.descent()) / 2),
                         rows[i].text);
    }
    painter.setBrush(Qt::NoBrush);
}

GamutView::GamutView(ColourFigures figures, QString title, QString profilePath, QWidget *parent)
    : QWidget(parent), m_diagram(new GamutDiagram(std::move(figures), std::move(title), this)),
      m_profilePath(std::move(profilePath))
{
    auto *legend = new QHBoxLayout;
    for (std::size_t i = 0; i < ReferenceSpaces().size(); ++i) {
        auto *shown = new QCheckBox(QString::fromUtf8(ReferenceSpaces()[i].name));
        // Matches the diagram's flags, which all start true, and comes before the connection, so
        // setting it triggers no call.
        shown->setChecked(true);
        QPalette colours = shown->palette();
        colours.setColor(QPalette::WindowText, GamutDiagram::referenceColours()[i]);
        shown->setPalette(colours);
        // The index is captured by value, since the loop variable is gone by the time a switch is
        // used.
        connect(shown, &QCheckBox::toggled, m_diagram, [this, i](bool on) { m_diagram->setReferenceShown(i, on); });
        legend->addWidget(shown);
    }
    legend->addStretch();
    auto *exportButton = new QPushButton(tr("export image"));
    exportButton->setAccessibleName(tr("export image"));
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, tr("export image"), proposedExportPath(), tr("PNG images (*.png)"));
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty())
            exportTo(path);
    });
    legend->addWidget(exportButton);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_diagram, 1);
    // The column is already set on this view, so adding the row gives its switches and button
    // their parent, which then deletes them.
    column->addLayout(legend);
}

QString GamutView::proposedExportPath() const
{
    const QFileInfo profile(m_profilePath);
    // Only the last suffix is dropped: "printer.v2.icc" proposes "printer.v2 gamut.png".
    const QString name = tr("%1 gamut.png").arg(profile.completeBaseName());
    const QFileInfo folder(profile.absolutePath());
    // With no profile path there is no folder to stand beside, so that case goes on to the
    // pictures folder, or to the home folder if the platform names none.
    if (!m_profilePath.isEmpty() && folder.isDir() && folder.isWritable())
        return QDir(folder.absoluteFilePath()).filePath(name);
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return QDir(pictures).filePath(name);
}

bool GamutView::exportTo(QString path) const
{
    // Compared without regard to case, so "a.PNG" stays as it is while "a.v2" becomes "a.v2.png".
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QLatin1String(".png");
    // Grabs the diagram alone, without the switches and the button below it.
    return m_diagram->grab().save(path, "PNG");
}
