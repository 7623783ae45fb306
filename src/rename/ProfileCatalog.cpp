#include "rename/ProfileCatalog.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/WorkPool.h"
#include "text/StringHelpers.h"
#include "text/UserError.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>

namespace {

// For what cannot be opened: its reason is kept like any description's.
std::optional<FileStamp> stampOf(const std::filesystem::path &path)
{
    std::error_code error;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    std::filesystem::file_time_type modified;
    if (!error)
        modified = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    stamp.modifiedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::file_clock::to_sys(modified).time_since_epoch())
                           .count();
    return stamp;
}

std::shared_ptr<const HeaderFacts> headerOf(const fsys::InputFile &file)
{
    try {
        return std::make_shared<const HeaderFacts>(ReadHeaderFacts(file));
    } catch (const UserError &) {
        return nullptr; // the description's reason says why
    }
}

// readAll's reads: a piece of one folder's profiles at a time, on as
// many threads as help where there are thousands.
constexpr std::size_t PieceSize = 128, ThreadsFrom = 1024;
constexpr unsigned MaxThreads = 8;
// Profiles settled at one hold of the lock: others wait no longer than that.
constexpr std::size_t SliceSize = 2048;
// Each reading thread holds a folder and a file open; the process keeps
// this many for itself (standard streams, the cache, the window's).
constexpr int DescriptorsPerThread = 2, DescriptorsKept = 16;
// How long a read waits, in all, for descriptors to come free.
constexpr auto MostWaitForDescriptors = std::chrono::milliseconds(1000);

// The text of a key's folder, up to its last separator: keys of one folder
// share it (a path is compared as text, not parsed, thousands of times).
std::string_view folderPart(const std::string &key)
{
#ifdef _WIN32
    constexpr const char *Separators = "\\/:";
#else
    constexpr const char *Separators = "/";
#endif
    return std::string_view(key).substr(0, key.find_last_of(Separators) + 1); // none: npos + 1 is 0
}

} // namespace

ProfileCatalog::Entry ProfileCatalog::read(const std::filesystem::path &profile)
{
    std::string key = PathToText(profile);
    const auto [current, cached] = lookUp(key);
    Reading reading = readingOf(profile, current, cached, nullptr, nullptr);
    if (reading.then == Reading::Then::Keep)
        return reading.entry;
    const std::unique_lock lock(m_mutex);
    return settleLocked(std::move(key), std::move(reading));
}

std::vector<ProfileCatalog::Entry> ProfileCatalog::read(std::span<const OpenProfile> profiles)
{
    std::vector<std::string> keys;
    keys.reserve(profiles.size());
    for (const OpenProfile &profile : profiles)
        keys.push_back(PathToText(profile.path));
    std::vector<Entry> current(profiles.size()), cached(profiles.size());
    {
        const std::unique_lock lock(m_mutex);
        for (std::size_t i = 0; i < keys.size(); ++i)
            std::tie(current[i], cached[i]) = takeLocked(keys[i]);
    }
    // Read outside the lock: other threads read other files meanwhile.
    std::vector<Reading> readings;
    readings.reserve(profiles.size());
    for (std::size_t i = 0; i < profiles.size(); ++i)
        readings.push_back(readingOf(profiles[i].path, current[i], cached[i], nullptr, &profiles[i].file));
    std::vector<Entry> entries(profiles.size());
    const std::unique_lock lock(m_mutex);
    for (std::size_t i = 0; i < profiles.size(); ++i)
        entries[i] = settleLocked(std::move(keys[i]), std::move(readings[i]));
    return entries;
}

ProfileCatalog::Reading ProfileCatalog::readingOf(const std::filesystem::path &profile, const Entry &current,
                                                  const Entry &cached, const std::optional<FileStamp> *seen,
                                                  const fsys::InputFile *opened) const
{
    // Known, from this run or an earlier one: a look at the file says
    // whether it still is.
    const auto look = [&] { return opened ? std::optional(opened->identity()) : seen ? *seen : fsys::IdentityOf(profile); };
    if (current && current->stamp.inode != 0) {
        if (const auto now = look(); now && *now == current->stamp)
            return {current, Reading::Then::Keep};
    } else if (cached) {
        if (const auto now = look(); now && *now == cached->stamp)
            return {cached, Reading::Then::Store};
    }
    if (opened)
        return {entryOf(*opened, profile), Reading::Then::StoreRead};
    // One open for the stamp and all that is read, the common case; what
    // cannot be opened keeps the reason, as a reader would meet it. Out of
    // descriptors, it waits for other threads to close theirs: a good
    // profile is never called unreadable for want of one.
    std::optional<fsys::InputFile> file;
    std::string unopened;
    for (auto wait = std::chrono::milliseconds(1);; wait *= 2) {
        try {
            file.emplace(profile);
            break;
        } catch (const fsys::FileIoError &error) {
            if (!fsys::OutOfDescriptors(error) || wait > MostWaitForDescriptors) {
                unopened = error.what();
                break;
            }
            std::this_thread::sleep_for(wait);
        } catch (const UserError &error) {
            unopened = error.what();
            break;
        }
    }
    const std::optional<FileStamp> stamp = file ? std::optional(file->identity()) : stampOf(profile);
    if (!stamp)
        return {nullptr, Reading::Then::Forget};
    if (current && current->stamp == *stamp)
        return {current, Reading::Then::Keep};
    if (file)
        return {entryOf(*file, profile), Reading::Then::StoreRead};
    auto entry = std::make_shared<CatalogEntry>(CatalogEntry{*stamp, {}, nullptr});
    entry->description.reason = unopened;
    return {std::move(entry), Reading::Then::StoreRead};
}

ProfileCatalog::Entry ProfileCatalog::settleLocked(std::string key, Reading reading)
{
    switch (reading.then) {
    case Reading::Then::Keep: return reading.entry;
    case Reading::Then::Store: return storeLocked(std::move(key), std::move(reading.entry), false);
    case Reading::Then::StoreRead: return storeLocked(std::move(key), std::move(reading.entry), true);
    case Reading::Then::Forget: forgetLocked(key); return nullptr;
    }
    return nullptr;
}

// Read outside the lock: other threads read other files meanwhile.
ProfileCatalog::Entry ProfileCatalog::entryOf(const fsys::InputFile &file, const std::filesystem::path &profile) const
{
    auto entry =
        std::make_shared<CatalogEntry>(CatalogEntry{file.identity(), ReadDescriptionStatus(file, profile), nullptr});
    entry->description.elsewhere = m_otherNames.share(std::move(entry->description.elsewhere));
    if (m_headers == Headers::Read)
        entry->header = headerOf(file);
    return entry;
}

std::pair<ProfileCatalog::Entry, ProfileCatalog::Entry> ProfileCatalog::lookUp(const std::string &key)
{
    {
        // Readers share the lock: only taking an entry out of the cache
        // needs it whole.
        const std::shared_lock lock(m_mutex);
        if (const auto found = m_entries.find(key); found != m_entries.end())
            return {found->second, nullptr};
        if (!m_cached.count(key))
            return {nullptr, nullptr};
    }
    const std::unique_lock lock(m_mutex);
    return takeLocked(key);
}

std::pair<ProfileCatalog::Entry, ProfileCatalog::Entry> ProfileCatalog::takeLocked(const std::string &key)
{
    if (const auto found = m_entries.find(key); found != m_entries.end())
        return {found->second, nullptr};
    const auto found = m_cached.find(key);
    if (found == m_cached.end())
        return {nullptr, nullptr};
    Entry cached = std::move(found->second);
    m_cached.erase(found);
    return {nullptr, std::move(cached)};
}

ProfileCatalog::Entry ProfileCatalog::known(const std::filesystem::path &profile) const
{
    return knownAt(PathToText(profile));
}

ProfileCatalog::Entry ProfileCatalog::knownAt(const std::string &key) const
{
    const std::shared_lock lock(m_mutex);
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : found->second;
}

std::vector<std::filesystem::path> ProfileCatalog::readFolders(const std::vector<std::filesystem::path> &folders,
                                                               const std::function<bool()> &stopped,
                                                               std::vector<FolderProblem> *problems)
{
    std::vector<std::filesystem::path> profiles = ProfilesIn(folders, problems);
    readAll(profiles, stopped);
    return profiles;
}

std::vector<ProfileCatalog::Entry> ProfileCatalog::readAll(std::span<const std::filesystem::path> profiles,
                                                            const std::function<bool()> &stopped)
{
    std::vector<std::string> keys;
    keys.reserve(profiles.size());
    for (const std::filesystem::path &profile : profiles)
        keys.push_back(PathToText(profile));
    return readAll(std::move(keys), stopped);
}

std::vector<ProfileCatalog::Entry> ProfileCatalog::readAll(std::vector<std::string> keys,
                                                            const std::function<bool()> &stopped)
{
    const std::size_t count = keys.size();
    std::vector<Entry> current(count), cached(count);
    {
        const std::unique_lock lock(m_mutex);
        reserveLocked(m_entries.size() + count);
    }
    inSlices(count, [&](std::size_t i) { std::tie(current[i], cached[i]) = takeLocked(keys[i]); });

    // Pieces of one folder each, whose known profiles are looked at by
    // the folder's descriptor, not each by its whole path; those not
    // known are only read. Many pieces are read on several threads.
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    for (std::size_t first = 0; first < count;) {
        const std::string_view folder = folderPart(keys[first]);
        std::size_t last = first + 1;
        while (last < count && last - first < PieceSize && folderPart(keys[last]) == folder)
            ++last;
        pieces.emplace_back(first, last);
        first = last;
    }
    std::vector<std::optional<Reading>> readings(count);
    std::atomic<bool> halted = false;
    const auto readPiece = [&](std::size_t first, std::size_t last, bool onCaller) {
        // Paths are made here, a piece at a time: thousands held at once
        // would take more than all that is read of them.
        std::vector<std::filesystem::path> profiles;
        profiles.reserve(last - first);
        std::vector<std::size_t> known;
        std::vector<std::filesystem::path> names;
        for (std::size_t i = first; i < last; ++i) {
            profiles.push_back(TextToPath(keys[i]));
            if (current[i] ? current[i]->stamp.inode != 0 : cached[i] != nullptr) {
                known.push_back(i);
                names.push_back(profiles.back().filename());
            }
        }
        const std::vector<std::optional<FileStamp>> seen =
            names.empty() ? std::vector<std::optional<FileStamp>>() : fsys::IdentitiesIn(profiles.front().parent_path(), names);
        for (std::size_t i = first, nextKnown = 0; i < last; ++i) {
            if (onCaller && stopped && stopped())
                halted = true;
            if (halted.load(std::memory_order_relaxed))
                return;
            const bool isKnown = nextKnown < known.size() && known[nextKnown] == i;
            readings[i] =
                readingOf(profiles[i - first], current[i], cached[i], isKnown ? &seen[nextKnown++] : nullptr, nullptr);
        }
    };
    std::atomic<std::size_t> nextPiece = 0;
    // Within the open-file limit, however low it is set.
    const int spare = std::max(1, (fsys::OpenFileLimit() - DescriptorsKept) / DescriptorsPerThread);
    const unsigned threads =
        count < ThreadsFrom ? 1 : std::min(fsys::ThreadsFor(m_workers, MaxThreads), static_cast<unsigned>(spare));
    fsys::RunSideBySide(m_workers, threads, [&](unsigned thread) {
        for (std::size_t piece; !halted && (piece = nextPiece++) < pieces.size();)
            readPiece(pieces[piece].first, pieces[piece].second, thread == 0);
    });

    // Stored in order: the first read is the first named.
    std::vector<Entry> entries(count);
    std::size_t done = 0;
    inSlices(count, [&](std::size_t i) {
        if (!readings[i]) { // not read: what an earlier run knew stays
            if (cached[i] && !m_entries.count(keys[i]))
                m_cached.emplace(keys[i], std::move(cached[i]));
            return;
        }
        entries[i] = settleLocked(std::move(keys[i]), std::move(*readings[i]));
        if (done == i)
            ++done;
    });
    entries.resize(done);
    return entries;
}

void ProfileCatalog::reserve(std::size_t total)
{
    const std::unique_lock lock(m_mutex);
    reserveLocked(total);
}

void ProfileCatalog::reserveLocked(std::size_t total)
{
    // Asked again for the same room, it stays as it is: a rehash to the
    // same size takes as long as one to a larger.
    const auto fits = [&](const auto &map) { return total <= map.bucket_count() * map.max_load_factor(); };
    if (!fits(m_entries))
        m_entries.reserve(total);
    if (!fits(m_byDescription))
        m_byDescription.reserve(total);
}

void ProfileCatalog::inSlices(std::size_t count, const std::function<void(std::size_t)> &each)
{
    for (std::size_t first = 0; first < count;) {
        const std::size_t last = std::min(count, first + SliceSize);
        const std::unique_lock lock(m_mutex);
        for (; first < last; ++first)
            each(first);
    }
}

void ProfileCatalog::forget(const std::filesystem::path &profile)
{
    forget(std::span(&profile, 1));
}

void ProfileCatalog::forget(std::span<const std::filesystem::path> profiles)
{
    std::vector<std::string> keys;
    keys.reserve(profiles.size());
    for (const std::filesystem::path &profile : profiles)
        keys.push_back(PathToText(profile));
    const std::unique_lock lock(m_mutex);
    for (const std::string &key : keys)
        forgetLocked(key);
}

void ProfileCatalog::forgetLocked(const std::string &key)
{
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        unindex(*found);
        m_entries.erase(found);
        m_changed = true;
    }
}

// Keys come folder by folder: each folder's text is made once.
const std::string &ProfileCatalog::folderOf(const std::string &key) const
{
    const std::string_view prefix = folderPart(key);
    if (prefix.empty() || prefix != m_lastPrefix) {
        m_lastPrefix = prefix;
        m_lastFolder = PathToText(TextToPath(key).parent_path());
    }
    return m_lastFolder;
}

ProfileCatalog::CopyKey ProfileCatalog::copyKey(const std::string &key, const CatalogEntry &entry) const
{
    return contentKey(folderOf(key), entry);
}

ProfileCatalog::Entry ProfileCatalog::storeLocked(std::string path, Entry entry, bool read)
{
    m_changed = m_changed || read;
    const auto stored = m_entries.try_emplace(std::move(path)).first;
    const std::string &key = stored->first;
    Entry &slot = stored->second;
    // Another thread read the same version meanwhile.
    if (slot && slot->stamp == entry->stamp && slot->stamp.inode != 0)
        return slot;
    if (slot)
        unindex(*stored);
    if (entry->description.readable)
        m_byDescription[TrimSpaces(entry->description.description)].push_back(&*stored);
    if (m_contentIndexed)
        m_byContent[copyKey(key, *entry)].insert(key);
    slot = std::move(entry);
    return slot;
}

void ProfileCatalog::unindex(const Stored &stored)
{
    const auto &[key, entry] = stored;
    if (entry->description.readable) {
        const auto same = m_byDescription.find(TrimSpaces(entry->description.description));
        if (same != m_byDescription.end()) {
            // A folder is mostly forgotten in the order it was read.
            if (const auto at = std::find(same->second.begin(), same->second.end(), &stored); at != same->second.end())
                same->second.erase(at);
            if (same->second.empty())
                m_byDescription.erase(same);
        }
    }
    if (!m_contentIndexed)
        return;
    if (const auto same = m_byContent.find(copyKey(key, *entry)); same != m_byContent.end()) {
        same->second.erase(key);
        if (same->second.empty())
            m_byContent.erase(same);
    }
}

std::optional<Collision> ProfileCatalog::collision(const std::filesystem::path &profile, const std::string &description,
                                                   const std::optional<std::filesystem::path> &copy) const
{
    const std::string trimmed = TrimSpaces(description);
    if (trimmed.empty())
        return Collision{};
    const std::string self = PathToText(profile);
    // The same file under another name (a link) is no other profile:
    // compared as each was read, not looked at again, so that a name
    // shared by thousands costs no more than one shared by two.
    std::optional<FileStamp> identity;
    if (const Entry known = knownAt(self); known && known->stamp.inode != 0)
        identity = known->stamp;
    else
        identity = fsys::IdentityOf(profile);
    const auto sameFile = [&](const FileStamp &other) {
        return identity && other.inode != 0 && other.device == identity->device && other.inode == identity->inode;
    };
    const std::string copyKey = copy ? PathToText(*copy) : std::string();
    // First read, first named: the folders programs read come before the
    // one shown.
    const std::shared_lock lock(m_mutex);
    const auto found = m_byDescription.find(trimmed);
    if (found == m_byDescription.end())
        return std::nullopt;
    for (const Stored *other : found->second) {
        const auto &[key, entry] = *other;
        if (key != self && !(copy && key == copyKey) && !sameFile(entry->stamp))
            return Collision{TextToPath(key)};
    }
    return std::nullopt;
}
