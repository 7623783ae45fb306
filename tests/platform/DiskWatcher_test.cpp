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

} // namespace

// The watcher lives on a thread of its own; what it sees must still reach
// the GUI thread, and what it is told to stop watching must stop.
class DiskWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void aNewEntryAndAFileWrittenInPlaceAreSeen()
    {
        QTemporaryDir folder;
        write(folder.filePath("a.icc"), "old");
        DiskWatcher watcher;
        QSignalSpy changed(&watcher, &DiskWatcher::changed);
        watcher.watchFolder(folder.path());
        watcher.watchFiles({folder.filePath("a.icc")});
        QTest::qWait(100); // the watches are put on the watcher's thread
        write(folder.filePath("b.icc"), "new");
        QTRY_VERIFY(changed.count() > 0);

        changed.clear();
        QTest::qWait(100);
        changed.clear();
        // In place: no folder event, only the file's own.
        write(folder.filePath("a.icc"), "rewritten");
        QTRY_VERIFY(changed.count() > 0);
    }

    void nothingIsSeenOnceNothingIsWatched()
    {
        QTemporaryDir folder;
        write(folder.filePath("a.icc"), "old");
        DiskWatcher watcher;
        QSignalSpy changed(&watcher, &DiskWatcher::changed);
        watcher.watchFolder(folder.path());
        watcher.watchFiles({folder.filePath("a.icc")});
        watcher.watchFiles({});
        watcher.watchFolder({});
        QTest::qWait(100);
        write(folder.filePath("a.icc"), "rewritten");
        write(folder.filePath("b.icc"), "new");
        QTest::qWait(500);
        QCOMPARE(changed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(DiskWatcherTest)
#include "DiskWatcher_test.moc"
