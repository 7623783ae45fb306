#pragma once
// What changes on disk in the folder shown and in its files, watched on a
// thread of its own: the system walks all of a folder's entries when a
// watch is put on it, which a large folder makes long.

#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class DiskWatcher : public QObject {
    Q_OBJECT
public:
    explicit DiskWatcher(QObject *parent = nullptr);
    ~DiskWatcher() override;

    // From now on `folder` (none when empty) and exactly `files`.
    void watchFolder(const QString &folder);
    void watchFiles(const QSet<QString> &files);

    // How it is done, on the watcher's thread: by the system's own calls
    // where they see a file written in place through its folder's watch,
    // else by Qt's watcher, which needs a watch on each file.
    class Watching {
    public:
        virtual ~Watching() = default;
        virtual void watchFolder(const QString &folder) = 0;
        virtual void watchFiles(const QSet<QString> &files) = 0;
    };

signals:
    // The folder's entries or a watched file changed.
    void changed();

private:
    // Runs `work` on the watcher's thread, after all asked before it.
    void onThread(std::function<void()> work);

    QThread m_thread;
    QObject *m_home;                     // lives on m_thread
    std::unique_ptr<Watching> m_watching; // made, used and deleted there only
};

// The system's own watching where there is one (Linux), or none; it calls
// `changed` on the thread of `home`.
std::unique_ptr<DiskWatcher::Watching> SystemWatching(QObject *home, std::function<void()> changed);
