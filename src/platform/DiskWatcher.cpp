#include "platform/DiskWatcher.h"

#include <QFileSystemWatcher>
#include <QStringList>

DiskWatcher::DiskWatcher(QObject *parent) : QObject(parent), m_home(new QObject)
{
    m_thread.setObjectName("disk watcher");
    m_home->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_home, &QObject::deleteLater);
    m_thread.start();
    // Made on the thread that uses it: the Windows watcher starts threads
    // of its own, which must belong to that one.
    onThread([this] {
        m_watcher = new QFileSystemWatcher(m_home);
        // Told on the GUI thread, where this object lives.
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DiskWatcher::changed);
        // A file written in place (cp onto it, another program's save)
        // makes no folder event.
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DiskWatcher::changed);
    });
}

DiskWatcher::~DiskWatcher()
{
    m_thread.quit();
    m_thread.wait();
}

void DiskWatcher::onThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_home, std::move(work));
}

void DiskWatcher::watchFolder(const QString &folder)
{
    onThread([this, folder] {
        if (const QStringList watched = m_watcher->directories(); !watched.isEmpty())
            m_watcher->removePaths(watched);
        if (!folder.isEmpty())
            m_watcher->addPath(folder);
    });
}

void DiskWatcher::watchFiles(const QSet<QString> &files)
{
    onThread([this, files] {
        QSet<QString> added = files;
        QStringList gone;
        for (const QString &watched : m_watcher->files())
            if (!added.remove(watched))
                gone << watched;
        if (!gone.isEmpty())
            m_watcher->removePaths(gone);
        if (!added.isEmpty())
            m_watcher->addPaths(QStringList(added.begin(), added.end()));
    });
}
