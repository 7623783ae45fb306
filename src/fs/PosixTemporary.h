#pragma once
// A file being written beside the one it will replace or become, and the
// leftovers a killed run leaves: what every POSIX file that writes shares
// (PosixTemporary.cpp).

#include "fs/FileSystem.h"
#include "fs/PosixCommon.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys::posix {

// Short, whatever the profile's name: a name of 255 bytes leaves no room
// for a suffix to it.
std::string RandomName();

// Removes `name` if it is a replacement file that a killed rewrite left:
// ours by exact name and owner, with no other name, not the file being
// rewritten, no writer holds its lock, and nothing has changed it for a
// while (another run may have swapped a newer save out under such a name
// for a moment).
bool RemoveIfLitter(int directoryFd, const char *name, const struct stat &rewritten);

// Every leftover of the folder, once per folder and process: a batch's
// sweep, which reads the whole folder.
void SweepLeftovers(int directoryFd, const struct stat &folder, const struct stat &rewritten);

} // namespace fsys::posix

namespace fsys {

// Unnamed where the system can make one, which a crash or a kill cannot
// leave behind; else named at once.
class TemporaryFile {
public:
    // In the folder `directoryFd`, which must outlive it. A replacement
    // of the file `replacedName` (`replaced`) is named after it where it can be.
    explicit TemporaryFile(int directoryFd, const std::string &replacedName = {},
                           const struct stat *replaced = nullptr)
        : m_directoryFd(directoryFd), m_replaced(replaced),
          m_ownName(replaced ? TemporaryNameFor(replacedName) : std::string())
    {
        m_fd.reset(posix::OpenUnnamedFile(directoryFd));
        if (!m_fd && m_replaced)
            m_fd.reset(createOwnName());
        if (!m_fd)
            m_fd.reset(posix::CreateNamedFile(directoryFd, m_name));
        if (!m_fd)
            throw FileIoError(CouldNotWrite, errno);
        if (!posix::LockForWriting(m_fd.get())) {
            const int error = errno;
            removeName(); // no destructor runs for a constructor that throws
            throw FileIoError(CouldNotWrite, error);
        }
    }
    ~TemporaryFile() { removeName(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd.get(); }
    const std::string &name() const { return m_name; }

    // An unnamed file gets a temporary name, for an exchange.
    void giveTemporaryName()
    {
        if (m_name.empty() && m_replaced)
            takeOwnName([&] { return posix::NameUnnamedFile(m_fd.get(), m_directoryFd, m_ownName); });
        for (int attempt = 0; m_name.empty(); ++attempt) {
            std::string name = posix::RandomName();
            if (posix::NameUnnamedFile(m_fd.get(), m_directoryFd, name))
                m_name = std::move(name);
            else if (errno != EEXIST || attempt == 100)
                throw FileIoError(CouldNotWrite, errno);
        }
    }

    // Gives the file the name `name`, never replacing a file: 0, or the
    // system's error number (EEXIST where the name is taken).
    int moveTo(const std::string &name)
    {
        if (m_name.empty())
            return posix::NameUnnamedFile(m_fd.get(), m_directoryFd, name) ? 0 : errno;
        if (!posix::RenameNoReplaceAt(m_directoryFd, m_name.c_str(), name.c_str()))
            return errno;
        m_name.clear();
        return 0;
    }

    // The name is no longer ours to remove (it was swapped in, or stranded).
    void forgetName() { m_name.clear(); }

    // Closes, which drops the lock, reporting a late write error.
    void close()
    {
        if (::close(m_fd.release()) != 0 && errno != EINTR)
            throw FileIoError(CouldNotWrite, errno);
    }

private:
    // Gives the file the own name by `take` (false with errno set where it
    // could not): what a killed rewrite left there goes first; anything
    // else there (a live run's file) keeps it, and a random name is taken.
    template <class Take>
    void takeOwnName(Take take)
    {
        if (take() || (errno == EEXIST && posix::RemoveIfLitter(m_directoryFd, m_ownName.c_str(), *m_replaced) && take()))
            m_name = m_ownName;
    }
    int createOwnName()
    {
        int fd = -1;
        takeOwnName([&] {
            fd = ::openat(m_directoryFd, m_ownName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0;
        });
        return fd;
    }
    void removeName() noexcept
    {
        m_fd.reset();
        if (!m_name.empty())
            ::unlinkat(m_directoryFd, m_name.c_str(), 0);
    }

    int m_directoryFd;
    const struct stat *m_replaced;
    std::string m_ownName;
    posix::UniqueFd m_fd;
    std::string m_name; // while it has one that is ours
};

} // namespace fsys
