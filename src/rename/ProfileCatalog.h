#pragma once
// What is known of the profiles in view (the folders programs read, the
// folder shown, the files named): each one's description and header,
// read once and again only when the file has changed, and the keyed
// indexes that say which profiles programs would confuse and where a
// profile is installed already. Linear in the number of profiles; safe
// to fill from many threads while others ask.

#include "fs/FileSystem.h"
#include "fs/WorkPool.h"
#include "profile/ProfileFacts.h"
#include "rename/DescriptionCollisions.h"
#include "rename/DescriptionStatus.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <span>
#include <unordered_set>
#include <vector>

// A file as last read: when it changes, so does this.
using FileStamp = fsys::FileIdentity;

struct CatalogEntry {
    FileStamp stamp;
    DescriptionStatus description;
    // Nothing when the header cannot be read, or was not; held apart, as
    // most catalogues read none.
    std::shared_ptr<const HeaderFacts> header;
};

class ProfileCatalog {
public:
    using Entry = std::shared_ptr<const CatalogEntry>;

    // Headers are read too where something shows them (the window). Many
    // profiles are read, and the cache parsed, on `workers` beside the
    // caller.
    enum class Headers { Skipped, Read };
    explicit ProfileCatalog(Headers headers = Headers::Skipped, fsys::WorkPool &workers = fsys::ProgramWorkers())
        : m_headers(headers), m_workers(workers)
    {
    }

    // The profile's entry, read now when it is not known or the file has
    // changed since; nothing when the file is gone (and then forgotten).
    Entry read(const std::filesystem::path &profile);
    // A profile opened already by the caller, who reads more of it.
    struct OpenProfile {
        std::filesystem::path path;
        const fsys::InputFile &file;
    };
    // Room for `total` profiles in all, made at once: growing by doubling
    // would stop every reader, now and then, for a rehash of all that is
    // known.
    void reserve(std::size_t total);
    // The entries of many, read as read() does, at one lock to look them
    // up and one to store them: threads reading side by side would
    // otherwise take turns at the lock for each file.
    std::vector<Entry> read(std::span<const OpenProfile> profiles);
    // Profiles by folder: the folder's path as text, with its separator,
    // and the names in it, a JoinedNames' text. Thousands of one folder
    // hold its text once.
    struct FolderNames {
        std::string_view folder;
        std::string_view names;
    };
    // Those of many, in order, each as read() gives it, thousands read on
    // several threads; ends early, between two profiles, once `stopped`
    // (asked on the calling thread) says so.
    std::vector<Entry> readAll(std::span<const FolderNames> folders, const std::function<bool()> &stopped = {});
    std::vector<Entry> readAll(std::span<const std::filesystem::path> profiles,
                               const std::function<bool()> &stopped = {});
    // The entry as known, without reading.
    Entry known(const std::filesystem::path &profile) const;
    // Reads every profile in `folders` and their subfolders, one level
    // deep (ProfilesIn); ends early, between two profiles, once `stopped`
    // says so. Gives the profiles found.
    std::vector<std::filesystem::path> readFolders(const std::vector<std::filesystem::path> &folders, const std::function<bool()> &stopped = {},
                     std::vector<FolderProblem> *problems = nullptr);
    void forget(const std::filesystem::path &profile);
    // Many at one lock: readers on other threads wait once, not each time.
    void forget(std::span<const std::filesystem::path> profiles);

    // What an earlier run read, from its cache in `folder`: each entry
    // stands while its file's identity (device, inode, size, time) is the
    // same. A damaged or foreign cache is ignored, and made anew by the
    // next save. False when none was taken. Where `wanted` is given, only
    // the entries of the folders it takes are held (each folder asked
    // once, on the threads that parse, by its text with its separator): a
    // run that reads a few folders holds nothing of what an earlier one
    // read elsewhere.
    bool loadCache(const std::filesystem::path &folder, const std::function<bool(std::string_view)> &wanted = {});
    // Keeps what this run has read (not what it only loaded) in `folder`,
    // made for the user alone, replacing the cache whole; concurrent runs
    // each leave a whole one. Best effort: false when it could not.
    bool saveCache(const std::filesystem::path &folder) const;

    // Why `profile` with `description` would be confused: it is empty, or
    // another profile known here has the same (compared after trimming
    // spaces); nothing when it stands out. `copy`, the profile's own
    // installed copy, is no other profile.
    std::optional<Collision> collision(const std::filesystem::path &profile, const std::string &description,
                                       const std::optional<std::filesystem::path> &copy = std::nullopt) const;
    // Where the same bytes as `profile` lie in `folder` (directly in it),
    // under any name, among the profiles known. `asRead`: the profile's
    // entry as read just now, which spares a look at the file.
    std::optional<std::filesystem::path> copyIn(const std::filesystem::path &profile,
                                                const std::filesystem::path &folder,
                                                const Entry &asRead = nullptr) const;
    // The same, as the folder is now rather than as it was read: for the
    // look before a copy is made.
    static std::optional<std::filesystem::path> copyOnDisk(const fsys::InputFile &profile,
                                                           const std::filesystem::path &folder);

private:
    // An entry as kept here, with its path in two parts: its folder's
    // text, held once for all of that folder, and its name.
    struct Stored : CatalogEntry {
        Stored(CatalogEntry entry, const std::string &folder, std::string name)
            : CatalogEntry(std::move(entry)), folder(&folder), name(std::move(name))
        {
        }
        const std::string *folder; // with its separator
        std::string name;
        std::string path() const { return *folder + name; }
        // Those of the same description in a ring, in the order stored:
        // the last's next is the first. Changed under the lock held whole.
        mutable const Stored *nextSame = nullptr;
    };
    using StoredEntry = std::shared_ptr<const Stored>;
    // A path in the two parts it is kept in; any cut of its text will do.
    struct PathParts {
        std::string_view folder, name;
    };
    // A path to be read: its folder as held here, its name where the
    // caller keeps it.
    struct Named {
        const std::string *folder;
        std::string_view name;
        PathParts parts() const { return {*folder, name}; }
        std::string text() const { return *folder + std::string(name); }
    };
    // The entries by path: looked up by their text or its parts, and
    // replaced in place by another of the same path. The hash is not kept
    // beside each, as it would be for a slower one.
    struct Slot {
        mutable StoredEntry entry;
    };
    struct ByPath {
        using is_transparent = void;
        std::size_t operator()(const Slot &slot) const noexcept { return (*this)(partsOf(*slot.entry)); }
        std::size_t operator()(const PathParts &parts) const noexcept;
        std::size_t operator()(std::string_view text) const noexcept { return (*this)(PathParts{{}, text}); }
        template <class A, class B>
        bool operator()(const A &a, const B &b) const noexcept
        {
            return same(partsOf(a), partsOf(b));
        }
        static PathParts partsOf(const Slot &slot) { return partsOf(*slot.entry); }
        static PathParts partsOf(const Stored &stored) { return {*stored.folder, stored.name}; }
        static PathParts partsOf(const PathParts &parts) { return parts; }
        static PathParts partsOf(std::string_view text) { return {{}, text}; }
        static bool same(const PathParts &a, const PathParts &b) noexcept;
    };
    using Entries = std::unordered_set<Slot, ByPath, ByPath>;
    // The last stored of each description (trimmed), looked up by its text.
    struct ByDescription {
        using is_transparent = void;
        std::size_t operator()(const Stored *stored) const noexcept { return (*this)(keyOf(stored)); }
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
        template <class A, class B>
        bool operator()(const A &a, const B &b) const noexcept
        {
            return keyOf(a) == keyOf(b);
        }
        static std::string_view keyOf(const Stored *stored);
        static std::string_view keyOf(std::string_view text) { return text; }
    };

    // What reading a profile comes to, decided outside the lock from what
    // was known of it: kept as it is, stored (read now or as an earlier
    // run read it), or forgotten, the file gone.
    enum class Then : std::uint8_t { Keep, Store, StoreRead, Forget };
    struct Reading {
        StoredEntry entry;
        Then then;
    };
    // The folder's text, held once while the catalogue is.
    const std::string &folderText(std::string_view folder) const;
    Named namedByText(std::string_view text) const;
    // `seen`, when given, stands for the look at the file; `opened`, the
    // file opened already.
    Reading readingOf(const std::filesystem::path &profile, const Named &named, const StoredEntry &current,
                      const StoredEntry &cached, const std::optional<FileStamp> *seen,
                      const fsys::InputFile *opened) const;
    StoredEntry settleLocked(const PathParts &key, Reading reading);
    // `each` of 0 to count, a slice of them at each hold of the lock.
    void inSlices(std::size_t count, const std::function<void(std::size_t)> &each);
    // Gives the entry now stored: `entry`, or an equal one another
    // thread stored first. `read`: from the file, not from the cache.
    StoredEntry storeLocked(StoredEntry entry, bool read);
    StoredEntry knownAt(const PathParts &key) const;
    StoredEntry entryOf(const fsys::InputFile &file, const std::filesystem::path &profile, const Named &named) const;
    // The entry known, else one of the cache, taken out of it to be
    // checked: at one lock.
    std::pair<StoredEntry, StoredEntry> lookUp(const PathParts &key);
    std::pair<StoredEntry, StoredEntry> takeLocked(const PathParts &key);
    void reserveLocked(std::size_t total);
    void forgetLocked(const PathParts &key);
    std::string cacheName() const;
    void index(const Stored &stored);
    void unindex(const Stored &stored);

    const Headers m_headers;
    mutable OtherNamesPool m_otherNames; // each list of other names once
    fsys::WorkPool &m_workers;
    // Looked up by a view of the text, with nothing made to ask.
    struct ByText {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };
    mutable std::mutex m_foldersMutex;
    mutable std::unordered_set<std::string, ByText, std::equal_to<>> m_folders;
    mutable std::shared_mutex m_mutex;
    Entries m_entries;
    // Loaded from an earlier run's cache, not yet checked: no index has
    // them, nothing is said of them until they are read.
    Entries m_cached;
    // Something was read or forgotten since the cache was loaded from
    // m_loadedFrom: a save there would write another cache than its own.
    bool m_changed = false;
    std::filesystem::path m_loadedFrom;
    // Each ring of the same description by its last: a collision is
    // found by walking it in place from the first.
    std::unordered_set<const Stored *, ByDescription, ByDescription> m_byDescription;
    // By folder, size and description, each set in path order: a copy is
    // looked for among the few of one folder that could be one.
    // Made when a copy is first looked for: a list never needs it.
    using CopyKey = std::tuple<std::string, std::uintmax_t, bool, std::string>;
    mutable std::map<CopyKey, std::set<std::string>> m_byContent;
    mutable std::atomic<bool> m_contentIndexed = false;
    void indexContent() const;
    // What a copy of `entry` in `folder` would be indexed by.
    static CopyKey contentKey(const std::string &folder, const CatalogEntry &entry);
    // The key of a stored entry, under the lock, held whole.
    CopyKey copyKey(const Stored &stored) const;
    mutable const std::string *m_lastFolderOf = nullptr; // copyKey's last folder
    mutable std::string m_lastFolder;
};
