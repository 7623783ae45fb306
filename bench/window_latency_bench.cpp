// Prints, for folders of 1,000, 10,000 and 100,000 profiles, with and
// without 2,000 installed ones: the longest the window's event loop stood
// still while it opened the folder (an event-loop probe: a timer that
// fires every millisecond the loop is free), and the time until the list held
// every profile with its description, beside the Little CMS lister over
// the same folder: the longest stall and the median fill of three
// openings, each with an empty cache and no settings, as on a first start
// (in the user's profile folder). Then the longest a Page Down or a page
// step of the scroll bar took, handled and painted, through 10,000 copies
// of one profile. Asserts nothing.
// Usage: window_latency_bench LCMS-LISTER [LARGEST]

#include "Verdict.h"

#include "app/DescriptionColumn.h"
#include "app/MainWindow.h"
#include "app/ProfileReadings.h"
#include "platform/CachedGrooveStyle.h"
#include "platform/FileList.h"
#include "platform/FolderTree.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each named after itself, or, `copies`, all of one description.
void writeProfiles(const QString &folder, int count, const char *stem, bool copies = false)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const std::string name = std::string(stem) + " " + std::to_string(i);
        WriteFileBytes(folder.toStdString() + "/" + name + ".icc", SmallProfile(copies ? stem : name));
    }
}

double listerSeconds(const QString &lister, const QStringList &folders)
{
    std::vector<double> runs;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(lister, folders);
        process.waitForFinished(-1);
        runs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

struct Opening {
    double longestGap = 0; // seconds
    double filled = 0;
};

// Whether `form`'s list holds `rows`, each described.
bool filled(MainWindow &form, int rows)
{
    const FileListModel *model = form.profileList()->fileModel();
    return !model->isListing() && model->rowCount() == rows && !form.descriptionColumn()->reading();
}

// Opens `folder` in a new window once the installed profiles are indexed,
// probing the event loop until every row is described.
Opening open(const QString &folder, int rows)
{
    MainWindow form;
    form.resize(1400, 900);
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (!form.descriptionColumn()->programFoldersRead() && waited.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    Opening result;
    QElapsedTimer sinceTick, total;
    // Every millisecond, precisely: a timer of no interval would keep the
    // loop busy and take the workers' core.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        result.longestGap = std::max(result.longestGap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e9);
        sinceTick.restart();
    });
    bool done = false;
    QTimer::singleShot(0, [&] {
        sinceTick.start();
        total.start();
        probe.start();
        form.folderTree()->setPath(folder);
    });
    while (!done) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        done = total.isValid() && filled(form, rows);
    }
    result.filled = static_cast<double>(total.nsecsElapsed()) / 1e9;
    probe.stop();
    return result;
}

// The longest one step took, handled and painted, paging down through
// `folder` by the keyboard and back up by the scroll bar, every row
// described already.
double longestPageStep(const QString &folder, int rows)
{
    MainWindow form;
    form.resize(1400, 900);
    form.show();
    form.folderTree()->setPath(folder);
    while (!filled(form, rows))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    FileListView *view = form.profileList();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QApplication::processEvents();
    double longest = 0;
    const auto step = [&](const std::function<void()> &take) {
        QElapsedTimer timer;
        timer.start();
        take();
        view->viewport()->repaint();
        QApplication::processEvents();
        longest = std::max(longest, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    };
    for (int press = 0; press < 200; ++press)
        step([&] {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(view, &down);
        });
    for (int press = 0; press < 200; ++press)
        step([&] { view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); });
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    ProfileReadings::reserveOpenFiles(); // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CachedGrooveStyle::install();
    QGuiApplication::setApplicationDisplayName("Quillet");
    const QString lister = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int largest = argc > 2 ? std::atoi(argv[2]) : 100000;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    const QString installed = home.path() + "/.local/share/icc";
    QDir().mkpath(installed);

    for (const int installedCount : {0, 2000}) {
        if (installedCount)
            writeProfiles(installed, installedCount, "Installed");
        for (const int count : {1000, 10000, 100000}) {
            if (count > largest)
                continue;
            QTemporaryDir folder;
            writeProfiles(folder.path(), count, "Profile");
            Opening opening;
            std::vector<double> fills;
            for (int run = 0; run < 3; ++run) {
                // Nothing of an earlier opening: no cache, and no settings, whose
                // last folder would have the window list this one already.
                QTemporaryDir cache, settings;
                qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
                QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
                const Opening once = open(folder.path(), count);
                opening.longestGap = std::max(opening.longestGap, once.longestGap);
                fills.push_back(once.filled);
            }
            std::sort(fills.begin(), fills.end());
            opening.filled = fills[1];
            std::printf("%6d profiles, %4d installed: longest stall %.1f ms (goal: 16 or less) %s, filled in %.2f s",
                        count, installedCount, opening.longestGap * 1e3, Verdict(opening.longestGap <= 0.016),
                        opening.filled);
            if (!lister.isEmpty()) {
                QStringList folders{folder.path()};
                if (installedCount)
                    folders << installed;
                const double yardstick = listerSeconds(lister, folders);
                std::printf(", Little CMS lister %.2f s: ratio %.2f (goal: 1.2 or less) %s", yardstick,
                            opening.filled / yardstick, Verdict(opening.filled / yardstick <= 1.2));
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    QTemporaryDir copies, cache, settings;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    writeProfiles(copies.path(), 10000, "Same", true);
    const double longest = longestPageStep(copies.path(), 10000);
    std::printf("paging through 10,000 copies of one profile: longest step %.1f ms (goal: 16 or less) %s\n",
                longest * 1e3, Verdict(longest <= 0.016));
    return 0;
}
