#include "platform/DiskWatcher.h"

#include <QFileSystemWatcher>
#include <QStringList>

DiskWatcher::DiskWatcher(QObject *parent) : QObject(parent), m_watcher(new QFileSystemWatcher)
{
    m_thread.setObjectName("disk watcher");
    m_watcher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_watcher, &QObject::deleteLater);
    // Told on the GUI thread, where this object lives.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DiskWatcher::changed);
    // A file written in place (cp onto it, another program's save) makes
    // no folder event.
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DiskWatcher::changed);
    m_thread.start();
}

DiskWatcher::~DiskWatcher()
{
    m_thread.quit();
    m_thread.wait();
}

void DiskWatcher::watchFolder(const QString &folder)
{
    QMetaObject::invokeMethod(m_watcher, [watcher = m_watcher, folder] {
        if (const QStringList watched = watcher->directories(); !watched.isEmpty())
            watcher->removePaths(watched);
        if (!folder.isEmpty())
            watcher->addPath(folder);
    });
}

void DiskWatcher::watchFiles(const QSet<QString> &files)
{
    QMetaObject::invokeMethod(m_watcher, [watcher = m_watcher, files] {
        QSet<QString> added = files;
        QStringList gone;
        for (const QString &watched : watcher->files())
            if (!added.remove(watched))
                gone << watched;
        if (!gone.isEmpty())
            watcher->removePaths(gone);
        if (!added.isEmpty())
            watcher->addPaths(QStringList(added.begin(), added.end()));
    });
}
