// What the window says of the work running for it: nothing for a moment,
// then the newest job's words, and nothing once the last has ended.

#include "platform/WorkIndicator.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

class WorkIndicatorTest : public QObject {
    Q_OBJECT

    static QString shown(const WorkIndicator &indicator)
    {
        return indicator.isVisible() ? indicator.findChild<QLabel *>()->text() : QString();
    }

private slots:
    void showsTheNewestJobAfterAMoment()
    {
        QWidget window;
        auto *indicator = new WorkIndicator(&window);
        window.show();
        const int verify = indicator->begin("verifying A.icc...");
        QVERIFY(indicator->busy());
        QCOMPARE(shown(*indicator), QString()); // a quick job would only flash
        QTRY_COMPARE(shown(*indicator), QStringLiteral("verifying A.icc..."));
        QCOMPARE(indicator->findChild<QProgressBar *>()->maximum(), 0); // moving, no end known

        const int repair = indicator->begin("repairing B.icc...");
        QCOMPARE(shown(*indicator), QStringLiteral("repairing B.icc..."));
        indicator->end(repair);
        QCOMPARE(shown(*indicator), QStringLiteral("verifying A.icc..."));
        indicator->end(verify);
        QVERIFY(!indicator->busy());
        QCOMPARE(shown(*indicator), QString());
    }

    // Jobs that end within the moment leave nothing to show them later.
    void quickJobsNeverShow()
    {
        QWidget window;
        auto *indicator = new WorkIndicator(&window);
        window.show();
        const auto pending = [&] { return indicator->findChild<QTimer *>()->isActive(); };
        indicator->end(indicator->begin("renaming..."));
        QVERIFY(!pending());
        const int first = indicator->begin("first");
        indicator->end(indicator->begin("second"));
        QVERIFY(pending());
        indicator->end(first);
        QVERIFY(!pending());
        QVERIFY(!indicator->isVisible());
    }
};

QTEST_MAIN(WorkIndicatorTest)
#include "WorkIndicator_test.moc"
