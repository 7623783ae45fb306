// Linux tells of a file written in place through the watch on its folder,
// so one watch serves a folder of any size. Only the rows that are
// symbolic links need one of their own, on the file they lead to.

#include "platform/DiskWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <vector>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                       IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                       IN_EXCL_UNLINK;
constexpr std::uint32_t FileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

class InotifyWatching : public DiskWatcher::Watching {
public:
    InotifyWatching(int fd, QObject *home, std::function<void()> changed)
        : m_fd(fd), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, home)), m_changed(std::move(changed))
    {
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { drain(); });
    }
    ~InotifyWatching() override
    {
        delete m_notifier;
        ::close(m_fd);
    }

    void watchFolder(const QString &folder) override
    {
        if (m_folder >= 0)
            ::inotify_rm_watch(m_fd, m_folder);
        m_folder = folder.isEmpty() ? -1 : ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), FolderEvents);
    }

    void watchFiles(const QSet<QString> &files) override
    {
        for (const int watch : m_links)
            ::inotify_rm_watch(m_fd, watch);
        m_links.clear();
        for (const QString &file : files) {
            const QByteArray path = QFile::encodeName(file);
            struct stat entry {};
            if (::lstat(path.constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
                if (const int watch = ::inotify_add_watch(m_fd, path.constData(), FileEvents); watch >= 0)
                    m_links.push_back(watch);
        }
    }

private:
    // Everything waiting is read; what it says is one change. A watch
    // taken off says only that.
    void drain()
    {
        alignas(inotify_event) std::array<char, 16384> events;
        bool changed = false;
        for (;;) {
            const ssize_t got = ::read(m_fd, events.data(), events.size());
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events.data() + at);
                changed = changed || !(event->mask & IN_IGNORED);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (changed)
            m_changed();
    }

    int m_fd;
    QSocketNotifier *m_notifier;
    std::function<void()> m_changed;
    int m_folder = -1;
    std::vector<int> m_links;
};

} // namespace

std::unique_ptr<DiskWatcher::Watching> SystemWatching(QObject *home, std::function<void()> changed)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<InotifyWatching>(fd, home, std::move(changed));
}
