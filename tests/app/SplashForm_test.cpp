/*
 * Checks the start-up window's fixed layout and its hand-over to the main form. ShowAfterSplash
 * takes ownership of the splash and returns before the deadline; the main form then appears from
 * the event loop, so these tests must run that loop before they look for it.
 */
#include "app/Splash.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

class SplashFormTest : public QObject {
    Q_OBJECT
private slots:
    void designedWindow()
    {
        Application::SetTitle("Quillet");
        TSplashForm splash;
        QCOMPARE(splash.size(), QSize(273, 291));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
        // The parts share one column: 16 + 241 + 16 fills the 273-pixel width.
        QCOMPARE(splash.Image1->geometry(), QRect(16, 15, 241, 207));
        QCOMPARE(splash.Image1->pixmap().size(), QSize(241, 207));
        QCOMPARE(splash.Label3->text(), QStringLiteral("Quillet"));
        QVERIFY(splash.Label3->font().italic() && splash.Label3->font().underline());
        QCOMPARE(splash.Label3->geometry(), QRect(16, 233, 241, 19));
        QCOMPARE(splash.Bevel1->geometry(), QRect(16, 258, 241, 3));
        QCOMPARE(splash.Label1->text(), QStringLiteral("Loading..."));
        QCOMPARE(splash.Label1->geometry(), QRect(16, 266, 241, 13));
    }

    // The event loop runs meanwhile: no nested loop holds the start-up.
    void mainFormShowsAtTheDeadlineAndTheStartUpWindowGoes()
    {
        QWidget mainForm;
        auto splash = std::make_unique<TSplashForm>();
        splash->show();
        // Taken before the move, which empties the unique_ptr; it turns null when the splash is
        // destroyed.
        const QPointer<TSplashForm> seen = splash.get();
        QElapsedTimer timer;
        // Started before the deadline is computed, so a form shown on time can't measure less than
        // 300 ms.
        timer.start();
        ShowAfterSplash(std::move(splash), &mainForm, std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
        QVERIFY(!mainForm.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(mainForm.isVisible(), 5000);
        QVERIFY(timer.elapsed() >= 300);
        QVERIFY(!seen);
    }

    void aPassedDeadlineShowsAtOnce()
    {
        QWidget mainForm;
        ShowAfterSplash(std::make_unique<TSplashForm>(), &mainForm, std::chrono::steady_clock::now());
        // A single pass with no waiting, so a needless delay would fail the check.
        QCoreApplication::processEvents();
        QVERIFY(mainForm.isVisible());
    }
};

QTEST_MAIN(SplashFormTest)
#include "SplashForm_test.moc"
