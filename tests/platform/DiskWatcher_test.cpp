#include "platform/DiskWatcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A folder holding a.icc, watched with that file.
struct Watched {
    QTemporaryDir folder;
    DiskWatcher watcher;
    QSignalSpy changed{&watcher, &DiskWatcher::changed};

    Watched()
    {
        write(folder.filePath("a.icc"), "old");
        watcher.watchFolder(folder.path());
        watcher.watchFiles({folder.filePath("a.icc")});
    }
};

} // namespace

// The watcher lives on a thread of its own; what it sees must still reach
// the GUI thread, and what it is told to stop watching must stop.
class DiskWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void aNewEntryAndAFileWrittenInPlaceAreSeen()
    {
        Watched watched;
        QTest::qWait(100); // the watches are put on the watcher's thread
        write(watched.folder.filePath("b.icc"), "new");
        QTRY_VERIFY(watched.changed.count() > 0);

        QTest::qWait(100);
        watched.changed.clear();
        // In place: no folder event, only the file's own.
        write(watched.folder.filePath("a.icc"), "rewritten");
        QTRY_VERIFY(watched.changed.count() > 0);
    }

#ifdef Q_OS_LINUX
    // A list of 100,000 watches a few thousand files one by one, or none:
    // the folder's watch must see the rest written in place.
    void aFileWrittenInPlaceIsSeenThroughItsFolder()
    {
        QTemporaryDir folder;
        write(folder.filePath("a.icc"), "old");
        DiskWatcher watcher;
        QSignalSpy changed{&watcher, &DiskWatcher::changed};
        watcher.watchFolder(folder.path());
        watcher.watchFiles({});
        QTest::qWait(100);
        write(folder.filePath("a.icc"), "rewritten");
        QTRY_VERIFY(changed.count() > 0);
    }
#endif

#ifdef Q_OS_UNIX
    // A row that is a link to a file elsewhere: what is written there.
    void aFileALinkLeadsToIsSeen()
    {
        QTemporaryDir elsewhere;
        write(elsewhere.filePath("target.icc"), "old");
        Watched watched;
        const QString link = watched.folder.filePath("link.icc");
        QVERIFY(QFile::link(elsewhere.filePath("target.icc"), link));
        watched.watcher.watchFiles({watched.folder.filePath("a.icc"), link});
        QTest::qWait(100);
        watched.changed.clear();
        write(elsewhere.filePath("target.icc"), "rewritten");
        QTRY_VERIFY(watched.changed.count() > 0);
    }
#endif

    void nothingIsSeenOnceNothingIsWatched()
    {
        Watched watched;
        watched.watcher.watchFiles({});
        watched.watcher.watchFolder({});
        QTest::qWait(100);
        write(watched.folder.filePath("a.icc"), "rewritten");
        write(watched.folder.filePath("b.icc"), "new");
        QTest::qWait(500);
        QCOMPARE(watched.changed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(DiskWatcherTest)
#include "DiskWatcher_test.moc"
