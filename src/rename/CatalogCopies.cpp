// Where a profile is installed already: the same bytes in a folder,
// looked for among the few of the catalogue that could be them.

#include "rename/ProfileCatalog.h"

#include "fs/FileSystem.h"
#include "fs/PathText.h"
#include "text/UserError.h"

#include <algorithm>
#include <mutex>

namespace {

// The first of `candidates` (paths as text) that holds the bytes of
// `wanted`.
std::optional<std::filesystem::path> firstCopyAmong(const fsys::InputFile &wanted,
                                                    const std::vector<std::string> &candidates)
{
    for (const std::string &candidate : candidates) {
        try {
            const std::filesystem::path path = TextToPath(candidate);
            if (fsys::SameBytes(wanted, fsys::InputFile(path)))
                return path;
        } catch (const UserError &) {
            // one that cannot be read is no copy
        }
    }
    return std::nullopt;
}

} // namespace

ProfileCatalog::CopyKey ProfileCatalog::contentKey(const std::string &folder, const CatalogEntry &entry)
{
    return {folder, entry.stamp.size, entry.description.readable,
            entry.description.readable ? entry.description.description : std::string()};
}

void ProfileCatalog::indexContent() const
{
    if (m_contentIndexed.load(std::memory_order_acquire))
        return;
    const std::unique_lock lock(m_mutex);
    if (m_contentIndexed)
        return;
    for (const Slot &slot : m_entries)
        m_byContent[copyKey(*slot.entry)].insert(slot.entry->path());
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
        const std::string self = PathToText(profile);
        const Entry known = asRead ? asRead : knownAt({{}, self});
        if (known && known->stamp.inode != 0 && (asRead || fsys::IdentityOf(profile) == known->stamp)) {
            const std::shared_lock lock(m_mutex);
            const auto same = m_byContent.find(contentKey(in, *known));
            if (same == m_byContent.end())
                return std::nullopt;
            // A profile in that folder is its own copy: no need to compare
            // it with itself byte for byte.
            if (same->second.count(self))
                return profile;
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
        return firstCopyAmong(wanted, candidates);
    } catch (const UserError &) {
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> ProfileCatalog::copyOnDisk(const fsys::InputFile &profile,
                                                                const std::filesystem::path &folder)
{
    // Only those of the same length are read.
    std::vector<std::string> candidates;
    for (const fsys::ListedFile &file : fsys::ListFolder(folder, [](const auto &) { return true; }).files)
        if (file.identity && file.identity->size == profile.length())
            candidates.push_back(PathToText(folder / file.name));
    std::sort(candidates.begin(), candidates.end());
    return firstCopyAmong(profile, candidates);
}
