// The catalogue's indexes: entries by path, each folder's text held once,
// and those of one description in a ring through the entries, in the
// order stored.

#include "rename/ProfileCatalog.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "text/StringHelpers.h"

#include <mutex>

namespace {

// FNV-1a: the same for a path's text and for any cut of it in two.
constexpr std::uint64_t FnvBasis = 14695981039346656037ull, FnvPrime = 1099511628211ull;
std::uint64_t fnv(std::uint64_t hash, std::string_view text)
{
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * FnvPrime;
    return hash;
}

} // namespace

std::size_t ProfileCatalog::ByPath::operator()(const PathParts &parts) const noexcept
{
    return static_cast<std::size_t>(fnv(fnv(FnvBasis, parts.folder), parts.name));
}

bool ProfileCatalog::ByPath::same(const PathParts &a, const PathParts &b) noexcept
{
    if (a.folder.size() + a.name.size() != b.folder.size() + b.name.size())
        return false;
    // Compared piece by piece where the cuts differ.
    std::string_view aFirst = a.folder, aSecond = a.name, bFirst = b.folder, bSecond = b.name;
    if (aFirst.size() > bFirst.size()) {
        std::swap(aFirst, bFirst);
        std::swap(aSecond, bSecond);
    }
    const std::size_t cut = aFirst.size();
    return bFirst.substr(0, cut) == aFirst && aSecond.substr(0, bFirst.size() - cut) == bFirst.substr(cut) &&
           aSecond.substr(bFirst.size() - cut) == bSecond;
}

std::string_view ProfileCatalog::ByDescription::keyOf(const Stored *stored)
{
    return TrimSpaces(stored->description.description);
}

const std::string &ProfileCatalog::folderText(std::string_view folder) const
{
    const std::lock_guard lock(m_foldersMutex);
    auto found = m_folders.find(folder);
    if (found == m_folders.end())
        found = m_folders.emplace(folder).first;
    return *found;
}

ProfileCatalog::Named ProfileCatalog::namedByText(std::string_view text) const
{
    const std::size_t cut = FolderPartOfText(text).size();
    return {&folderText(text.substr(0, cut)), text.substr(cut)};
}

void ProfileCatalog::forgetLocked(const PathParts &key)
{
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        unindex(*found->entry);
        m_entries.erase(found);
        m_changed = true;
    }
}

// Stored folder by folder: each folder's text is made once.
ProfileCatalog::CopyKey ProfileCatalog::copyKey(const Stored &stored) const
{
    if (stored.folder != m_lastFolderOf) {
        m_lastFolderOf = stored.folder;
        m_lastFolder = PathToText(TextToPath(*stored.folder).parent_path());
    }
    return contentKey(m_lastFolder, stored);
}

ProfileCatalog::StoredEntry ProfileCatalog::storeLocked(StoredEntry entry, bool read)
{
    m_changed = m_changed || read;
    const auto found = m_entries.find(ByPath::partsOf(*entry));
    if (found == m_entries.end()) {
        const StoredEntry &stored = m_entries.insert(Slot{std::move(entry)}).first->entry;
        index(*stored);
        return stored;
    }
    // Another thread read the same version meanwhile.
    if (found->entry->stamp == entry->stamp && found->entry->stamp.inode != 0)
        return found->entry;
    unindex(*found->entry);
    found->entry = std::move(entry);
    index(*found->entry);
    return found->entry;
}

void ProfileCatalog::index(const Stored &stored)
{
    if (stored.description.readable) {
        const auto last = m_byDescription.find(ByDescription::keyOf(&stored));
        if (last == m_byDescription.end()) {
            stored.nextSame = &stored;
            m_byDescription.insert(&stored);
        } else {
            stored.nextSame = (*last)->nextSame;
            (*last)->nextSame = &stored;
            auto node = m_byDescription.extract(last);
            node.value() = &stored;
            m_byDescription.insert(std::move(node));
        }
    }
    if (m_contentIndexed)
        m_byContent[copyKey(stored)].insert(stored.path());
}

void ProfileCatalog::unindex(const Stored &stored)
{
    const auto last = stored.description.readable ? m_byDescription.find(ByDescription::keyOf(&stored))
                                                  : m_byDescription.end();
    if (last != m_byDescription.end()) {
        // A folder is mostly forgotten in the order it was read: the first
        // is the last's next, and the walk is long only where one changes
        // among many.
        const Stored *before = *last;
        while (before->nextSame != &stored && before->nextSame != *last)
            before = before->nextSame;
        if (before->nextSame == &stored) {
            if (before == &stored) {
                m_byDescription.erase(last);
            } else {
                before->nextSame = stored.nextSame;
                if (*last == &stored) {
                    auto node = m_byDescription.extract(last);
                    node.value() = before;
                    m_byDescription.insert(std::move(node));
                }
            }
        }
        stored.nextSame = nullptr;
    }
    if (!m_contentIndexed)
        return;
    if (const auto same = m_byContent.find(copyKey(stored)); same != m_byContent.end()) {
        same->second.erase(stored.path());
        if (same->second.empty())
            m_byContent.erase(same);
    }
}

std::optional<Collision> ProfileCatalog::collision(const std::filesystem::path &profile, const std::string &description,
                                                   const std::optional<std::filesystem::path> &copy) const
{
    const std::string_view trimmed = TrimSpaces(description);
    if (trimmed.empty())
        return Collision{};
    const std::string self = PathToText(profile);
    // The same file under another name (a link) is no other profile:
    // compared as each was read, not looked at again, so that a name
    // shared by thousands costs no more than one shared by two.
    std::optional<FileStamp> identity;
    if (const StoredEntry known = knownAt({{}, self}); known && known->stamp.inode != 0)
        identity = known->stamp;
    else
        identity = fsys::IdentityOf(profile);
    const auto sameFile = [&](const FileStamp &other) {
        return identity && other.inode != 0 && other.device == identity->device && other.inode == identity->inode;
    };
    const std::string copyText = copy ? PathToText(*copy) : std::string();
    // First read, first named: the folders programs read come before the
    // one shown.
    const std::shared_lock lock(m_mutex);
    const auto found = m_byDescription.find(trimmed);
    if (found == m_byDescription.end())
        return std::nullopt;
    for (const Stored *other = (*found)->nextSame;; other = other->nextSame) {
        const PathParts key = ByPath::partsOf(*other);
        if (!ByPath::same(key, {{}, self}) && !(copy && ByPath::same(key, {{}, copyText})) && !sameFile(other->stamp))
            return Collision{TextToPath(other->path())};
        if (other == *found)
            return std::nullopt;
    }
}
