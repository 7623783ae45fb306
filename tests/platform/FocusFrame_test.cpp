#include "platform/FocusFrame.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTreeView>

namespace {

// A style whose frame shows where the focus is, as Breeze's does.
class FocusShowingStyle : public QProxyStyle {
public:
    FocusShowingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_ShapedFrame && (option->state & State_HasFocus))
            painter->fillRect(option->rect.adjusted(0, 0, 0, -option->rect.height() + 1),
                              option->palette.color(QPalette::Highlight));
    }
};

// The colour at the middle of the view's top edge.
QColor topEdge(QTreeView &view)
{
    const QImage image = view.grab().toImage();
    return image.pixelColor(image.width() / 2, 0);
}

} // namespace

class FocusFrameTest : public QObject {
    Q_OBJECT

private slots:
    // Where the style's frame shows no focus, ours does, in the highlight
    // colour; where it shows it, ours stays out and the view's frame is
    // the style's own.
    void drawsOnlyWhereTheStyleShowsNoFocus()
    {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        FocusShowingStyle showing;
        for (QStyle *style : {fusion.get(), static_cast<QStyle *>(&showing)}) {
            QWidget window;
            auto *view = new QTreeView(&window);
            auto *other = new QTreeView(&window);
            view->setStyle(style);
            view->setGeometry(0, 0, 200, 120);
            other->setGeometry(0, 130, 200, 120);
            const QFrame::Shape shape = view->frameShape();
            const bool ours = style == fusion.get();
            QCOMPARE(FocusFrame::styleShowsFocus(view), !ours);
            QCOMPARE(FocusFrame::addTo(view) != nullptr, ours);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(view->frameShape() == shape, !ours);

            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
            const QColor unfocused = topEdge(*view);
            view->setFocus();
            QTRY_VERIFY(view->hasFocus());
            QCOMPARE(topEdge(*view), view->palette().color(QPalette::Highlight));
            QVERIFY(unfocused != view->palette().color(QPalette::Highlight));
        }
    }
};

QTEST_MAIN(FocusFrameTest)
#include "FocusFrame_test.moc"
