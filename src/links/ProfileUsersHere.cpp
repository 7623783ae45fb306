/*
 * Joins two sources of profile users into one that answers for both, and picks the pair for this
 * platform: the colour system's users first, the programs' settings second. A question put to the
 * pair goes to both sides, and the first side's lines come before the second's. Finding a profile
 * gives a joined handle that owns what either side found, so a later release, restore or plan
 * reaches both in that order.
 */
#include "links/ProfileUsersHere.h"

#include "links/ColordUsers.h"
#include "links/ProgramSettings.h"
#include "links/WcsUsers.h"
#include "locations/ProfileLocations.h"

#include <iterator>
#include <vector>

namespace {

template <class Each>
std::vector<std::string> joined(Each &&each, const std::unique_ptr<ProfileUses> &a, const std::unique_ptr<ProfileUses> &b)
{
    std::vector<std::string> all;
    // Either side may be null, since a joined handle is made when just one side found something.
    // The vector `each` returns lives until its loop ends, so its lines can be moved out.
    for (ProfileUses *uses : {a.get(), b.get()})
        if (uses)
            for (std::string &line : each(*uses))
                all.push_back(std::move(line));
    return all;
}

class BothUses : public ProfileUses {
public:
    BothUses(std::unique_ptr<ProfileUses> first, std::unique_ptr<ProfileUses> second)
        : m_first(std::move(first)), m_second(std::move(second))
    {
    }

    void Release() override
    {
        for (ProfileUses *uses : {m_first.get(), m_second.get()})
            if (uses)
                uses->Release();
    }

    std::vector<std::string> Restore(const std::filesystem::path &path) override
    {
        return joined([&](ProfileUses &uses) { return uses.Restore(path); }, m_first, m_second);
    }

    std::vector<std::string> Carried() const override
    {
        return joined([](const ProfileUses &uses) { return uses.Carried(); }, m_first, m_second);
    }

    std::vector<std::string> Planned(const std::filesystem::path &newPath, const std::string &newName) const override
    {
        return joined([&](const ProfileUses &uses) { return uses.Planned(newPath, newName); }, m_first, m_second);
    }

private:
    std::unique_ptr<ProfileUses> m_first, m_second;
};

class Both : public ProfileUsers {
public:
    Both(std::unique_ptr<ProfileUsers> first, std::unique_ptr<ProfileUsers> second)
        : m_first(std::move(first)), m_second(std::move(second))
    {
    }

    std::unique_ptr<ProfileUses> Find(const std::filesystem::path &profile) override
    {
        // The second side is asked even when the first finds nothing; null comes back only when
        // neither side has a use to carry along.
        std::unique_ptr<ProfileUses> first = m_first->Find(profile), second = m_second->Find(profile);
        if (!first && !second)
            return nullptr;
        return std::make_unique<BothUses>(std::move(first), std::move(second));
    }

    std::vector<std::string> Describe(const std::filesystem::path &profile) override
    {
        std::vector<std::string> lines = m_first->Describe(profile);
        for (std::string &line : m_second->Describe(profile))
            lines.push_back(std::move(line));
        return lines;
    }

    using ProfileUsers::NamedBy;
    std::vector<std::vector<std::string>> NamedBy(std::span<const std::filesystem::path> profiles) override
    {
        // The answers are matched by position: entry i of either side speaks of profiles[i]. The
        // loop stops at the shorter one, so with three entries against two the third keeps the
        // first side's lines alone.
        std::vector<std::vector<std::string>> lines = m_first->NamedBy(profiles), more = m_second->NamedBy(profiles);
        for (std::size_t i = 0; i < lines.size() && i < more.size(); ++i)
            std::move(more[i].begin(), more[i].end(), std::back_inserter(lines[i]));
        return lines;
    }

private:
    // Neither may be null: unlike the two in BothUses, they are called without a check.
    std::unique_ptr<ProfileUsers> m_first, m_second;
};

} // namespace

std::unique_ptr<ProfileUsers> BothUsers(std::unique_ptr<ProfileUsers> first, std::unique_ptr<ProfileUsers> second)
{
    return std::make_unique<Both>(std::move(first), std::move(second));
}

std::unique_ptr<ProfileUsers> ProfileUsersHere()
{
    // Windows' colour system takes colord's place where there is one.
    if (std::shared_ptr<WcsCalls> calls = WcsCallsHere())
        return BothUsers(WcsUsers(std::move(calls), ProfileLocationsHere().forEveryone),
                         ProgramSettingsUsers(SettingsWorldHere()));
    return BothUsers(ColordWhenAsked(), ProgramSettingsUsers(SettingsWorldHere()));
}
