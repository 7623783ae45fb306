/*
 * Checks how a window's state, bounds and a text are kept in the settings and applied to a new
 * window. `init` gives each test run an empty settings folder and no main window. Tests then save
 * through `saveWindowPlacement` or write raw entries with `store`, and look at the entries or at a
 * fresh form loaded from them. Fitting a window to a screen is tested without settings, and a
 * header's column layout is saved and loaded between two views.
 */
#include "platform/WindowPlacement.h"
#include "platform/Application.h"
#include "support/TestSettings.h"

#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// The entries carry the window's objectName.
class PlacementForm : public QWidget {
    Q_OBJECT
public:
    // Several tests expect these bounds when nothing usable is stored, and `store` and `entry`
    // spell out the object name, so a change here must be made there too.
    PlacementForm()
    {
        setObjectName("PlacementForm");
        resize(709, 619);
        move(269, 110);
    }
};

class WindowPlacementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    // A fixed area passed to the loader, so the expected positions do not depend on the real
    // display.
    const QSize m_screen{1920, 1080};

    // Opens the settings by the last part of the key path: `Software\Ostvan\placement_tests` gives
    // `placement_tests`. Each call makes a new `QSettings`, and the temporary one in `store`
    // writes its change out when it is destroyed, at the end of the statement.
    QSettings stored() const
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Ostvan",
                         QString::fromStdString(placementKeyPath()).section('\\', -1));
    }
    void store(const QString &suffix, const QString &value) { stored().setValue("WinSize/PlacementForm" + suffix, value); }
    QString entry(const QString &suffix) const { return stored().value("WinSize/PlacementForm" + suffix).toString(); }

private slots:
    // Qt Test calls this before each test function and each data row. Replacing the folder removes
    // the previous one, and clearing the main window drops a pointer to a form that an earlier
    // test had on its stack.
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        UseFreshSettings(m_config->path());
        Application::setMainWindow(nullptr);
    }

    void keyPathFollowsTheExecutable()
    {
        QCOMPARE(QString::fromStdString(placementKeyPath()), QStringLiteral("Software\\Ostvan\\placement_tests"));
#ifdef Q_OS_WIN
        QCOMPARE(stored().fileName(), QStringLiteral("\\HKEY_CURRENT_USER\\Software\\Ostvan\\placement_tests"));
#else
        QVERIFY(stored().fileName().endsWith("/Ostvan/placement_tests.conf"));
#endif
    }

    void firstStartCreatesTheKeyAndNothingElse()
    {
        PlacementForm form;
        QCOMPARE(loadWindowPlacement(&form, m_screen), std::string());
        // Both checks are needed: the key must exist, yet hold no values.
        QVERIFY(SettingsKeyExists(stored()));
        QCOMPARE(stored().allKeys(), QStringList());
        QCOMPARE(form.size(), QSize(709, 619));
        QCOMPARE(form.pos(), QPoint(269, 110));
        QCOMPARE(form.windowState(), Qt::WindowNoState);
    }

    void normalCloseStoresBoundsAndText()
    {
        // The four numbers all differ, so a mix-up of width and height or of left and top would
        // fail.
        PlacementForm form;
        form.resize(640, 480);
        form.move(300, 200);
        saveWindowPlacement(&form, "/home/u/icc folder");
        QCOMPARE(entry("_S"), QStringLiteral("0"));
        QCOMPARE(entry("_W"), QStringLiteral("640"));
        QCOMPARE(entry("_H"), QStringLiteral("480"));
        QCOMPARE(entry("_T"), QStringLiteral("200"));
        QCOMPARE(entry("_L"), QStringLiteral("300"));
        QCOMPARE(entry("_A"), QStringLiteral("/home/u/icc folder"));

        PlacementForm next;
        QCOMPARE(loadWindowPlacement(&next, m_screen), std::string("/home/u/icc folder"));
        QCOMPARE(next.size(), QSize(640, 480));
        QCOMPARE(next.pos(), QPoint(300, 200));
    }

    // The second save replaces the state and the text but not the bounds: 1000 by 900, set before
    // maximizing, must not reach the entries. The new form therefore gets 640 by 480 as its normal
    // size together with the maximized state.
    void maximizedCloseKeepsTheEarlierNormalBounds()
    {
        PlacementForm form;
        form.resize(640, 480);
        form.move(300, 200);
        saveWindowPlacement(&form, "a");
        form.resize(1000, 900);
        form.setWindowState(Qt::WindowMaximized);
        saveWindowPlacement(&form, "b");
        QCOMPARE(entry("_S"), QStringLiteral("2"));
        QCOMPARE(entry("_W"), QStringLiteral("640"));
        QCOMPARE(entry("_A"), QStringLiteral("b"));

        PlacementForm next;
        loadWindowPlacement(&next, m_screen);
        QCOMPARE(next.size(), QSize(640, 480));
        QCOMPARE(next.pos(), QPoint(300, 200));
        QVERIFY(next.windowState() & Qt::WindowMaximized);
    }

    void minimizedApplicationStoresTenAndStartsMinimized()
    {
        // The form must be the main window before saving, as the same state is otherwise stored as
        // 1, and the new one before loading. The minimized state appears only once the event loop
        // has run.
        PlacementForm form;
        Application::setMainWindow(&form);
        form.setWindowState(Qt::WindowMinimized);
        saveWindowPlacement(&form, "");
        QCOMPARE(entry("_S"), QStringLiteral("10"));

        PlacementForm next;
        Application::setMainWindow(&next);
        loadWindowPlacement(&next, m_screen);
        QVERIFY2(!(next.windowState() & Qt::WindowMinimized), "the minimize request is posted, not applied at once");
        QCoreApplication::processEvents();
        QVERIFY(next.windowState() & Qt::WindowMinimized);
    }

    void minimizedFormThatIsNotTheMainFormStoresOne()
    {
        PlacementForm form;
        form.setWindowState(Qt::WindowMinimized);
        saveWindowPlacement(&form, "");
        QCOMPARE(entry("_S"), QStringLiteral("1"));
    }

    void positionsAreKeptOnTheScreen_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QPoint>("applied");
        // The largest position is 40 pixels short of the screen's far edges: 1920 - 40 = 1880 and
        // 1080 - 40 = 1040. There is no lower limit, so negative positions pass unchanged.
        QTest::newRow("far right and below") << "5000" << "3000" << QPoint(1880, 1040);
        QTest::newRow("negative stays") << "-200" << "-50" << QPoint(-200, -50);
        QTest::newRow("just inside") << "1880" << "1040" << QPoint(1880, 1040);
    }

    void positionsAreKeptOnTheScreen()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QPoint, applied);
        store("_L", left);
        store("_T", top);
        PlacementForm form;
        loadWindowPlacement(&form, m_screen);
        QCOMPARE(form.pos(), applied);
    }

    // After the stored values' own rules: a window larger than the area
    // shrinks to it, one wholly outside moves onto it, the rest stays.
    void windowsAreFittedToTheScreen_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("fitted");
        const QRect designed(269, 110, 709, 619);
        const QRect full(0, 0, 1920, 1080), scaled(0, 0, 960, 540); // 1920 x 1080 at a scale of 2
        QTest::newRow("fits") << full << designed << designed;
        // The height of 619 is cut to 540, which leaves only 0 for the top. The width fits, but
        // 269 + 709 = 978 passes 960, so the left edge moves to 960 - 709 = 251.
        QTest::newRow("taller than a scaled screen") << scaled << designed << QRect(251, 0, 709, 540);
        QTest::newRow("past the right edge") << full << QRect(1880, 100, 709, 619) << QRect(1211, 100, 709, 619);
        QTest::newRow("larger than the screen") << scaled << QRect(0, 0, 2500, 1400) << QRect(0, 0, 960, 540);
        QTest::newRow("wholly left of it") << scaled << QRect(-900, 100, 400, 300) << QRect(0, 100, 400, 300);
        // A window below the area moves up until its bottom meets the edge: 540 - 300 = 240. One
        // above or to the left moves to 0 instead.
        QTest::newRow("wholly below it") << scaled << QRect(100, 700, 400, 300) << QRect(100, 240, 400, 300);
        QTest::newRow("wholly above it") << scaled << QRect(100, -400, 400, 300) << QRect(100, 0, 400, 300);
        // From -200 to 200 it still shows half its width, so it is not moved.
        QTest::newRow("partly off the left stays") << scaled << QRect(-200, 100, 400, 300) << QRect(-200, 100, 400, 300);
    }

    void windowsAreFittedToTheScreen()
    {
        QFETCH(QRect, screen);
        // In this test `stored` is the fetched rectangle and hides the member function of that
        // name.
        QFETCH(QRect, stored);
        QFETCH(QRect, fitted);
        PlacementForm form;
        form.resize(stored.size());
        form.move(stored.topLeft());
        fitWindowToScreen(&form, screen);
        QCOMPARE(QRect(form.pos(), form.size()), fitted);
    }

    void columnLayoutIsKept()
    {
        QTreeView first;
        QStandardItemModel model(1, 3);
        first.setModel(&model);
        // Sections are named by logical index, so section 1 keeps its width of 123 wherever it is
        // shown, and section 2 is the one now in first place.
        first.header()->moveSection(2, 0);
        first.header()->resizeSection(1, 123);
        PlacementForm form;
        saveColumnLayout(&form, first.header());

        QTreeView next;
        // The model comes first, so that the header already has its three sections when the layout
        // is applied.
        next.setModel(&model);
        loadColumnLayout(&form, next.header());
        QCOMPARE(next.header()->visualIndex(2), 0);
        QCOMPARE(next.header()->sectionSize(1), 123);
    }

    void malformedNumbersYieldTheDefaults_data()
    {
        QTest::addColumn<QString>("width");
        QTest::newRow("letters") << "wide";
        QTest::newRow("empty") << "";
        // The whole text must be a number: `640px` gives the form's own width of 709, not 640.
        QTest::newRow("trailing letters") << "640px";
    }

    void malformedNumbersYieldTheDefaults()
    {
        QFETCH(QString, width);
        store("_W", width);
        // The state is malformed in each row too, and must leave the window in its normal state.
        store("_S", "x");
        PlacementForm form;
        loadWindowPlacement(&form, m_screen);
        QCOMPARE(form.width(), 709);
        QCOMPARE(form.windowState(), Qt::WindowNoState);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacement_test.moc"
