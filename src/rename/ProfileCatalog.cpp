#include "rename/ProfileCatalog.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "fs/WorkPool.h"
#include "text/JoinedNames.h"
#include "text/UserError.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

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

} // namespace

ProfileCatalog::Entry ProfileCatalog::read(const std::filesystem::path &profile)
{
    const std::string text = PathToText(profile);
    const Named named = namedByText(text);
    const auto [current, cached] = lookUp(named.parts());
    Reading reading = readingOf(profile, named, current, cached, nullptr, nullptr);
    if (reading.then == Then::Keep)
        return reading.entry;
    const std::unique_lock lock(m_mutex);
    return settleLocked(named.parts(), std::move(reading));
}

std::vector<ProfileCatalog::Entry> ProfileCatalog::read(std::span<const OpenProfile> profiles)
{
    std::vector<std::string> texts;
    std::vector<Named> keys;
    texts.reserve(profiles.size());
    keys.reserve(profiles.size());
    for (const OpenProfile &profile : profiles)
        keys.push_back(namedByText(texts.emplace_back(PathToText(profile.path))));
    std::vector<StoredEntry> current(profiles.size()), cached(profiles.size());
    {
        const std::unique_lock lock(m_mutex);
        for (std::size_t i = 0; i < keys.size(); ++i)
            std::tie(current[i], cached[i]) = takeLocked(keys[i].parts());
    }
    // Read outside the lock: other threads read other files meanwhile.
    std::vector<Reading> readings;
    readings.reserve(profiles.size());
    for (std::size_t i = 0; i < profiles.size(); ++i)
        readings.push_back(readingOf(profiles[i].path, keys[i], current[i], cached[i], nullptr, &profiles[i].file));
    std::vector<Entry> entries(profiles.size());
    const std::unique_lock lock(m_mutex);
    for (std::size_t i = 0; i < profiles.size(); ++i)
        entries[i] = settleLocked(keys[i].parts(), std::move(readings[i]));
    return entries;
}

ProfileCatalog::Reading ProfileCatalog::readingOf(const std::filesystem::path &profile, const Named &named,
                                                  const StoredEntry &current, const StoredEntry &cached,
                                                  const std::optional<FileStamp> *seen,
                                                  const fsys::InputFile *opened) const
{
    // Known, from this run or an earlier one: a look at the file says
    // whether it still is.
    const auto look = [&] { return opened ? std::optional(opened->identity()) : seen ? *seen : fsys::IdentityOf(profile); };
    if (current && current->stamp.inode != 0) {
        if (const auto now = look(); now && *now == current->stamp)
            return {current, Then::Keep};
    } else if (cached) {
        if (const auto now = look(); now && *now == cached->stamp)
            return {cached, Then::Store};
    }
    if (opened)
        return {entryOf(*opened, profile, named), Then::StoreRead};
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
        return {nullptr, Then::Forget};
    if (current && current->stamp == *stamp)
        return {current, Then::Keep};
    if (file)
        return {entryOf(*file, profile, named), Then::StoreRead};
    CatalogEntry entry{*stamp, {}, nullptr};
    entry.description.reason = unopened;
    return {std::make_shared<const Stored>(std::move(entry), *named.folder, std::string(named.name)), Then::StoreRead};
}

ProfileCatalog::StoredEntry ProfileCatalog::settleLocked(const PathParts &key, Reading reading)
{
    switch (reading.then) {
    case Then::Keep: return reading.entry;
    case Then::Store: return storeLocked(std::move(reading.entry), false);
    case Then::StoreRead: return storeLocked(std::move(reading.entry), true);
    case Then::Forget: forgetLocked(key); return nullptr;
    }
    return nullptr;
}

// Read outside the lock: other threads read other files meanwhile.
ProfileCatalog::StoredEntry ProfileCatalog::entryOf(const fsys::InputFile &file, const std::filesystem::path &profile,
                                                    const Named &named) const
{
    CatalogEntry entry{file.identity(), ReadDescriptionStatus(file, profile), nullptr};
    entry.description.elsewhere = m_otherNames.share(std::move(entry.description.elsewhere));
    if (m_headers == Headers::Read)
        entry.header = headerOf(file);
    return std::make_shared<const Stored>(std::move(entry), *named.folder, std::string(named.name));
}

std::pair<ProfileCatalog::StoredEntry, ProfileCatalog::StoredEntry> ProfileCatalog::lookUp(const PathParts &key)
{
    {
        // Readers share the lock: only taking an entry out of the cache
        // needs it whole.
        const std::shared_lock lock(m_mutex);
        if (const auto found = m_entries.find(key); found != m_entries.end())
            return {found->entry, nullptr};
        if (m_cached.find(key) == m_cached.end())
            return {nullptr, nullptr};
    }
    const std::unique_lock lock(m_mutex);
    return takeLocked(key);
}

std::pair<ProfileCatalog::StoredEntry, ProfileCatalog::StoredEntry> ProfileCatalog::takeLocked(const PathParts &key)
{
    if (const auto found = m_entries.find(key); found != m_entries.end())
        return {found->entry, nullptr};
    const auto found = m_cached.find(key);
    if (found == m_cached.end())
        return {nullptr, nullptr};
    // Its hash is its entry's path: the entry stays until it is erased.
    StoredEntry cached = found->entry;
    m_cached.erase(found);
    return {nullptr, std::move(cached)};
}

ProfileCatalog::Entry ProfileCatalog::known(const std::filesystem::path &profile) const
{
    const std::string text = PathToText(profile);
    return knownAt({{}, text});
}

ProfileCatalog::StoredEntry ProfileCatalog::knownAt(const PathParts &key) const
{
    const std::shared_lock lock(m_mutex);
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : found->entry;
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
    // Cut into folders and names: those of one folder follow each other.
    std::vector<std::string> folderTexts;
    std::vector<JoinedNames> names;
    for (const std::filesystem::path &profile : profiles) {
        const std::string text = PathToText(profile);
        const std::string_view folder = FolderPartOfText(text);
        if (folderTexts.empty() || folderTexts.back() != folder) {
            folderTexts.emplace_back(folder);
            names.emplace_back();
        }
        names.back().add(std::string_view(text).substr(folder.size()));
    }
    std::vector<FolderNames> folders;
    for (std::size_t at = 0; at < folderTexts.size(); ++at)
        folders.push_back({folderTexts[at], names[at].text()});
    return readAll(folders, stopped);
}

std::vector<ProfileCatalog::Entry> ProfileCatalog::readAll(std::span<const FolderNames> folders,
                                                            const std::function<bool()> &stopped)
{
    // Each profile's folder as held here and its name where the caller
    // keeps it, walked to in order: nothing is kept for each of thousands.
    std::vector<const std::string *> held;
    for (const FolderNames &folder : folders)
        held.push_back(folder.folder.empty() ? nullptr : &folderText(folder.folder));
    struct Place {
        std::size_t folder = 0;
        JoinedNames::Iterator name; // among the folder's names; none is past them
    };
    const auto settled = [&](Place place) { // at a name, or past the last folder
        while (place.folder < folders.size() && place.name == JoinedNames::Iterator())
            if (++place.folder < folders.size())
                place.name = JoinedNames::begin(folders[place.folder].names);
        return place;
    };
    const Place beginning = settled({0, folders.empty() ? JoinedNames::Iterator() : JoinedNames::begin(folders[0].names)});
    const auto after = [&](Place place) {
        ++place.name;
        return settled(place);
    };
    const auto namedAt = [&](const Place &place) {
        const std::string_view name = *place.name;
        return held[place.folder] ? Named{held[place.folder], name} : namedByText(name); // a whole path, cut here
    };
    std::size_t count = 0;
    for (Place place = beginning; place.folder < folders.size(); place = after(place))
        ++count;
    // What is known of each, in one slot that then holds what reading it
    // came to: thousands are held at once.
    enum class Known : std::uint8_t { None, Current, Cached };
    std::vector<Entry> slots(count);
    std::vector<Known> known(count, Known::None);
    std::vector<std::optional<Then>> thens(count);
    const auto storedAt = [&](std::size_t i) { return std::static_pointer_cast<const Stored>(slots[i]); };
    {
        const std::unique_lock lock(m_mutex);
        reserveLocked(m_entries.size() + count);
    }
    Place place = beginning;
    inSlices(count, [&](std::size_t i) {
        auto [current, cached] = takeLocked(namedAt(place).parts());
        place = after(place);
        known[i] = current ? Known::Current : cached ? Known::Cached : Known::None;
        slots[i] = current ? std::move(current) : std::move(cached);
    });

    // Pieces of one folder each, whose known profiles are looked at by
    // the folder's descriptor, not each by its whole path; those not
    // known are only read. Many pieces are read on several threads.
    struct Piece {
        std::size_t first, last;
        Place start;
    };
    std::vector<Piece> pieces;
    place = beginning;
    for (std::size_t first = 0; first < count;) {
        const Place start = place;
        const std::string *folder = namedAt(start).folder;
        std::size_t last = first + 1;
        for (place = after(place); last < count && last - first < PieceSize && namedAt(place).folder == folder;
             place = after(place))
            ++last;
        pieces.push_back({first, last, start});
        first = last;
    }
    std::atomic<bool> halted = false;
    const auto readPiece = [&](const Piece &piece, bool onCaller) {
        const std::size_t first = piece.first, last = piece.last;
        std::vector<Named> named;
        named.reserve(last - first);
        std::vector<std::size_t> looked;
        std::vector<std::filesystem::path> names;
        Place walked = piece.start;
        for (std::size_t i = first; i < last; ++i, walked = after(walked)) {
            named.push_back(namedAt(walked));
            if (known[i] == Known::Cached || (known[i] == Known::Current && slots[i]->stamp.inode != 0)) {
                looked.push_back(i);
                names.push_back(TextToPath(std::string(named.back().name)));
            }
        }
        const std::vector<std::optional<FileStamp>> seen =
            names.empty() ? std::vector<std::optional<FileStamp>>()
                          : fsys::IdentitiesIn(TextToPath(*named.front().folder).parent_path(), names);
        for (std::size_t i = first, nextSeen = 0; i < last; ++i) {
            if (onCaller && stopped && stopped())
                halted = true;
            if (halted.load(std::memory_order_relaxed))
                return;
            const bool isSeen = nextSeen < looked.size() && looked[nextSeen] == i;
            const StoredEntry stored = storedAt(i), none;
            const Named &key = named[i - first];
            Reading reading = readingOf(TextToPath(key.text()), key, known[i] == Known::Current ? stored : none,
                                        known[i] == Known::Cached ? stored : none, isSeen ? &seen[nextSeen++] : nullptr,
                                        nullptr);
            slots[i] = std::move(reading.entry);
            thens[i] = reading.then;
        }
    };
    std::atomic<std::size_t> nextPiece = 0;
    // Within the open-file limit, however low it is set.
    const int spare = std::max(1, (fsys::OpenFileLimit() - DescriptorsKept) / DescriptorsPerThread);
    const unsigned threads =
        count < ThreadsFrom ? 1 : std::min(fsys::ThreadsFor(m_workers, MaxThreads), static_cast<unsigned>(spare));
    fsys::RunSideBySide(m_workers, threads, [&](unsigned thread) {
        for (std::size_t piece; !halted && (piece = nextPiece++) < pieces.size();)
            readPiece(pieces[piece], thread == 0);
    });

    // Stored in order: the first read is the first named.
    std::size_t done = 0;
    place = beginning;
    inSlices(count, [&](std::size_t i) {
        const Place at = std::exchange(place, after(place));
        if (!thens[i]) { // not read: what an earlier run knew stays
            if (known[i] == Known::Cached && m_entries.find(ByPath::partsOf(*storedAt(i))) == m_entries.end())
                m_cached.insert(Slot{storedAt(i)});
            slots[i] = nullptr;
            return;
        }
        slots[i] = settleLocked(namedAt(at).parts(), Reading{storedAt(i), *thens[i]});
        if (done == i)
            ++done;
    });
    slots.resize(done);
    return slots;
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
        forgetLocked({{}, key});
}
