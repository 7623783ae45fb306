#include "platform/DiskWatcher.h"

#include <QFileSystemWatcher>
#include <QStringList>

namespace {

// Qt's watcher looks for each path it is given among all it has, so many
// files cost it the square of their number.
class QtWatching : public DiskWatcher::Watching {
public:
    QtWatching(QObject *home, const std::function<void()> &changed) : m_watcher(new QFileSystemWatcher(home))
    {
        QObject::connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_watcher, changed);
        // A file written in place (cp onto it, another program's save)
        // makes no folder event.
        QObject::connect(m_watcher, &QFileSystemWatcher::fileChanged, m_watcher, changed);
    }
    ~QtWatching() override { delete m_watcher; }

    void watchFolder(const QString &folder) override
    {
        if (const QStringList watched = m_watcher->directories(); !watched.isEmpty())
            m_watcher->removePaths(watched);
        if (!folder.isEmpty())
            m_watcher->addPath(folder);
    }

    void watchFiles(const QSet<QString> &files) override
    {
        QSet<QString> added = files;
        QStringList gone;
        for (const QString &watched : m_watcher->files())
            if (!added.remove(watched))
                gone << watched;
        if (!gone.isEmpty())
            m_watcher->removePaths(gone);
        if (!added.isEmpty())
            m_watcher->addPaths(QStringList(added.begin(), added.end()));
    }

private:
    QFileSystemWatcher *m_watcher;
};

} // namespace

#ifndef Q_OS_LINUX
std::unique_ptr<DiskWatcher::Watching> SystemWatching(QObject *, std::function<void()>)
{
    return nullptr;
}
#endif

DiskWatcher::DiskWatcher(QObject *parent) : QObject(parent), m_home(new QObject)
{
    m_thread.setObjectName("disk watcher");
    m_home->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_home, &QObject::deleteLater);
    m_thread.start();
    // Made on the thread that uses it: the Windows watcher starts threads
    // of its own, which must belong to that one.
    onThread([this] {
        // Told on the GUI thread, where this object lives.
        const auto changed = [this] { QMetaObject::invokeMethod(this, &DiskWatcher::changed, Qt::QueuedConnection); };
        m_watching = SystemWatching(m_home, changed);
        if (!m_watching)
            m_watching = std::make_unique<QtWatching>(m_home, changed);
    });
}

DiskWatcher::~DiskWatcher()
{
    // Gone on its own thread, before the objects it made there.
    QMetaObject::invokeMethod(m_home, [this] { m_watching.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void DiskWatcher::onThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_home, std::move(work));
}

void DiskWatcher::watchFolder(const QString &folder)
{
    onThread([this, folder] { m_watching->watchFolder(folder); });
}

void DiskWatcher::watchFiles(const QSet<QString> &files)
{
    onThread([this, files] { m_watching->watchFiles(files); });
}
