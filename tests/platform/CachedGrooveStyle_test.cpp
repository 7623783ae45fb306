/*
 * Draws the same scroll bars with a plain Fusion style and with `CachedGrooveStyle` around a
 * second Fusion, and requires equal images. One cached style serves the whole run, so a groove
 * kept for one palette, size or state and wrongly used for another shows up as a difference. Both
 * images of a failing pair are saved to the temporary folder.
 */
#include "platform/CachedGrooveStyle.h"

#include <QDir>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>

namespace {

struct Bar {
    Qt::Orientation orientation;
    QSize size;
    int value; // of 0 to 1000
    bool enabled;
};

// Makes a new widget for each drawing, so only the style can carry anything over from an earlier
// one. `setStyle` does not take ownership: the style must outlive the call. The bar is never
// shown; `grab` renders it off screen.
QImage drawn(QStyle *style, const Bar &bar, const QPalette &palette)
{
    QScrollBar widget(bar.orientation);
    widget.setStyle(style);
    widget.setPalette(palette);
    // The range comes before the value, which would otherwise be clamped to the default maximum of
    // 99.
    widget.setRange(0, 1000);
    widget.setPageStep(40);
    widget.setValue(bar.value);
    widget.setEnabled(bar.enabled);
    widget.resize(bar.size);
    return widget.grab().toImage();
}

} // namespace

// The bars look exactly as Fusion draws them, drawn anew or from the cache,
// and after their palette or size changes.
class CachedGrooveStyleTest : public QObject {
    Q_OBJECT

private slots:
    void barsLookAsFusionDrawsThem()
    {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(fusion);
        CachedGrooveStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette dark = fusion->standardPalette();
        dark.setColor(QPalette::Button, QColor(40, 44, 52));
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        // Neighbouring cases differ in little: 300 against 301 pixels, 400 against 399, or the
        // same size and value enabled and disabled. A cache key that leaves one of these out is
        // likely to be caught here.
        const Bar bars[] = {
            {Qt::Vertical, {16, 300}, 0, true},    {Qt::Vertical, {16, 300}, 500, true},
            {Qt::Vertical, {16, 301}, 1000, true}, {Qt::Vertical, {16, 300}, 500, false},
            {Qt::Horizontal, {400, 16}, 0, true},  {Qt::Horizontal, {400, 16}, 700, true},
            {Qt::Horizontal, {399, 16}, 700, false},
        };
        for (const QPalette &palette : {fusion->standardPalette(), dark})
            for (const Bar &bar : bars)
                for (int time = 0; time < 2; ++time) { // the second from the cache
                    const QImage expected = drawn(fusion.get(), bar, palette);
                    const QImage actual = drawn(&cached, bar, palette);
                    // Saved before the check, since a failing `QVERIFY2` returns from the test at
                    // once.
                    if (actual != expected) {
                        expected.save(QDir::temp().filePath(QStringLiteral("groove-expected.png")));
                        actual.save(QDir::temp().filePath(QStringLiteral("groove-actual.png")));
                    }
                    QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1x%2 at %3, %4, %5")
                                                                .arg(bar.size.width())
                                                                .arg(bar.size.height())
                                                                .arg(bar.value)
                                                                .arg(bar.enabled ? "enabled" : "disabled")
                                                                .arg(palette == dark ? "dark" : "standard")));
                }
    }
};

QTEST_MAIN(CachedGrooveStyleTest)
#include "CachedGrooveStyle_test.moc"
