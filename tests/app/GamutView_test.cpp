// The gamut picture rendered offscreen: the locus, the gamut and each
// reference outline are drawn where they should be, at 100 % and 200 %.

#include "app/GamutView.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <QTest>

namespace {

// Pixels near `colour` in `image` (antialiasing blends the edges).
int pixelsNear(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                                 std::abs(pixel.blue() - colour.blue());
            // The three channel differences are summed: 19 off in each makes 57 and counts, 20 in
            // each makes 60 and does not.
            count += distance < 60;
        }
    return count;
}

// Figures built by hand, so that the pictures depend on no profile file: the first reference
// space's primaries, their hull as the gamut and one gamma curve.
ColourFigures srgbLike()
{
    ColourFigures figures;
    const auto &srgb = ReferenceSpaces().front().primaries;
    figures.primaries = srgb;
    figures.gamut = ConvexHull({srgb.begin(), srgb.end()});
    figures.whitePoint = Chromaticity{0.3457, 0.3585};
    ToneCurveFigures curve{"red", {CurveKind::Gamma, {"2.2"}}, 2.2, {}};
    // Seventeen samples, so that both ends, 0 and 1, are among them.
    for (int i = 0; i <= 16; ++i)
        curve.samples.push_back({i / 16.0, std::pow(i / 16.0, 2.2)});
    figures.curves = {curve};
    return figures;
}

QImage render(GamutDiagram &diagram, qreal scale)
{
    // At a scale of 2 the 600 x 320 diagram fills 1200 x 640 pixels; the device pixel ratio set
    // below lets it go on painting in its own 600 x 320 units.
    QImage image(diagram.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    diagram.render(&image);
    return image;
}

} // namespace

class GamutViewTest : public QObject {
    Q_OBJECT
private slots:
    void drawsTheLocusTheGamutAndEachReference_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("100 %") << qreal(1);
        QTest::newRow("200 %") << qreal(2);
    }

    void drawsTheLocusTheGamutAndEachReference()
    {
        QFETCH(qreal, scale);
        GamutDiagram diagram(srgbLike());
        diagram.resize(600, 320);
        const QImage image = render(diagram, scale);
        // The threshold grows with the scale as an outline's length in pixels does: above 100 at
        // 100 %, above 200 at 200 %.
        QVERIFY(pixelsNear(image, GamutDiagram::locusColour()) > 100 * scale);
        for (const QColor &colour : GamutDiagram::referenceColours())
            QVERIFY2(pixelsNear(image, colour) > 40 * scale, qPrintable(colour.name()));

        // Switched off, a reference's outline is gone, the others stay.
        diagram.setReferenceShown(1, false);
        const QImage without = render(diagram, scale);
        // A quarter rather than none, since other parts of the picture may hold pixels near this
        // colour.
        QVERIFY(pixelsNear(without, GamutDiagram::referenceColours()[1]) < pixelsNear(image, GamutDiagram::referenceColours()[1]) / 4);
        QVERIFY(pixelsNear(without, GamutDiagram::referenceColours()[0]) > 40 * scale);
    }

    // Saved as PNG, ".png" added, with the legend that names the profile.
    void exportsAPngThatExplainsItself()
    {
        QTemporaryDir dir;
        // Exports under a name without an ending and reads it back with ".png", so a file saved
        // without the ending comes back as a null image, as a refused export does.
        const auto exported = [&](const QString &title, const QString &name) {
            GamutView view(srgbLike(), title, dir.filePath("p.icc"));
            view.resize(640, 380);
            if (!view.exportTo(dir.filePath(name)))
                return QImage();
            return QImage(dir.filePath(name + ".png"));
        };
        const QImage saved = exported(QStringLiteral("Short"), QStringLiteral("gamut"));
        QVERIFY(!saved.isNull());
        QVERIFY(pixelsNear(saved, GamutDiagram::locusColour()) > 100);
        // Figures, size and profile path are the same in both exports; with only the title and the
        // file's name changed, a difference shows that the title is drawn.
        QVERIFY(saved != exported(QStringLiteral("A much longer name of the profile"), QStringLiteral("other")));
    }

    // "PROFILE gamut.png", beside the profile, or in the pictures folder
    // where its folder cannot take it.
    void proposesANameBesideTheProfile()
    {
        QTemporaryDir dir;
        const QString profile = dir.filePath("Studio Display.icc");
        QCOMPARE(GamutView(srgbLike(), {}, profile).proposedExportPath(), dir.filePath("Studio Display gamut.png"));
        // This folder is not created, so the proposal has to leave it.
        const QString gone = dir.filePath("gone/Studio Display.icc");
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // The platform may name no pictures folder; the home folder is expected then.
        QCOMPARE(GamutView(srgbLike(), {}, gone).proposedExportPath(),
                 QDir(pictures.isEmpty() ? QDir::homePath() : pictures).filePath("Studio Display gamut.png"));
    }

    // scripts/screenshot.sh runs this to make docs/gamut.png.
    void screenshotForTheReadme()
    {
        const QString path = qEnvironmentVariable("QUILLET_GAMUT_SCREENSHOT");
        // An ordinary run stops here, before it needs the installed Adobe RGB profile.
        if (path.isEmpty())
            QSKIP("makes the README's picture when QUILLET_GAMUT_SCREENSHOT names where");
        GamutView view(ReadColourFigures("/usr/share/color/icc/colord/AdobeRGB1998.icc"), QStringLiteral("Adobe RGB (1998)"),
                       QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc"));
        view.resize(720, 400);
        QVERIFY(view.exportTo(path));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc is included because a Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(GamutViewTest)
#include "GamutView_test.moc"
