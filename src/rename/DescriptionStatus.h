#pragma once
// Whether a profile's embedded description still matches its file name,
// as every program reads it.

#include "text/Translatable.h"

#include "fs/FileSystem.h"
#include "profile/ProfileDescription.h"
#include "text/SparseText.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// The places where programs show other names, held once for every
// profile that has the same: thousands of copies of one profile, each
// with dozens of translated records, hold one list (OtherNamesPool).
class OtherNames {
public:
    OtherNames() = default;
    OtherNames(std::vector<ShownName> names);
    std::vector<ShownName>::const_iterator begin() const { return list().begin(); }
    std::vector<ShownName>::const_iterator end() const { return list().end(); }
    bool empty() const { return list().empty(); }
    std::size_t size() const { return list().size(); }
    const std::vector<ShownName> &list() const;
    bool operator==(const OtherNames &other) const { return list() == other.list(); }

private:
    friend class OtherNamesPool;
    explicit OtherNames(std::shared_ptr<const std::vector<ShownName>> names) : m_names(std::move(names)) {}
    std::shared_ptr<const std::vector<ShownName>> m_names; // null when there are none
};

// The lists given out, by their content; safe from many threads.
class OtherNamesPool {
public:
    // The list given out before with the same names, where there is one.
    OtherNames share(OtherNames names);

private:
    struct Hash {
        std::size_t operator()(const std::shared_ptr<const std::vector<ShownName>> &names) const;
    };
    struct Same {
        bool operator()(const std::shared_ptr<const std::vector<ShownName>> &a,
                        const std::shared_ptr<const std::vector<ShownName>> &b) const
        {
            return *a == *b;
        }
    };
    std::mutex m_mutex;
    std::unordered_set<std::shared_ptr<const std::vector<ShownName>>, Hash, Same> m_lists;
};

// The flags after the texts: a catalogue holds one for each of thousands
// of profiles, and they pack together there.
struct DescriptionStatus {
    std::string description; // when readable
    SparseText reason;       // when not readable
    // Where programs show another name than the file's and than the
    // description, and what.
    OtherNames elsewhere;
    bool readable = false;
    bool matchesFileName = false;
    // A v2 text description, whose ASCII part holds only the 7-bit form
    // of a name beyond ASCII.
    bool sevenBitPart = false;
};

inline constexpr const char *DescriptionDiffers = TRANSLATABLE("messages", "the description differs from the file name");
inline constexpr const char *AsciiPartShows = TRANSLATABLE("messages", "programs that read only the ASCII part show: %1");
inline constexpr const char *ReadersShow = TRANSLATABLE("messages", "%1 show: %2");
inline constexpr const char *ReadersShowRecord = TRANSLATABLE("messages", "%1 show in %2: %3");
inline constexpr const char *ReadersShowNothing = TRANSLATABLE("messages", "%1 show no name: the tag cannot be read");

// Lets go of the places in `status.elsewhere` that show its description.
void KeepOnlyOtherNames(DescriptionStatus &status);

// What `shown` says, in a sentence for the user.
std::string ShownNameNote(const ShownName &shown);

DescriptionStatus ReadDescriptionStatus(const std::filesystem::path &path);
// The same for `file`, opened from `path`.
DescriptionStatus ReadDescriptionStatus(const fsys::InputFile &file, const std::filesystem::path &path);
