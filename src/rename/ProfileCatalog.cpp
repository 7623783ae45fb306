#include "rename/ProfileCatalog.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "text/StringHelpers.h"
#include "text/UserError.h"

#include <algorithm>
#include <chrono>
#include <mutex>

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

std::optional<HeaderFacts> headerOf(const fsys::InputFile &file)
{
    try {
        return ReadHeaderFacts(file);
    } catch (const UserError &) {
        return std::nullopt; // the description's reason says why
    }
}

} // namespace

ProfileCatalog::Entry ProfileCatalog::read(const std::filesystem::path &profile)
{
    return readAs(profile, nullptr);
}

ProfileCatalog::Entry ProfileCatalog::read(const std::filesystem::path &profile, const std::optional<FileStamp> &seen)
{
    return readAs(profile, &seen);
}

ProfileCatalog::Entry ProfileCatalog::readAs(const std::filesystem::path &profile, const std::optional<FileStamp> *seen)
{
    const std::string key = PathToText(profile);
    // Known, from this run or an earlier one: a stat says whether it still is.
    const auto [current, cached] = lookUp(key);
    const auto identity = [&] { return seen ? *seen : fsys::IdentityOf(profile); };
    if (current && current->stamp.inode != 0) {
        if (const auto now = identity(); now && *now == current->stamp)
            return current;
    } else if (cached) {
        if (const auto now = identity(); now && *now == cached->stamp)
            return store(key, cached, false);
    }
    // One open for the stamp and all that is read, the common case; what
    // cannot be opened keeps the reason, as a reader would meet it.
    std::optional<fsys::InputFile> file;
    std::string unopened;
    try {
        file.emplace(profile);
    } catch (const UserError &error) {
        unopened = error.what();
    }
    const std::optional<FileStamp> stamp = file ? std::optional(file->identity()) : stampOf(profile);
    if (!stamp) {
        forget(profile);
        return nullptr;
    }
    if (current && current->stamp == *stamp)
        return current;
    if (file)
        return store(key, entryOf(*file, profile), true);
    auto entry = std::make_shared<CatalogEntry>(CatalogEntry{*stamp, {}, std::nullopt});
    entry->description.reason = unopened;
    return store(key, std::move(entry), true);
}

std::vector<ProfileCatalog::Entry> ProfileCatalog::read(std::span<const OpenProfile> profiles)
{
    std::vector<std::string> keys;
    keys.reserve(profiles.size());
    for (const OpenProfile &profile : profiles)
        keys.push_back(PathToText(profile.path));
    // What is known of each, and what an earlier run knew, taken out of
    // its cache to be checked.
    std::vector<Entry> entries(profiles.size()), cached(profiles.size());
    {
        const std::unique_lock lock(m_mutex);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (const auto found = m_entries.find(keys[i]); found != m_entries.end()) {
                entries[i] = found->second;
            } else if (const auto earlier = m_cached.find(keys[i]); earlier != m_cached.end()) {
                cached[i] = std::move(earlier->second);
                m_cached.erase(earlier);
            }
        }
    }
    // Read outside the lock: other threads read other files meanwhile.
    std::vector<bool> toStore(profiles.size()), read(profiles.size());
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const fsys::InputFile &file = profiles[i].file;
        if (entries[i] && entries[i]->stamp == file.identity())
            continue;
        toStore[i] = true;
        read[i] = !(cached[i] && cached[i]->stamp == file.identity());
        entries[i] = read[i] ? entryOf(file, profiles[i].path) : std::move(cached[i]);
    }
    const std::unique_lock lock(m_mutex);
    for (std::size_t i = 0; i < profiles.size(); ++i)
        if (toStore[i])
            entries[i] = storeLocked(keys[i], std::move(entries[i]), read[i]);
    return entries;
}

// Read outside the lock: other threads read other files meanwhile.
ProfileCatalog::Entry ProfileCatalog::entryOf(const fsys::InputFile &file, const std::filesystem::path &profile) const
{
    auto entry =
        std::make_shared<CatalogEntry>(CatalogEntry{file.identity(), ReadDescriptionStatus(file, profile), std::nullopt});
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
    {
        const std::unique_lock lock(m_mutex);
        m_entries.reserve(m_entries.size() + profiles.size());
    }
    readAll(profiles, stopped);
    return profiles;
}

std::vector<ProfileCatalog::Entry> ProfileCatalog::readAll(std::span<const std::filesystem::path> profiles,
                                                            const std::function<bool()> &stopped)
{
    std::vector<Entry> entries;
    entries.reserve(profiles.size());
    // A folder's profiles, side by side, are looked at by the folder's
    // descriptor, not each by its whole path; those not known are only
    // read, as read() does.
    for (auto first = profiles.begin(); first != profiles.end();) {
        const std::filesystem::path folder = first->parent_path();
        const auto last = std::find_if(first, profiles.end(),
                                       [&](const std::filesystem::path &profile) { return profile.parent_path() != folder; });
        std::vector<std::size_t> known;
        std::vector<std::filesystem::path> names;
        {
            const std::shared_lock lock(m_mutex);
            for (auto profile = first; profile != last; ++profile) {
                const std::string key = PathToText(*profile);
                if (m_entries.count(key) || m_cached.count(key)) {
                    known.push_back(static_cast<std::size_t>(profile - first));
                    names.push_back(profile->filename());
                }
            }
        }
        const std::vector<std::optional<FileStamp>> seen = fsys::IdentitiesIn(folder, names);
        for (std::size_t i = 0, nextKnown = 0; first + static_cast<std::ptrdiff_t>(i) != last; ++i) {
            if (stopped && stopped())
                return entries;
            const std::filesystem::path &profile = first[static_cast<std::ptrdiff_t>(i)];
            const bool isKnown = nextKnown < known.size() && known[nextKnown] == i;
            entries.push_back(isKnown ? read(profile, seen[nextKnown++]) : read(profile));
        }
        first = last;
    }
    return entries;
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
    for (const std::string &key : keys) {
        if (const auto found = m_entries.find(key); found != m_entries.end()) {
            unindex(key, *found->second);
            m_entries.erase(found);
            m_changed = true;
        }
    }
}

// Keys come folder by folder: each folder's text is made once.
const std::string &ProfileCatalog::folderOf(const std::string &key) const
{
    const std::size_t end = key.rfind(static_cast<char>(std::filesystem::path::preferred_separator));
    if (end == std::string::npos || m_lastPrefix.size() != end + 1 || key.compare(0, end + 1, m_lastPrefix) != 0) {
        m_lastPrefix = key.substr(0, end == std::string::npos ? 0 : end + 1);
        m_lastFolder = PathToText(TextToPath(key).parent_path());
    }
    return m_lastFolder;
}

ProfileCatalog::CopyKey ProfileCatalog::contentKey(const std::string &folder, const CatalogEntry &entry)
{
    return {folder, entry.stamp.size, entry.description.readable,
            entry.description.readable ? entry.description.description : std::string()};
}

ProfileCatalog::CopyKey ProfileCatalog::copyKey(const std::string &key, const CatalogEntry &entry) const
{
    return contentKey(folderOf(key), entry);
}

ProfileCatalog::Entry ProfileCatalog::store(const std::string &key, Entry entry, bool read)
{
    const std::unique_lock lock(m_mutex);
    return storeLocked(key, std::move(entry), read);
}

ProfileCatalog::Entry ProfileCatalog::storeLocked(const std::string &key, Entry entry, bool read)
{
    m_changed = m_changed || read;
    auto &slot = m_entries[key];
    // Another thread read the same version meanwhile.
    if (slot && slot->stamp == entry->stamp && slot->stamp.inode != 0)
        return slot;
    if (slot)
        unindex(key, *slot);
    if (entry->description.readable)
        m_byDescription[TrimSpaces(entry->description.description)].push_back(key);
    if (m_contentIndexed)
        m_byContent[copyKey(key, *entry)].insert(key);
    slot = std::move(entry);
    return slot;
}

void ProfileCatalog::unindex(const std::string &key, const CatalogEntry &entry)
{
    if (entry.description.readable) {
        const auto same = m_byDescription.find(TrimSpaces(entry.description.description));
        if (same != m_byDescription.end()) {
            std::erase(same->second, key);
            if (same->second.empty())
                m_byDescription.erase(same);
        }
    }
    if (!m_contentIndexed)
        return;
    if (const auto same = m_byContent.find(copyKey(key, entry)); same != m_byContent.end()) {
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
    std::vector<std::string> others;
    {
        const std::shared_lock lock(m_mutex);
        const auto found = m_byDescription.find(trimmed);
        if (found == m_byDescription.end())
            return std::nullopt;
        others = found->second;
    }
    // First read, first named: the folders programs read come before the
    // one shown.
    const std::string self = PathToText(profile);
    std::error_code ignored;
    for (const std::string &other : others) {
        const std::filesystem::path path = TextToPath(other);
        if (other != self && path != copy && !std::filesystem::equivalent(path, profile, ignored))
            return Collision{path};
    }
    return std::nullopt;
}

void ProfileCatalog::indexContent() const
{
    if (m_contentIndexed.load(std::memory_order_acquire))
        return;
    const std::unique_lock lock(m_mutex);
    if (m_contentIndexed)
        return;
    for (const auto &[key, entry] : m_entries)
        if (entry)
            m_byContent[copyKey(key, *entry)].insert(key);
    m_contentIndexed.store(true, std::memory_order_release);
}

std::optional<std::filesystem::path> ProfileCatalog::copyIn(const std::filesystem::path &profile,
                                                            const std::filesystem::path &folder,
                                                            const Entry &asRead) const
{
    indexContent();
    try {
        const std::string in = PathToText((folder / "").parent_path());
        std::vector<std::string> candidates;
        // The same bytes have the same description: where the profile is
        // known as it is, only those of its description could be a copy,
        // and where there are none, the profile need not be opened.
        const Entry known = asRead ? asRead : knownAt(PathToText(profile));
        if (known && known->stamp.inode != 0 && (asRead || fsys::IdentityOf(profile) == known->stamp)) {
            const std::shared_lock lock(m_mutex);
            const auto same = m_byContent.find(contentKey(in, *known));
            if (same == m_byContent.end())
                return std::nullopt;
            candidates.assign(same->second.begin(), same->second.end());
        }
        const fsys::InputFile wanted(profile);
        if (!known || wanted.identity() != known->stamp) {
            candidates.clear();
            const std::shared_lock lock(m_mutex);
            const auto from = m_byContent.lower_bound({in, wanted.length(), false, ""});
            const auto to = m_byContent.lower_bound({in, wanted.length() + 1, false, ""});
            for (auto same = from; same != to; ++same)
                candidates.insert(candidates.end(), same->second.begin(), same->second.end());
            std::sort(candidates.begin(), candidates.end());
        }
        for (const std::string &candidate : candidates) {
            const std::filesystem::path path = TextToPath(candidate);
            try {
                if (fsys::SameBytes(wanted, fsys::InputFile(path)))
                    return path;
            } catch (const UserError &) {
                // one that cannot be read is no copy
            }
        }
    } catch (const UserError &) {
    }
    return std::nullopt;
}
