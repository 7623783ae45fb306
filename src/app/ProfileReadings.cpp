#include "app/ProfileReadings.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "rename/ProfileRepair.h"
#include "text/UserError.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(catalogLog, "quillet.catalog", QtWarningMsg)

namespace {

// More read no faster. Each holds a batch's files open at once.
constexpr int MostWorkers = 4;
constexpr std::size_t BatchSize = 64;

// Larger profiles are verified on request only (the context menu's
// "verify"): the list reads many files.
constexpr std::uintmax_t MaxVerifiedInTheList = 16 << 20;

// The entry as read, or, the file gone meanwhile, the reason as a reader
// would meet it.
ProfileCatalog::Entry entryOrReason(ProfileCatalog::Entry entry, const std::filesystem::path &path)
{
    return entry ? entry : std::make_shared<CatalogEntry>(CatalogEntry{{}, ReadDescriptionStatus(path), nullptr});
}

// Whether more is shown of a file than its entry: `file`, when it could
// be opened, is what was read.
bool describedFurther(const ProfileCatalog::Entry &entry, const fsys::InputFile *file)
{
    return entry->description.readable && file;
}

// The rest of what the window shows of a file, its entry read, with the
// settings that name it.
DescribedFile describe(const std::filesystem::path &path, ProfileCatalog::Entry entry, const fsys::InputFile *file,
                       ProfileCatalog &catalogue, const std::vector<std::filesystem::path> &installFolders,
                       ProfileUsers *users, std::vector<std::string> namedBy)
{
    DescribedFile described{std::move(entry), {}, {}, {}, {}};
    if (!describedFurther(described.entry, file))
        return described;
    if (file->length() <= MaxVerifiedInTheList) {
        try {
            // An empty description the collision mark says already.
            for (const Finding &finding : VerifyProfileFile(*file))
                if (finding.severity == Severity::Error && finding.code != "desc.empty")
                    described.errors.push_back(TranslatedSentence(finding));
        } catch (const UserError &) {
            // read above; a file cut short meanwhile is read again
        }
    }
    if (users)
        described.usedBy = users->Describe(path);
    described.namedBy = std::move(namedBy);
    for (const std::filesystem::path &folder : installFolders) {
        if (const auto copy = catalogue.copyIn(path, folder, described.entry)) {
            described.installedAs = PathToText(*copy);
            break;
        }
    }
    return described;
}

} // namespace

int ProfileReadings::workerThreads()
{
    // A core left to the GUI thread where there are cores to spare.
    return std::clamp(QThread::idealThreadCount() - 1, 2, MostWorkers);
}

void ProfileReadings::reserveOpenFiles()
{
    // Beside the workers' files, what Qt and the window hold.
    fsys::ReserveOpenFiles(static_cast<int>(MostWorkers * BatchSize) + 64);
}

ProfileReadings::ProfileReadings(std::vector<std::filesystem::path> programFolders,
                                 std::vector<std::filesystem::path> installFolders,
                                 std::shared_ptr<ProfileUsers> users, std::filesystem::path cacheFolder,
                                 QObject *parent)
    : QObject(parent), m_catalogue(std::make_shared<ProfileCatalog>(ProfileCatalog::Headers::Read)),
      m_cacheFolder(std::move(cacheFolder)), m_installFolders(std::move(installFolders)), m_users(std::move(users))
{
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &ProfileReadings::readSlice);
    m_storing.setSingleShot(true);
    m_storing.setInterval(0);
    connect(&m_storing, &QTimer::timeout, this, &ProfileReadings::storeSome);
    m_tasks.start([this, catalogue = m_catalogue, folders = std::move(programFolders), cache = m_cacheFolder] {
        if (!cache.empty())
            catalogue->loadCache(cache);
        std::vector<FolderProblem> problems;
        std::vector<std::filesystem::path> profiles =
            catalogue->readFolders(folders, [this] { return m_stopping.load(); }, &problems);
        for (const FolderProblem &problem : problems)
            qCWarning(catalogLog) << "could not read" << PathToText(problem.folder).c_str() << problem.reason.c_str();
        if (m_stopping)
            return;
        QMetaObject::invokeMethod(
            this, [this, profiles = std::move(profiles)]() mutable { indexed(std::move(profiles)); },
            Qt::QueuedConnection);
    });
}

ProfileReadings::~ProfileReadings()
{
    stop();
}

void ProfileReadings::stop()
{
    if (m_stopping.exchange(true))
        return;
    m_slices.stop();
    m_toRead.reset();
    m_tasks.close();
    // What this window read, for the next one; a save cut short by a
    // close before the folders programs read were indexed would lose
    // what the last run knew.
    if (!m_cacheFolder.empty() && m_programFoldersRead)
        m_catalogue->saveCache(m_cacheFolder);
}

void ProfileReadings::indexed(std::vector<std::filesystem::path> programProfiles)
{
    for (const std::filesystem::path &profile : programProfiles)
        m_programProfiles.insert(PathToText(profile));
    m_programFoldersRead = true;
    qCDebug(catalogLog) << "the folders programs read hold" << programProfiles.size() << "profiles";
    emit programFoldersIndexed();
}

const DescribedFile *ProfileReadings::described(const FileRow &row)
{
    const auto found = known(row);
    if (current(found, row))
        return &found->second.described;
    std::vector<FileRow> one;
    if (startReading(row, one))
        readBatch(std::move(one));
    return found != m_cache.end() ? &found->second.described : nullptr;
}

// What is known of the row's file, taken over from the rows shown before
// where it was not yet looked at since.
std::unordered_map<QString, ProfileReadings::Cached>::iterator ProfileReadings::known(const FileRow &row)
{
    if (const auto found = m_cache.find(row.path); found != m_cache.end())
        return found;
    const auto left = m_leftBehind.find(row.path);
    return left == m_leftBehind.end() ? m_cache.end() : m_cache.insert(m_leftBehind.extract(left)).position;
}

bool ProfileReadings::current(std::unordered_map<QString, Cached>::iterator found, const FileRow &row) const
{
    return found != m_cache.end() && found->second.modified == row.modified && found->second.size == row.size;
}

bool ProfileReadings::startReading(const FileRow &row, std::vector<FileRow> &batch)
{
    if (m_stopping || !m_reading.insert(row.path).second)
        return false;
    ++m_readsStarted;
    batch.push_back(row);
    return true;
}

// One task and one delivery for many files: a folder of thousands costs
// the GUI thread a few slices, not one event per file.
void ProfileReadings::readBatch(std::vector<FileRow> rows)
{
    m_tasks.start([this, catalogue = m_catalogue, users = m_users, folders = m_installFolders,
                   rows = std::move(rows)] {
        // One open for all that is read of each file, and the catalogue
        // asked for all of them at once; what cannot be opened it reads
        // (and keeps the reason) as any other.
        std::vector<std::filesystem::path> paths;
        std::vector<std::optional<fsys::InputFile>> files(rows.size());
        std::vector<ProfileCatalog::OpenProfile> opened;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            paths.push_back(TextToPath(rows[i].path.toStdString()));
            try {
                opened.push_back({paths[i], files[i].emplace(paths[i])});
            } catch (const UserError &) {
            }
        }
        const std::vector<ProfileCatalog::Entry> opens = catalogue->read(opened);
        std::vector<ProfileCatalog::Entry> entries(rows.size());
        std::vector<std::filesystem::path> further;
        for (std::size_t i = 0, nextOpened = 0; i < rows.size(); ++i) {
            const fsys::InputFile *file = files[i] ? &*files[i] : nullptr;
            entries[i] = entryOrReason(file ? opens[nextOpened++] : catalogue->read(paths[i]), paths[i]);
            if (describedFurther(entries[i], file))
                further.push_back(paths[i]);
        }
        std::vector<std::vector<std::string>> namedBy =
            users ? users->NamedBy(further) : std::vector<std::vector<std::string>>(further.size());
        std::vector<std::pair<QString, Cached>> read;
        read.reserve(rows.size());
        for (std::size_t i = 0, nextFurther = 0; i < rows.size(); ++i) {
            if (m_stopping)
                return;
            const fsys::InputFile *file = files[i] ? &*files[i] : nullptr;
            std::vector<std::string> named;
            if (describedFurther(entries[i], file))
                named = std::move(namedBy[nextFurther++]);
            read.emplace_back(rows[i].path, Cached{rows[i].modified, rows[i].size,
                                                   describe(paths[i], std::move(entries[i]), file, *catalogue, folders,
                                                            users.get(), std::move(named))});
        }
        QMetaObject::invokeMethod(
            this, [this, read = std::move(read)]() mutable { stored(std::move(read)); }, Qt::QueuedConnection);
    });
}

// Batches arrive faster than the GUI thread takes them while it lays out
// or paints a long list: dozens would follow in one pass of the event
// loop. They wait, and a pass takes what fits in its share of time.
void ProfileReadings::stored(std::vector<std::pair<QString, Cached>> read)
{
    m_arrived.push_back(std::move(read));
    if (!m_storing.isActive())
        m_storing.start();
}

void ProfileReadings::storeSome()
{
    constexpr qint64 ShareNs = 1'000'000;
    QElapsedTimer spent;
    spent.start();
    while (!m_arrived.empty() && spent.nsecsElapsed() < ShareNs) {
        for (auto &[path, cached] : m_arrived.front()) {
            m_reading.erase(path);
            m_cache.insert_or_assign(path, std::move(cached));
            emit fileRead(path);
        }
        m_arrived.pop_front();
    }
    if (!m_arrived.empty())
        m_storing.start();
}

void ProfileReadings::show(const FileRows &rows)
{
    // What was known of files still shown stays; the rest goes once the
    // new rows are all looked at. The smaller of the two goes into the
    // larger, which moves a node at a time. What both hold is
    // checked against the file where it is used, so either will do.
    if (m_cache.size() > m_leftBehind.size())
        m_leftBehind.swap(m_cache);
    m_leftBehind.merge(m_cache);
    m_cache.clear();
    // Room for every row at once: growing by doubling would stop the
    // window for a rehash of all that is known each time.
    m_cache.reserve(rows->size());
    m_reading.reserve(rows->size());
    // The catalogue too, for these rows and the profiles programs read,
    // on a worker: the GUI thread waits only where it paints what the
    // catalogue says while the room is made. What the rows before leave
    // behind goes from it later.
    m_tasks.start([catalogue = m_catalogue, total = m_programProfiles.size() + rows->size()] {
        catalogue->reserve(total);
    });
    // The rows handed over before the sort go on a worker: letting go of
    // a long list is work too.
    if (m_toRead)
        m_tasks.start([gone = std::move(m_toRead)] {});
    m_toRead = rows;
    m_nextToRead = 0;
    readSlice();
}

// A slice at a time: a folder of thousands leaves the window time to
// paint between them. The rows first, each kept or read; then what the
// folder left behind leaves the catalogue too, or it would pass for a
// profile programs could confuse with those shown.
void ProfileReadings::readSlice()
{
    constexpr std::size_t SliceSize = 256, ForgetSliceSize = 4096;
    if (m_toRead) {
        const std::vector<FileRow> &rows = *m_toRead;
        const std::size_t end = std::min(rows.size(), m_nextToRead + SliceSize);
        std::vector<FileRow> batch;
        for (; m_nextToRead < end; ++m_nextToRead) {
            const FileRow &row = rows[m_nextToRead];
            const auto found = known(row);
            if (current(found, row))
                continue;
            if (startReading(row, batch) && batch.size() == BatchSize)
                readBatch(std::exchange(batch, {}));
        }
        if (!batch.empty())
            readBatch(std::move(batch));
        if (m_nextToRead == rows.size())
            m_toRead.reset();
    } else {
        std::vector<std::filesystem::path> gone;
        for (std::size_t done = 0; done < ForgetSliceSize && !m_leftBehind.empty(); ++done) {
            const auto left = m_leftBehind.begin();
            std::filesystem::path path = TextToPath(left->first.toStdString());
            if (!m_cache.count(left->first) && !m_programProfiles.count(PathToText(path)))
                gone.push_back(std::move(path));
            m_leftBehind.erase(left);
        }
        m_catalogue->forget(gone);
        if (m_leftBehind.empty()) {
            emit leftBehindForgotten();
            return;
        }
    }
    m_slices.start();
}

std::optional<Collision> ProfileReadings::collision(const FileRow &row, const DescribedFile &described) const
{
    const std::optional<std::filesystem::path> copy =
        described.installedAs ? std::optional(TextToPath(*described.installedAs)) : std::nullopt;
    return m_catalogue->collision(TextToPath(row.path.toStdString()), described.entry->description.description, copy);
}
