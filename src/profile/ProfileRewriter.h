#pragma once

#include "fs/FileSystem.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>
#include <string>

// What a rewrite did with the description.
enum class DescriptionWrite {
    Written,
    NoDescriptionTag, // the profile has none; only the layout was renewed
    UnknownType,      // its payload is of a type that is left untouched
    AlreadyInStep,    // asked to spare it: every description was the text already
};

enum class RewriteMode {
    Always,
    // Nothing is written when no description can be, or when every
    // description tag reads as the text already and no tag would be added.
    UnlessInStep,
};

// What RewriteProfileDescription would do, found by the same reading and
// layout without writing anything; throws what it would throw.
DescriptionWrite PlanProfileRewrite(const std::filesystem::path &fileName, const std::string &description);

// Writes `description` (UTF-8) into every description tag of the profile
// at `fileName` and lays the tag data out afresh. Other tags travel through
// byte for byte, streamed in constant memory. The file is replaced
// atomically: on any failure it stays as it was. Failures throw UserError
// (ProfileError, fsys::FileIoError). In a `batch`, the folder is synced
// when the batch says so. `beforeReplacing`, when given, is called once
// the new file is whole, just before it takes the old one's place.
DescriptionWrite RewriteProfileDescription(const std::filesystem::path &fileName, const std::string &description,
                                           fsys::FolderSyncs *batch = nullptr, RewriteMode mode = RewriteMode::Always,
                                           const std::function<void()> &beforeReplacing = {});
// A tag's new data, by its place in the table.
struct TagData {
    std::size_t index;
    std::vector<std::uint8_t> data;
};

// A repair: lays the tag data of `file` (opened for replacing) out afresh
// (aligned, zero padding, the declared size and the profile ID made true)
// with `replaced` in place of those tags' data, every other tag byte for
// byte. Written over the file itself, or with `besideName` as a new file
// in its folder, never replacing one: 0, or the system's error number for
// that name, and then nothing is left.
int RelayOutProfile(const fsys::InputFile &file, std::vector<TagData> replaced = {},
                    const std::optional<std::string> &besideName = std::nullopt, fsys::FolderSyncs *batch = nullptr);

// The same for the file `name` of a folder held since before a rename.
DescriptionWrite RewriteProfileDescription(const fsys::HeldFolder &folder, const std::string &name,
                                           const std::string &description, fsys::FolderSyncs *batch = nullptr,
                                           RewriteMode mode = RewriteMode::Always);
