#include "links/ColordUsers.h"
#include "links/DeviceWords.h"

#include "text/Translatable.h"

#include <mutex>

#ifdef QUILLET_HAVE_SDBUS

#include "links/ColordBus.h"
#include "text/UserError.h"
#include "fs/PathText.h"
#include "profile/ProfileIdentity.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace {

using namespace colord;

// How colord knows a profile.
struct Registration {
    std::string object;
    std::string id;       // "icc-" and the checksum
    std::string scope;    // "unknown" for its own store's, else who created it
    std::string filename;
};

// One device that has the profile, as it was.
struct DeviceUse {
    std::string device;
    std::string kind;  // "display", "printer"...
    std::string title; // vendor and model, else the device's ID
    std::string relation; // "hard" or "soft"
    std::vector<std::string> profiles; // the device's list, default first
    std::size_t position = 0;
};

constexpr const char *LostText =
    TRANSLATABLE("messages", "%1 no longer uses this profile: choose it again in the colour settings");
constexpr const char *StaleText =
    TRANSLATABLE("messages", "%1 keeps this profile, but colord gives its old file name until colord is restarted "
                             "(systemctl restart colord)");
constexpr const char *StalledText =
    TRANSLATABLE("messages", "colord did not answer in time: a display or printer that used this profile may no longer "
                             "have it; check it in the colour settings");

// colord knows files by their absolute paths.
std::filesystem::path asColordKnowsIt(const std::filesystem::path &path)
{
    std::error_code error;
    const std::filesystem::path made = std::filesystem::absolute(path, error);
    return error ? path : made.lexically_normal();
}

bool isWatched(const std::filesystem::path &path)
{
    const std::string text = PathToText(path);
    return std::any_of(std::begin(WatchedFolders), std::end(WatchedFolders), [&](const char *folder) {
        const std::string prefix = std::string(folder) + "/";
        return text.compare(0, prefix.size(), prefix) == 0;
    });
}

std::string deviceWords(const DeviceUse &use)
{
    return DeviceWords(use.kind, use.title);
}

std::string lostText(const DeviceUse &use)
{
    return Formatted(Translated(LostText), {deviceWords(use)});
}

DeviceUse describeDevice(Bus &bus, const std::string &device, std::vector<std::string> profiles, std::size_t position)
{
    DeviceUse use{device, bus.stringProperty(device, DeviceInterface, "Kind").value_or(""), {}, "hard",
                  std::move(profiles), position};
    const std::string vendor = bus.stringProperty(device, DeviceInterface, "Vendor").value_or("");
    const std::string model = bus.stringProperty(device, DeviceInterface, "Model").value_or("");
    use.title = vendor.empty() || model.empty() ? vendor + model : vendor + " " + model;
    if (use.title.empty())
        use.title = bus.stringProperty(device, DeviceInterface, "DeviceId").value_or(device);
    return use;
}

std::vector<DeviceUse> devicesUsing(Bus &bus, const std::string &profile)
{
    std::vector<DeviceUse> uses;
    for (const std::string &device : bus.devices()) {
        std::vector<std::string> profiles = bus.deviceProfiles(device);
        const auto found = std::find(profiles.begin(), profiles.end(), profile);
        if (found == profiles.end())
            continue;
        const auto position = static_cast<std::size_t>(found - profiles.begin());
        uses.push_back(describeDevice(bus, device, std::move(profiles), position));
    }
    return uses;
}

// What colord's uses of a profile were, when colord could not be asked
// to the end: nothing is known to be kept.
class UncheckedUses : public ProfileUses {
public:
    std::vector<std::string> Restore(const std::filesystem::path &) override { return {Translated(StalledText)}; }
};

class ColordUses : public ProfileUses {
public:
    ColordUses(std::shared_ptr<Bus> bus, Budget budget, Registration old, std::vector<DeviceUse> devices)
        : m_bus(std::move(bus)), m_budget(budget), m_old(std::move(old)), m_devices(std::move(devices))
    {
        // Watched for before the change, so that no signal is missed.
        const Bus::Paying paying(*m_bus, m_budget);
        m_added = m_bus->watchAddedProfiles();
    }

    // The devices let go of the old profile while colord still has it:
    // once its file goes, colord drops it from its own list but not from
    // the devices, and removing it from them then writes empty rows into
    // colord's mapping database.
    void Release() override
    {
        const Bus::Paying paying(*m_bus, m_budget);
        for (const DeviceUse &use : m_devices)
            m_bus->call(use.device, DeviceInterface, "RemoveProfile", "o", m_old.object.c_str());
        m_released = true;
    }

    std::vector<std::string> Restore(const std::filesystem::path &given) override
    {
        const Bus::Paying paying(*m_bus, m_budget);
        const std::vector<std::string> lost = restore(asColordKnowsIt(given));
        if (m_bus->stalled())
            return {Translated(StalledText)};
        return lost;
    }

private:
    std::vector<std::string> restore(const std::filesystem::path &path)
    {
        std::string id;
        try {
            id = "icc-" + ProfileChecksum(path);
        } catch (const UserError &) {
            return lostEverywhere();
        }
        const bool unchanged = id == m_old.id && PathToText(path) == m_old.filename;
        if (unchanged && !m_released)
            return {}; // nothing colord could tell apart
        const std::optional<std::string> profile = unchanged ? std::optional(m_old.object) : registration(path, id);
        if (!profile)
            return lostEverywhere();
        // colord never lets go of a profile whose file its store saw go,
        // so the same bytes under another name cannot take its place on
        // the bus: programs are given the old file until colord restarts,
        // and the devices find the new one by its ID only then.
        const bool stale = id == m_old.id &&
                           m_bus->stringProperty(*profile, ProfileInterface, "Filename") != PathToText(path);
        std::vector<std::string> lost;
        for (const DeviceUse &use : m_devices) {
            if (!assign(use, *profile))
                lost.push_back(lostText(use));
            else if (stale)
                lost.push_back(Formatted(Translated(StaleText), {deviceWords(use)}));
        }
        if (*profile != m_old.object)
            forgetOld();
        return lost;
    }

    std::vector<std::string> lostEverywhere() const
    {
        std::vector<std::string> lost;
        for (const DeviceUse &use : m_devices)
            lost.push_back(lostText(use));
        return lost;
    }

    // The new file's profile object: registered by whoever watches its
    // folder (colord's store, a session's watcher for "temp" ones), or
    // else by us as the old one was.
    std::optional<std::string> registration(const std::filesystem::path &path, const std::string &id)
    {
        const bool watched = isWatched(path);
        if (watched || m_old.scope == "temp") {
            if (auto found = m_bus->awaitAdded([&] { return registered(path, id); }))
                return found;
            if (watched)
                return std::nullopt;
        }
        // Our own registration must outlive this process: "temp" would end
        // with our connection.
        const std::string scope = m_old.scope == "disk" ? "disk" : "normal";
        if (id == m_old.id && m_bus->hasProfile(m_old.object)) // the same bytes under another name
            m_bus->call(ManagerPath, ManagerInterface, "DeleteProfile", "o", m_old.object.c_str());
        const std::string filename = PathToText(path);
        if (auto created = Bus::readString(m_bus->call(ManagerPath, ManagerInterface, "CreateProfile", "ssa{ss}",
                                                       id.c_str(), scope.c_str(), 1, "Filename", filename.c_str()),
                                           "o"))
            return created;
        return registered(path, id);
    }

    std::optional<std::string> registered(const std::filesystem::path &path, const std::string &id)
    {
        const auto found = m_bus->profileByFilename(path);
        if (found && m_bus->stringProperty(*found, ProfileInterface, "ProfileId") == id)
            return found;
        return std::nullopt;
    }

    // The device has the profile with the old one's relation, where the
    // old one stood among the others.
    bool assign(const DeviceUse &use, const std::string &profile)
    {
        const auto has = [&](const std::string &object) {
            const std::vector<std::string> now = m_bus->deviceProfiles(use.device);
            return std::find(now.begin(), now.end(), object) != now.end();
        };
        if (!m_bus->call(use.device, DeviceInterface, "AddProfile", "so", use.relation.c_str(), profile.c_str()) &&
            !has(profile))
            return false;
        const auto makeDefault = [&](const std::string &object) {
            return !!m_bus->call(use.device, DeviceInterface, "MakeProfileDefault", "o", object.c_str());
        };
        if (use.position == 0)
            return makeDefault(profile);
        if (use.relation != "hard")
            return true;
        // colord puts a profile just added hard first; those that stood
        // before it go back in front, the first last.
        bool placed = true;
        for (std::size_t i = use.position; i-- > 0;) {
            if (use.profiles[i] != m_old.object && has(use.profiles[i]))
                placed &= makeDefault(use.profiles[i]);
        }
        return placed;
    }

    // The old entry names a file or an ID that no longer exists; only what
    // colord still has is asked about.
    void forgetOld()
    {
        if (!m_bus->hasProfile(m_old.object))
            return;
        if (!m_released) {
            for (const DeviceUse &use : m_devices)
                m_bus->call(use.device, DeviceInterface, "RemoveProfile", "o", m_old.object.c_str());
        }
        std::error_code error;
        if (m_old.scope != "unknown" && !std::filesystem::exists(TextToPath(m_old.filename), error))
            m_bus->call(ManagerPath, ManagerInterface, "DeleteProfile", "o", m_old.object.c_str());
    }

    std::shared_ptr<Bus> m_bus;
    Budget m_budget;
    Registration m_old;
    std::vector<DeviceUse> m_devices;
    Slot m_added;
    bool m_released = false;
};

class Colord : public ProfileUsers {
public:
    explicit Colord(std::shared_ptr<Bus> bus) : m_bus(std::move(bus)) {}

    std::unique_ptr<ProfileUses> Find(const std::filesystem::path &given) override
    {
        if (m_bus->stalled())
            return std::make_unique<UncheckedUses>();
        Budget budget;
        const Bus::Paying paying(*m_bus, budget);
        const std::filesystem::path profile = asColordKnowsIt(given);
        const auto object = m_bus->profileByFilename(profile);
        if (!object)
            return unknown();
        Registration old{*object, m_bus->stringProperty(*object, ProfileInterface, "ProfileId").value_or(""),
                         m_bus->stringProperty(*object, ProfileInterface, "Scope").value_or("unknown"),
                         m_bus->stringProperty(*object, ProfileInterface, "Filename").value_or(PathToText(profile))};
        std::vector<DeviceUse> devices = devicesUsing(*m_bus, *object);
        for (DeviceUse &use : devices) {
            const Reply reply = m_bus->call(use.device, DeviceInterface, "GetProfileRelation", "o", object->c_str());
            if (const auto relation = Bus::readString(reply, "s"))
                use.relation = *relation;
        }
        if (m_bus->stalled())
            return std::make_unique<UncheckedUses>();
        // colord's store follows its own folders; only a registration of
        // another's and the devices need us.
        if (devices.empty() && old.scope == "unknown")
            return nullptr;
        return std::make_unique<ColordUses>(m_bus, budget, std::move(old), std::move(devices));
    }

    std::vector<std::string> Describe(const std::filesystem::path &profile) override
    {
        std::vector<std::string> lines;
        Budget budget;
        const Bus::Paying paying(*m_bus, budget);
        if (const auto object = m_bus->profileByFilename(asColordKnowsIt(profile))) {
            for (const DeviceUse &use : devicesUsing(*m_bus, *object))
                lines.push_back(HeldAs(deviceWords(use), use.position == 0));
        }
        return lines;
    }

private:
    // colord does not know the profile: nobody to keep, unless colord
    // went unanswered meanwhile.
    std::unique_ptr<ProfileUses> unknown() const
    {
        if (m_bus->stalled())
            return std::make_unique<UncheckedUses>();
        return nullptr;
    }

    std::shared_ptr<Bus> m_bus;
};

} // namespace

bool ColordSupported()
{
    return true;
}

std::unique_ptr<ProfileUsers> ConnectToColord()
{
    std::shared_ptr<Bus> bus = Bus::OpenSystem();
    if (!bus)
        return nullptr;
    // Asking for its version tells whether colord is there (or can be
    // started by the bus) without waiting on anything else. One that is
    // there but does not answer is kept, stalled: what a rename cannot
    // check is said.
    Budget budget;
    {
        const Bus::Paying paying(*bus, budget);
        if (!bus->stringProperty(ManagerPath, ManagerInterface, "DaemonVersion") && !bus->stalled())
            return nullptr;
    }
    return std::make_unique<Colord>(std::move(bus));
}

#else

bool ColordSupported()
{
    return false;
}

std::unique_ptr<ProfileUsers> ConnectToColord()
{
    return nullptr;
}

#endif

namespace {

// Uses whose restoring takes the connection's lock too.
class LockedUses : public ProfileUses {
public:
    LockedUses(std::mutex &mutex, std::unique_ptr<ProfileUses> uses) : m_mutex(mutex), m_uses(std::move(uses)) {}
    void Release() override
    {
        const std::lock_guard lock(m_mutex);
        m_uses->Release();
    }
    std::vector<std::string> Restore(const std::filesystem::path &path) override
    {
        const std::lock_guard lock(m_mutex);
        return m_uses->Restore(path);
    }

private:
    std::mutex &m_mutex;
    std::unique_ptr<ProfileUses> m_uses;
};

class AskedLazily : public ProfileUsers {
public:
    std::unique_ptr<ProfileUses> Find(const std::filesystem::path &profile) override
    {
        const std::lock_guard lock(m_mutex);
        ProfileUsers *users = connected();
        std::unique_ptr<ProfileUses> uses = users ? users->Find(profile) : nullptr;
        return uses ? std::make_unique<LockedUses>(m_mutex, std::move(uses)) : nullptr;
    }
    std::vector<std::string> Describe(const std::filesystem::path &profile) override
    {
        const std::lock_guard lock(m_mutex);
        ProfileUsers *users = connected();
        return users ? users->Describe(profile) : std::vector<std::string>();
    }

private:
    ProfileUsers *connected()
    {
        if (!m_asked) {
            m_asked = true;
            m_users = ConnectToColord();
        }
        return m_users.get();
    }

    // One connection, and so one caller at a time: sd-bus is not shared
    // between threads.
    std::mutex m_mutex;
    bool m_asked = false;
    std::unique_ptr<ProfileUsers> m_users;
};

} // namespace

std::unique_ptr<ProfileUsers> ColordWhenAsked()
{
    return std::make_unique<AskedLazily>();
}
