/*
 * Checks the start-up window's layout and its handover to the main window. The first test measures
 * the shown parts in window coordinates, first by rules and then by exact pixels; the other two
 * pass a deadline to ShowAfterSplash() and watch when the main window appears.
 */
#include "app/SplashScreen.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

class SplashScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Picture, title, rule and "Loading..." stacked in that order inside
    // the window, none over another, at any font.
    void designedWindow()
    {
        // Set before the window is built, since its title shows this name.
        QGuiApplication::setApplicationDisplayName("Quillet");
        SplashScreen splash;
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
        QCOMPARE(splash.picture()->pixmap().size(), QSize(241, 207));
        QCOMPARE(splash.title()->text(), QStringLiteral("Quillet"));
        QVERIFY(splash.title()->font().italic() && splash.title()->font().underline());
        QCOMPARE(splash.loading()->text(), QStringLiteral("Loading..."));
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        const auto inWindow = [&](const QWidget *part) {
            // Maps each part to the window's coordinates, so that parts with different parents can
            // be compared.
            return QRect(part->mapTo(&splash, QPoint(0, 0)), part->size());
        };
        const QRect picture = inWindow(splash.picture());
        const QRect title = inWindow(splash.title());
        const QRect loading = inWindow(splash.loading());
        QVERIFY(splash.rect().contains(picture) && splash.rect().contains(title) && splash.rect().contains(loading));
        // Holds only if the picture's widget is at least 241 by 207 in both directions.
        QVERIFY(picture.size().expandedTo(QSize(241, 207)) == picture.size());
        QVERIFY(picture.bottom() < title.top());
        QVERIFY(title.bottom() < loading.top());
        QVERIFY(title.height() >= splash.title()->sizeHint().height());
        QVERIFY(loading.height() >= splash.loading()->sizeHint().height());
        // To the pixel as designed.
        QCOMPARE(splash.size(), QSize(273, 291));
        QCOMPARE(picture.topLeft(), QPoint(16, 15));
        QCOMPARE(title, QRect(16, 233, 241, 19));
        QCOMPARE(loading, QRect(16, 266, 241, 13));
    }

    // The event loop runs meanwhile: no nested loop holds the start-up.
    void mainWindowShowsAtTheDeadlineAndTheStartUpWindowGoes()
    {
        QWidget mainWindow;
        auto splash = std::make_unique<SplashScreen>();
        splash->show();
        // Taken before ownership moves away; a QPointer turns null when its object is destroyed,
        // which the last check relies on.
        const QPointer<SplashScreen> seen = splash.get();
        QElapsedTimer timer;
        timer.start();
        ShowAfterSplash(std::move(splash), &mainWindow, std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
        // The call has returned with the main window still hidden, so the wait happens in the
        // event loop.
        QVERIFY(!mainWindow.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow.isVisible(), 5000);
        QVERIFY(timer.elapsed() >= 300);
        QVERIFY(!seen);
    }

    void aPassedDeadlineShowsAtOnce()
    {
        QWidget mainWindow;
        ShowAfterSplash(std::make_unique<SplashScreen>(), &mainWindow, std::chrono::steady_clock::now());
        // One pass of the event loop must be enough when the deadline has gone by.
        QCoreApplication::processEvents();
        QVERIFY(mainWindow.isVisible());
    }
};

QTEST_MAIN(SplashScreenTest)
#include "SplashScreen_test.moc"
