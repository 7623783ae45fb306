// Prints the time from pointing the main window at a folder of 20 000
// other files and 500 profiles until its list holds the 500 profiles and
// shows the descriptions of the rows in view (read on worker threads),
// over the time of a plain directory scan with stat of the same folder.

#include "Verdict.h"

#include "app/DescriptionColumn.h"
#include "app/MainWindow.h"
#include "platform/Application.h"
#include "platform/FileList.h"
#include "platform/FolderTree.h"
#include "support/TestProfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const std::string &path, const Bytes &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)!::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    }
}

// readdir, and a stat of every entry, as a file manager would.
std::size_t plainScan(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    std::size_t files = 0;
    struct stat info {};
    while (dirent *entry = ::readdir(dir))
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            ++files;
    ::closedir(dir);
    return files;
}

void waitForListing(const FileListModel &model)
{
    while (model.isListing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void waitForDescriptions(const DescriptionColumn &column)
{
    while (column.reading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName("Quillet");
    QTemporaryDir settings, folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    const std::string base = folder.path().toStdString();
    const Bytes profile = SmallProfile("bench");
    for (int i = 0; i < 20000; ++i)
        writeFile(base + "/other" + std::to_string(i) + ".txt", {'x'});
    for (int i = 0; i < 500; ++i)
        writeFile(base + "/profile" + std::to_string(i) + (i % 2 ? ".icc" : ".ICM"), profile);

    MainWindow form;
    form.resize(1400, 900); // wide enough that the description column is in view
    form.show();
    QApplication::processEvents();

    std::vector<double> scans, lists;
    int described = 0;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer timer;
        timer.start();
        const std::size_t files = plainScan(base);
        scans.push_back(static_cast<double>(timer.nsecsElapsed()));

        form.folderTree()->setPath(QDir::homePath());
        QApplication::processEvents();
        timer.restart();
        // A fresh model each round, so no description comes from the cache.
        const int readBefore = form.descriptionColumn()->readsStarted();
        form.folderTree()->setPath(folder.path());
        waitForListing(*form.profileList()->fileModel());
        form.profileList()->viewport()->repaint(); // asks for the rows in view
        waitForDescriptions(*form.descriptionColumn());
        form.profileList()->viewport()->repaint(); // now with their descriptions
        lists.push_back(static_cast<double>(timer.nsecsElapsed()));
        described = form.descriptionColumn()->readsStarted() - readBefore;
        if (files != 20500 || form.profileList()->fileModel()->rowCount() != 500)
            std::fprintf(stderr, "unexpected counts: %zu files, %d rows\n", files,
                         form.profileList()->fileModel()->rowCount());
    }
    std::printf("plain scan with stat: %.1f ms, window list: %.1f ms (medians of 7)\n", median(scans) / 1e6,
                median(lists) / 1e6);
    std::printf("window list / plain scan: %.2f (goal: 5 or less) %s; descriptions read for the rows in view: %d\n",
                median(lists) / median(scans), Verdict(median(lists) / median(scans) <= 5), described);

    // For comparison: every description of the folder read at once.
    FileListModel all;
    ProfileReadings readings({}, {});
    DescriptionColumn column(&readings);
    all.addColumn(&column);
    QElapsedTimer timer;
    timer.start();
    all.read(folder.path(), [](const std::filesystem::path &name) {
        return name.extension() == ".icc" || name.extension() == ".ICM";
    });
    waitForListing(all);
    for (int row = 0; row < all.rowCount(); ++row)
        all.data(all.index(row, FileListModel::FileColumnCount), Qt::DisplayRole);
    waitForDescriptions(column);
    std::printf("listing and reading all %d descriptions: %.1f ms (%.2f times the plain scan)\n", column.readsStarted(),
                static_cast<double>(timer.nsecsElapsed()) / 1e6, static_cast<double>(timer.nsecsElapsed()) / median(scans));

    // Closing while the folders programs read are still being indexed:
    // the window goes at once, the index is dropped.
    QTemporaryDir home;
    QDir(home.path()).mkpath(".local/share/icc");
    for (int i = 0; i < 5000; ++i)
        writeFile(home.path().toStdString() + "/.local/share/icc/installed" + std::to_string(i) + ".icc", profile);
    qputenv("HOME", home.path().toLocal8Bit());
    std::vector<double> closes;
    for (int round = 0; round < 5; ++round) {
        auto indexing = std::make_unique<MainWindow>();
        indexing->show();
        QApplication::processEvents();
        timer.restart();
        indexing->close();
        indexing.reset();
        closes.push_back(static_cast<double>(timer.nsecsElapsed()));
    }
    std::printf("closing the window while 5000 installed profiles are indexed: %.1f ms (median of 5; goal: under 200) %s\n",
                median(closes) / 1e6, Verdict(median(closes) / 1e6 < 200));
    return 0;
}
