/*
 * Draws one tree view with the view's default delegate and again with `LaidOutTextDelegate`, under
 * the same settings, and counts the pixels that differ. The data function supplies the elision,
 * direction and enabled state of each run; `drawn` builds the view and its model anew each time,
 * so the delegate is the only difference between the two images.
 */
#include "platform/LaidOutTextDelegate.h"

#include <QDir>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace {

// A list of the kinds of cell a file list has: short and long names (the
// long ones elided, from the right or the middle), a number aligned to
// the right, an icon, a selected row and an empty cell.
QStandardItemModel *cells(QObject *parent)
{
    // The parent owns the model; `drawn` passes its view, so both go together.
    auto *model = new QStandardItemModel(0, 3, parent);
    QPixmap square(16, 16);
    square.fill(Qt::darkCyan);
    const QStringList names{QStringLiteral("sRGB.icc"),
                            QStringLiteral("A profile whose name is far longer than its column is wide.icm"),
                            QStringLiteral("Écran — calibré (D65, 120 cd/m²)"), QString()};
    // Names repeat every four rows and icons every three, so twelve rows pair each name, the empty
    // one too, with and without an icon. Row 3, for example, has an icon and no text.
    for (int row = 0; row < 12; ++row) {
        auto *name = new QStandardItem(names[row % names.size()]);
        if (row % 3 == 0)
            name->setIcon(QIcon(square));
        // The text grows from `0 bytes` to `13580237 bytes`, in a column `drawn` makes 60 pixels
        // wide.
        auto *size = new QStandardItem(QString::number(row * 1234567) + QStringLiteral(" bytes"));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *centred = new QStandardItem(QStringLiteral("mid"));
        centred->setTextAlignment(Qt::AlignCenter);
        model->appendRow({name, size, centred});
    }
    return model;
}

// A null delegate keeps the view's own. The view does not take ownership of the one it is given,
// so the caller deletes it after this returns, when the view is gone. A null image means the
// window was never exposed.
QImage drawn(QAbstractItemDelegate *delegate, Qt::TextElideMode elide, Qt::LayoutDirection direction, bool enabled)
{
    QTreeView view;
    view.setEnabled(enabled);
    view.setLayoutDirection(direction);
    view.setModel(cells(&view));
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setTextElideMode(elide);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    if (delegate)
        view.setItemDelegate(delegate);
    view.header()->resizeSection(0, 170);
    view.header()->resizeSection(1, 60);
    view.resize(330, 300);
    // Selects all of row 4 through its first cell, so selected text is compared in each column.
    view.selectionModel()->select(view.model()->index(4, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return {};
    // Drawn twice: the second time from what the first laid out.
    view.grab();
    return view.grab().toImage();
}

} // namespace

class LaidOutTextDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void aCellIsDrawnAsTheStyleDrawsIt_data()
    {
        // The enums travel as `int` and are cast back in the test, which spares them a metatype.
        // The column names must match those in `QFETCH`.
        QTest::addColumn<int>("elide");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("elided at the right") << int(Qt::ElideRight) << int(Qt::LeftToRight) << true;
        QTest::newRow("elided in the middle") << int(Qt::ElideMiddle) << int(Qt::LeftToRight) << true;
        QTest::newRow("right to left") << int(Qt::ElideRight) << int(Qt::RightToLeft) << true;
        QTest::newRow("disabled") << int(Qt::ElideRight) << int(Qt::LeftToRight) << false;
    }

    void aCellIsDrawnAsTheStyleDrawsIt()
    {
        QFETCH(int, elide);
        QFETCH(int, direction);
        QFETCH(bool, enabled);
        const auto mode = static_cast<Qt::TextElideMode>(elide);
        const auto layout = static_cast<Qt::LayoutDirection>(direction);
        const QImage styled = drawn(nullptr, mode, layout, enabled);
        LaidOutTextDelegate *ours = new LaidOutTextDelegate;
        const QImage laidOut = drawn(ours, mode, layout, enabled);
        delete ours;
        QVERIFY(!styled.isNull());
        // Must come before the loops, which read both images at the same coordinates. It also
        // stops a null second image.
        QCOMPARE(laidOut.size(), styled.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < styled.height(); ++y)
            for (int x = 0; x < styled.width(); ++x)
                if (styled.pixel(x, y) != laidOut.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        if (differing) {
            styled.save(QDir::temp().filePath(QStringLiteral("styled.png")));
            laidOut.save(QDir::temp().filePath(QStringLiteral("laid-out.png")));
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3 (both drawings in %4)")
                                                .arg(differing)
                                                .arg(first.x())
                                                .arg(first.y())
                                                .arg(QDir::tempPath())));
    }
};

QTEST_MAIN(LaidOutTextDelegateTest)
#include "LaidOutTextDelegate_test.moc"
