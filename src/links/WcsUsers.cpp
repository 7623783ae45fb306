/*
 * Carries a profile's associations with displays and printers over a change of its file name. Wcs
 * takes a snapshot of each association in Find and hands it to a WcsUses, which undoes the
 * associations in Release and makes them again for the new name in Restore. The order matters:
 * Find and Release come while the file has its old name, Restore once it has the new one. Both
 * classes share one WcsCalls and reach Windows only through it; Describe reads the same
 * associations without changing them.
 */
#include "links/WcsUsers.h"
#include "links/DeviceWords.h"

#include "fs/PathText.h"
#include "text/StringHelpers.h"
#include "text/Translatable.h"

#include <algorithm>

namespace {

constexpr const char *LostText =
    TRANSLATABLE("messages", "%1 no longer uses this profile: associate it again in Colour Management");

// One device's association with the profile, as it was before.
struct Association {
    WcsScope scope;
    WcsDevice device;
    std::vector<std::string> profiles; // the device's, in their order
    std::size_t position = 0;          // the profile's among them
    std::optional<std::string> defaultProfile;
    // `position` has to be an index into `profiles`, which associationsOf ensures by recording
    // only devices whose list has the profile.
    bool isDefault() const { return defaultProfile && sameName(*defaultProfile, profiles[position]); }

    // Windows' file names differ in case only as spelt.
    static bool sameName(const std::string &a, const std::string &b) { return LowerStr(a) == LowerStr(b); }
};

std::string deviceWords(const Association &use)
{
    return DeviceWords(use.device.kind, use.device.title);
}

class WcsUses : public ProfileUses {
public:
    WcsUses(std::shared_ptr<WcsCalls> calls, std::vector<Association> associations)
        : m_calls(std::move(calls)), m_associations(std::move(associations))
    {
    }

    // Let go of while the file is there under its old name.
    void Release() override
    {
        // The name is taken from the snapshot, in the spelling Windows listed it with, which may
        // differ in case from the file's.
        for (const Association &use : m_associations)
            m_calls->Disassociate(use.scope, use.profiles[use.position], use.device.name);
    }

    std::vector<std::string> Restore(const std::filesystem::path &path) override
    {
        // Only the file name is used, since the calls know profiles by name within the colour
        // directory.
        const std::string name = PathToText(path.filename());
        std::vector<std::string> lost;
        // A device that fails does not stop the others; each one adds its own line to what is
        // returned.
        for (const Association &use : m_associations)
            if (!restore(use, name))
                lost.push_back(Formatted(Translated(LostText), {deviceWords(use)}));
        return lost;
    }

private:
    // The new name where the old one stood: Windows puts each profile
    // associated last, so those that stood after it are associated again
    // after it, in their order; then the default as it was.
    bool restore(const Association &use, const std::string &name)
    {
        // Where this fails nothing behind it is moved, as there is no new name to put in front,
        // but the default is still set below.
        bool kept = m_calls->Associate(use.scope, name, use.device.name);
        const std::vector<std::string> now = m_calls->Associated(use.scope, use.device.name);
        // With a, old, b, c the position is 1. Release leaves a, b, c and the new name comes in
        // last: a, b, c, new. Taking b and then c out and adding them again gives a, new, b, c.
        for (std::size_t i = use.position + 1; kept && i < use.profiles.size(); ++i) {
            const std::string &after = use.profiles[i];
            // The list was read after the release, so a profile that someone removed in between is
            // not brought back by this.
            if (std::none_of(now.begin(), now.end(), [&](const std::string &p) { return Association::sameName(p, after); }))
                continue; // gone meanwhile
            m_calls->Disassociate(use.scope, after, use.device.name);
            kept &= m_calls->Associate(use.scope, after, use.device.name);
        }
        // Comes last, because the default may be one of the profiles just taken out and added
        // again. If it was the renamed profile, the new name takes its place; otherwise the
        // earlier default is named again. Where there was none, nothing is set.
        if (use.defaultProfile)
            kept &= m_calls->SetDefault(use.scope, use.device.name, use.isDefault() ? name : *use.defaultProfile);
        return kept;
    }

    std::shared_ptr<WcsCalls> m_calls;
    std::vector<Association> m_associations;
};

class Wcs : public ProfileUsers {
public:
    Wcs(std::shared_ptr<WcsCalls> calls, std::filesystem::path colourDirectory)
        : m_calls(std::move(calls)), m_colourDirectory(std::move(colourDirectory))
    {
    }

    // A null result means that no device uses the profile. The lists are read now, so what Restore
    // rebuilds is the state at this moment.
    std::unique_ptr<ProfileUses> Find(const std::filesystem::path &profile) override
    {
        std::vector<Association> associations = associationsOf(profile);
        if (associations.empty())
            return nullptr;
        return std::make_unique<WcsUses>(m_calls, std::move(associations));
    }

    std::vector<std::string> Describe(const std::filesystem::path &profile) override
    {
        std::vector<std::string> lines;
        // Asks Windows afresh and keeps nothing. A device that holds the profile in both scopes
        // gets two lines.
        for (const Association &use : associationsOf(profile)) {
            lines.push_back(HeldAs(deviceWords(use), use.isDefault(), use.scope == WcsScope::SystemWide));
        }
        return lines;
    }

private:
    // Windows associates only the profiles of its colour directory.
    std::vector<Association> associationsOf(const std::filesystem::path &profile)
    {
        std::error_code error;
        // A bare file name has no parent, so the current directory stands in for it. The
        // directories themselves are compared, not their spelling; an error, as when one does not
        // exist, counts as different and leaves the result empty.
        if (!std::filesystem::equivalent(profile.parent_path().empty() ? "." : profile.parent_path(),
                                         m_colourDirectory, error))
            return {};
        const std::string name = PathToText(profile.filename());
        std::vector<Association> found;
        for (const WcsDevice &device : m_calls->Devices()) {
            // The two scopes have separate lists and defaults, so a device may be found twice and
            // each find is restored on its own.
            for (const WcsScope scope : {WcsScope::CurrentUser, WcsScope::SystemWide}) {
                std::vector<std::string> profiles = m_calls->Associated(scope, device.name);
                const auto at = std::find_if(profiles.begin(), profiles.end(),
                                             [&](const std::string &p) { return Association::sameName(p, name); });
                if (at == profiles.end())
                    continue;
                // Worked out before the list is moved into the association on the next line, while
                // the iterator still belongs to it.
                const auto position = static_cast<std::size_t>(at - profiles.begin());
                found.push_back({scope, device, std::move(profiles), position, m_calls->Default(scope, device.name)});
            }
        }
        return found;
    }

    std::shared_ptr<WcsCalls> m_calls;
    std::filesystem::path m_colourDirectory;
};

} // namespace

std::unique_ptr<ProfileUsers> WcsUsers(std::shared_ptr<WcsCalls> calls, std::filesystem::path colourDirectory)
{
    // `calls` must not be null: it is used unchecked as soon as the profile turns out to be in the
    // colour directory.
    return std::make_unique<Wcs>(std::move(calls), std::move(colourDirectory));
}

#ifndef _WIN32
std::shared_ptr<WcsCalls> WcsCallsHere()
{
    return nullptr;
}
#endif
