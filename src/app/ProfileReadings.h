#pragma once
// What the window reads of the profiles, on one pool of worker threads
// and never while the list paints: the catalogue of the folders programs
// read (once, in the background) and of the folder shown, and for each
// listed file what only the window shows of it. A file is read again
// only when its time or size changes; results come back on the GUI
// thread as fileRead.

#include "fs/WorkPool.h"
#include "platform/FileList.h"
#include "rename/ProfileCatalog.h"
#include "rename/ProfileUsers.h"

#include <QLoggingCategory>
#include <QTimer>

#include <atomic>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

Q_DECLARE_LOGGING_CATEGORY(catalogLog)

// What the window shows of a file beyond its catalogue entry.
struct DescribedFile {
    ProfileCatalog::Entry entry; // never null
    std::optional<std::string> installedAs; // the same bytes in a folder profiles are installed to
    std::vector<std::string> usedBy;        // devices that colord assigns it to
    std::vector<std::string> namedBy;       // programs' settings that name it
    std::vector<std::string> errors;        // what programs may reject or hide it for
};

class ProfileReadings : public QObject {
    Q_OBJECT
public:
    // `programFolders`: where colour-managed programs look; `installFolders`:
    // where profiles are installed; `users`, when given, are asked on the
    // workers; `cacheFolder`, when given, keeps what was read for the next
    // start.
    ProfileReadings(std::vector<std::filesystem::path> programFolders,
                    std::vector<std::filesystem::path> installFolders, std::shared_ptr<ProfileUsers> users = {},
                    std::filesystem::path cacheFolder = {}, QObject *parent = nullptr);
    ~ProfileReadings() override;

    // Room for all the files the workers may hold open at once, made before
    // the process starts any thread: made later, the window would wait.
    static void reserveOpenFiles();
    // The threads worth a window's pool: the readers' and those of what
    // the window does beside them.
    static int workerThreads();

    // Waits for the reads under way and starts none after: called before
    // anything that shows them goes.
    void stop();

    // The row's file as known and current; else a read starts, and what
    // was known before, if anything, stands until it ends.
    const DescribedFile *described(const FileRow &row);
    // The rows shown now: every one is read, not only those in view (any
    // may share a description with one that is); files no longer shown
    // leave the catalogue unless programs read them.
    void show(const FileRows &rows);
    // Why programs would confuse the profile, among all those known but
    // its own installed copy.
    std::optional<Collision> collision(const FileRow &row, const DescribedFile &described) const;

    ProfileCatalog &catalogue() { return *m_catalogue; }

    // For tests and the benchmark.
    bool programFoldersRead() const { return m_programFoldersRead; }
    int readsStarted() const { return m_readsStarted; }
    bool reading() const { return !m_reading.empty() || m_toRead || !m_leftBehind.empty(); }

signals:
    void fileRead(const QString &path);
    void programFoldersIndexed();
    // The files of folders no longer shown left the catalogue.
    void leftBehindForgotten();

private:
    struct Cached {
        QDateTime modified;
        qint64 size = 0;
        DescribedFile described;
    };
    std::unordered_map<QString, Cached>::iterator known(const FileRow &row);
    // Whether `found` (from known) is of the row's file as it is now.
    bool current(std::unordered_map<QString, Cached>::iterator found, const FileRow &row) const;
    // Adds the row to `batch` unless it is read already or being read.
    bool startReading(const FileRow &row, std::vector<FileRow> &batch);
    void readBatch(std::vector<FileRow> rows);
    void readSlice();
    void stored(std::vector<std::pair<QString, Cached>> read);
    void storeSome();
    void indexed(std::vector<std::filesystem::path> programProfiles);

    std::shared_ptr<ProfileCatalog> m_catalogue;
    std::filesystem::path m_cacheFolder;
    std::vector<std::filesystem::path> m_installFolders;
    std::shared_ptr<ProfileUsers> m_users;
    std::unordered_map<QString, Cached> m_cache; // the files shown
    std::unordered_set<QString> m_reading;
    FileRows m_toRead; // shown, the rows from m_nextToRead on not yet looked at
    std::size_t m_nextToRead = 0;
    std::unordered_map<QString, Cached> m_leftBehind; // of rows shown before, until looked at
    QTimer m_slices;
    std::deque<std::vector<std::pair<QString, Cached>>> m_arrived; // read, not yet stored
    QTimer m_storing;
    std::unordered_set<std::string> m_programProfiles;
    bool m_programFoldersRead = false;
    int m_readsStarted = 0;
    std::atomic<bool> m_stopping = false;
    fsys::TaskGroup m_tasks{fsys::ProgramWorkers()}; // on the window's pool; closed first
};
