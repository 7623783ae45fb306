#pragma once
// What changes on disk in the folder shown and in its files, watched on a
// thread of its own: the system walks all of a folder's entries when a
// watch is put on it (some 10 ms at 100,000), and the watcher looks for
// each path it is given among all it has.

#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include <functional>

class QFileSystemWatcher;

class DiskWatcher : public QObject {
    Q_OBJECT
public:
    explicit DiskWatcher(QObject *parent = nullptr);
    ~DiskWatcher() override;

    // From now on `folder` (none when empty) and exactly `files`.
    void watchFolder(const QString &folder);
    void watchFiles(const QSet<QString> &files);

signals:
    // The folder's entries or a watched file changed.
    void changed();

private:
    // Runs `work` on the watcher's thread, after all asked before it.
    void onThread(std::function<void()> work);

    QThread m_thread;
    QObject *m_home;                         // lives on m_thread
    QFileSystemWatcher *m_watcher = nullptr; // made and used there only
};
