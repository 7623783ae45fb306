#pragma once

#include "fs/FileSystem.h"

#include <filesystem>
#include <functional>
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
    // Nothing is written when every description tag reads as the text
    // already and no tag would be added.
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
// Lays the tag data out afresh (aligned, zero padding, the declared size
// and the profile ID made true) and changes no tag's bytes: a repair.
void RelayOutProfile(const std::filesystem::path &fileName);

// The same for the file `name` of a folder held since before a rename.
DescriptionWrite RewriteProfileDescription(const fsys::HeldFolder &folder, const std::string &name,
                                           const std::string &description, fsys::FolderSyncs *batch = nullptr,
                                           RewriteMode mode = RewriteMode::Always);
