// Windows' device associations across a rename, against a stand-in for
// Windows Color System's calls (Wine only stubs them): it keeps each
// device's profiles in order per scope, puts a profile associated last,
// associates only a profile its colour directory holds, and lets go of
// a default that is disassociated.

#include "links/WcsUsers.h"
#include "rename/RenameRequest.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"

#include "fs/PathText.h"
#include "text/StringHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

// What one device has in one scope.
struct Held {
    // The order is part of the comparison, so a renamed profile that ends up last instead of in
    // its old place fails a case.
    std::vector<std::string> profiles;
    // Empty means that the device has no default in this scope, which the rename must keep as
    // well.
    std::optional<std::string> defaultProfile;
    // Lets whole tables be compared. It is exact about letter case, unlike the lookups in FakeWcs,
    // so the expected tables also fix the spelling of the new name.
    bool operator==(const Held &) const = default;
};

using Table = std::map<std::pair<WcsScope, std::string>, Held>;

class FakeWcs : public WcsCalls {
public:
    // The last argument names devices that turn down every association, whatever the scope.
    FakeWcs(std::filesystem::path colourDirectory, Table table, std::set<std::string> refusing = {})
        : m_directory(std::move(colourDirectory)), m_table(std::move(table)), m_refusing(std::move(refusing))
    {
    }

    std::vector<WcsDevice> Devices() override
    {
        // Table keys are pairs of scope and device, so a device held in both scopes would come up
        // twice; the set lists it once, sorted by name.
        std::set<std::string> names;
        for (const auto &[key, held] : m_table)
            names.insert(key.second);
        std::vector<WcsDevice> devices;
        // The second and third fields appear in the messages the tests expect, as in "display
        // Monitor D2".
        for (const std::string &name : names)
            devices.push_back({name, "display", "Monitor " + name});
        return devices;
    }

    std::vector<std::string> Associated(WcsScope scope, const std::string &device) override
    {
        // Asking about a pair not in the table adds an empty entry for it. table() leaves such
        // entries out, so a lookup does not show up as a change.
        return m_table[{scope, device}].profiles;
    }

    std::optional<std::string> Default(WcsScope scope, const std::string &device) override
    {
        return m_table[{scope, device}].defaultProfile;
    }

    bool Associate(WcsScope scope, const std::string &profile, const std::string &device) override
    {
        // The file is looked for on disk at the time of the call, so a new name can be associated
        // only once the renamed profile is in the directory under it.
        if (m_refusing.count(device) || !std::filesystem::exists(m_directory / TextToPath(profile)))
            return false;
        Held &held = m_table[{scope, device}];
        // A profile already held keeps its place and the call still succeeds, so associating it
        // again does not move it to the end; it has to be taken off first.
        if (find(held, profile) == held.profiles.end())
            held.profiles.push_back(profile);
        return true;
    }

    bool Disassociate(WcsScope scope, const std::string &profile, const std::string &device) override
    {
        Held &held = m_table[{scope, device}];
        const auto at = find(held, profile);
        if (at == held.profiles.end())
            return false;
        held.profiles.erase(at);
        // Taking off any default clears it, also that of a profile moved only to restore the
        // order. With X.icc and c.icc held and c.icc the default, putting c.icc back behind Y.icc
        // loses the default, which then has to be set again.
        if (held.defaultProfile && LowerStr(*held.defaultProfile) == LowerStr(profile))
            held.defaultProfile.reset();
        return true;
    }

    bool SetDefault(WcsScope scope, const std::string &device, const std::string &profile) override
    {
        Held &held = m_table[{scope, device}];
        // Only a held profile can become the default, so SetDefault has to come after Associate.
        if (find(held, profile) == held.profiles.end())
            return false;
        held.defaultProfile = profile;
        return true;
    }

    // What is held, devices with nothing left out.
    Table table() const
    {
        // A device that lost its last profile counts as absent here, which is why D2 does not
        // appear in the expected table of the refusing case.
        Table kept;
        for (const auto &[key, held] : m_table)
            if (!held.profiles.empty() || held.defaultProfile)
                kept.insert({key, held});
        return kept;
    }

private:
    // Compares without regard to letter case, so x.ICC is found as X.icc. Takes a non-const Held
    // because Disassociate erases through the iterator; end() means not held.
    static std::vector<std::string>::iterator find(Held &held, const std::string &profile)
    {
        return std::find_if(held.profiles.begin(), held.profiles.end(),
                            [&](const std::string &p) { return LowerStr(p) == LowerStr(profile); });
    }

    std::filesystem::path m_directory;
    Table m_table;
    // Checked in Associate alone: such a device still lets its old profile go, so it can end up
    // with none.
    std::set<std::string> m_refusing;
};

constexpr WcsScope User = WcsScope::CurrentUser, All = WcsScope::SystemWide;

// The device table before and after one rename. The last two fields have defaults, so cases in
// which nothing is refused leave them out.
struct AssociationCase {
    const char *name;
    Table before;
    Table after; // X.icc renamed to Y
    std::set<std::string> refusing = {};
    // The exact messages expected in the result's lostUses, in order.
    std::vector<std::string> lost = {};
};

// gtest prints a parameter through this when a case fails; the test names themselves carry only a
// number.
std::ostream &operator<<(std::ostream &out, const AssociationCase &c)
{
    return out << c.name;
}

std::vector<AssociationCase> associationCases()
{
    // The first case shows the difficulty. Associate only appends, so from a, X, b these calls
    // give a, Y, b only if b is taken off and associated again after Y, and clearing X also clears
    // the default, which must be set to Y.
    return {
        {"the default among three, for the user",
         {{{User, "D1"}, {{"a.icc", "X.icc", "b.icc"}, "X.icc"}}},
         {{{User, "D1"}, {{"a.icc", "Y.icc", "b.icc"}, "Y.icc"}}}},
        {"first and not the default, for all users",
         {{{All, "D1"}, {{"X.icc", "c.icc"}, "c.icc"}}},
         {{{All, "D1"}, {{"Y.icc", "c.icc"}, "c.icc"}}}},
        {"last, with no default",
         {{{User, "D1"}, {{"a.icc", "X.icc"}, std::nullopt}}},
         {{{User, "D1"}, {{"a.icc", "Y.icc"}, std::nullopt}}}},
        {"two devices, each in its scope, the other devices' own left alone",
         {{{User, "D1"}, {{"X.icc"}, "X.icc"}},
          {{All, "D2"}, {{"b.icc", "X.icc", "a.icc"}, "b.icc"}},
          {{User, "D3"}, {{"a.icc"}, "a.icc"}}},
         {{{User, "D1"}, {{"Y.icc"}, "Y.icc"}},
          {{All, "D2"}, {{"b.icc", "Y.icc", "a.icc"}, "b.icc"}},
          {{User, "D3"}, {{"a.icc"}, "a.icc"}}}},
        {"named in other letter case",
         {{{User, "D1"}, {{"x.ICC", "a.icc"}, "x.ICC"}}},
         {{{User, "D1"}, {{"Y.icc", "a.icc"}, "Y.icc"}}}},
        {"a device that refuses the new name is named, the others keep it",
         {{{User, "D1"}, {{"X.icc"}, "X.icc"}}, {{User, "D2"}, {{"X.icc"}, std::nullopt}}},
         {{{User, "D1"}, {{"Y.icc"}, "Y.icc"}}},
         {"D2"},
         {"display Monitor D2 no longer uses this profile: associate it again in Colour Management"}},
    };
}

// Adds nothing but the parameter type that TEST_P needs. The plain TESTs below share the name but
// do not use this class.
class WcsAssociations : public testing::TestWithParam<AssociationCase> {};

TEST_P(WcsAssociations, FollowTheRenameInPlaceWithTheirDefault)
{
    const AssociationCase &c = GetParam();
    TempDir colour;
    for (const char *other : {"a.icc", "b.icc", "c.icc"})
        colour.write(other, SmallProfile(other));
    const std::string profile = colour.write("X.icc", SmallProfile("X"));
    // Shared, so that the test can still read the table after the object under test has worked
    // through the same calls.
    auto calls = std::make_shared<FakeWcs>(colour.path(), c.before, c.refusing);
    const std::unique_ptr<ProfileUsers> users = WcsUsers(calls, colour.path());

    const RenameResult result = RenameProfile(profile, "Y", users.get());
    // A device refusing the new name does not make the rename fail: the outcome is still Done, and
    // the loss is told in lostUses.
    ASSERT_EQ(result.outcome, RenameOutcome::Done) << result.message;
    EXPECT_EQ(calls->table(), c.after);
    EXPECT_EQ(result.lostUses, c.lost);
}

// Numbers, because gtest allows no spaces or commas in a test name. They follow the order of the
// list, so a case inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, WcsAssociations, testing::ValuesIn(associationCases()),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// What --info and the window say of a profile's devices; nothing of one
// outside the colour directory, though a profile of its name is
// associated there, and nothing to carry along for it.
TEST(WcsAssociations, AreDescribedOnlyForTheColourDirectory)
{
    TempDir colour, elsewhere;
    colour.write("a.icc", SmallProfile("a"));
    const std::string profile = colour.write("X.icc", SmallProfile("X"));
    const std::string namesake = elsewhere.write("X.icc", SmallProfile("X"));
    // Three devices cover the wording: the user's own default, a profile for all users that is not
    // the default, and one that is both. The user scope is not mentioned in the text.
    auto calls = std::make_shared<FakeWcs>(colour.path(),
                                           Table{{{User, "D1"}, {{"X.icc"}, "X.icc"}},
                                                 {{All, "D2"}, {{"a.icc", "X.icc"}, "a.icc"}},
                                                 {{All, "D3"}, {{"X.icc"}, "X.icc"}}});
    const std::unique_ptr<ProfileUsers> users = WcsUsers(calls, colour.path());
    EXPECT_EQ(users->Describe(profile), (std::vector<std::string>{"display Monitor D1 (default)",
                                                                  "display Monitor D2 (all users)",
                                                                  "display Monitor D3 (all users, default)"}));
    EXPECT_TRUE(users->Describe(namesake).empty());
    // The file name alone would match D1's association; the folder is what rules it out. A null
    // result means there is nothing to carry along.
    EXPECT_EQ(users->Find(namesake), nullptr);
    // Being in the colour directory is not enough either: no device uses b.icc.
    EXPECT_EQ(users->Find(colour.write("b.icc", SmallProfile("b"))), nullptr);
}

// A rename refused (the name is taken) leaves every association as it was.
TEST(WcsAssociations, StayAsTheyWereWhenTheRenameIsRefused)
{
    TempDir colour;
    colour.write("a.icc", SmallProfile("a"));
    // Takes the very name the rename asks for.
    colour.write("Y.icc", SmallProfile("taken"));
    const std::string profile = colour.write("X.icc", SmallProfile("X"));
    const Table before{{{User, "D1"}, {{"X.icc", "a.icc"}, "X.icc"}}};
    auto calls = std::make_shared<FakeWcs>(colour.path(), before);
    const std::unique_ptr<ProfileUsers> users = WcsUsers(calls, colour.path());
    EXPECT_EQ(RenameProfile(profile, "Y", users.get()).outcome, RenameOutcome::Refused);
    EXPECT_EQ(calls->table(), before);
}

} // namespace
