#include "links/ColordUsers.h"

#include "text/Translatable.h"

#include <mutex>

#ifdef QUILLET_HAVE_SDBUS

#include "text/UserError.h"
#include "fs/PathText.h"
#include "fs/SharedLibrary.h"
#include "profile/ProfileIdentity.h"

#include <systemd/sd-bus.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The documented interface: org.freedesktop.ColorManager(.Device, .Profile).
constexpr const char *Service = "org.freedesktop.ColorManager";
constexpr const char *ManagerPath = "/org/freedesktop/ColorManager";
constexpr const char *ManagerInterface = "org.freedesktop.ColorManager";
constexpr const char *DeviceInterface = "org.freedesktop.ColorManager.Device";
constexpr const char *ProfileInterface = "org.freedesktop.ColorManager.Profile";

using Clock = std::chrono::steady_clock;

// What colord may take of one rename (or one question) in all, whatever
// the number of calls: a colord that does not answer costs the
// assignments, never the rename.
constexpr auto ColordBudget = std::chrono::milliseconds(1000);

// The folders colord's own store watches; a profile there is registered
// by colord itself once it appears, and dropped once its file goes.
constexpr const char *WatchedFolders[] = {"/usr/share/color/icc", "/usr/local/share/color/icc", "/var/lib/colord/icc"};

// sd-bus, loaded on the first rename that asks colord: libsystemd and
// the seven libraries it needs would otherwise be loaded and relocated at
// every start. Without it (a system without systemd's library) renames
// keep no assignments. Everything sd-bus hands out is read from its
// messages, which it frees itself.
struct SdBus {
    decltype(&::sd_bus_open_system) open_system = nullptr;
    decltype(&::sd_bus_set_method_call_timeout) set_method_call_timeout = nullptr;
    decltype(&::sd_bus_flush_close_unref) flush_close_unref = nullptr;
    decltype(&::sd_bus_call_methodv) call_methodv = nullptr;
    decltype(&::sd_bus_error_free) error_free = nullptr;
    decltype(&::sd_bus_message_unref) message_unref = nullptr;
    decltype(&::sd_bus_message_read) message_read = nullptr;
    decltype(&::sd_bus_message_enter_container) message_enter_container = nullptr;
    decltype(&::sd_bus_get_property) get_property = nullptr;
    decltype(&::sd_bus_add_match) add_match = nullptr;
    decltype(&::sd_bus_slot_unref) slot_unref = nullptr;
    decltype(&::sd_bus_process) process = nullptr;
    decltype(&::sd_bus_wait) wait = nullptr;

    static const SdBus *Load()
    {
        static const SdBus loaded = [] {
            SdBus calls;
            const auto library = fsys::SharedLibrary::Load("libsystemd.so.0");
            if (!library || !calls.resolve(*library))
                return SdBus{};
            return calls;
        }();
        return loaded.open_system ? &loaded : nullptr;
    }

private:
    bool resolve(const fsys::SharedLibrary &library)
    {
        return library.Resolve("sd_bus_open_system", open_system) &&
               library.Resolve("sd_bus_set_method_call_timeout", set_method_call_timeout) &&
               library.Resolve("sd_bus_flush_close_unref", flush_close_unref) &&
               library.Resolve("sd_bus_call_methodv", call_methodv) &&
               library.Resolve("sd_bus_error_free", error_free) &&
               library.Resolve("sd_bus_message_unref", message_unref) &&
               library.Resolve("sd_bus_message_read", message_read) &&
               library.Resolve("sd_bus_message_enter_container", message_enter_container) &&
               library.Resolve("sd_bus_get_property", get_property) && library.Resolve("sd_bus_add_match", add_match) &&
               library.Resolve("sd_bus_slot_unref", slot_unref) && library.Resolve("sd_bus_process", process) &&
               library.Resolve("sd_bus_wait", wait);
    }
};

// Only ever called once a Bus exists, so sd-bus is loaded.
const SdBus &sd()
{
    return *SdBus::Load();
}

struct MessageRelease {
    void operator()(sd_bus_message *message) const { sd().message_unref(message); }
};
using Reply = std::unique_ptr<sd_bus_message, MessageRelease>;

struct SlotRelease {
    void operator()(sd_bus_slot *slot) const { sd().slot_unref(slot); }
};
using Slot = std::unique_ptr<sd_bus_slot, SlotRelease>;

// The time colord may still take of one rename or question.
class Budget {
public:
    Budget() : m_left(ColordBudget) {}
    Clock::duration left() const { return m_left; }
    void spend(Clock::duration spent) { m_left -= std::min(spent, m_left); }

private:
    Clock::duration m_left;
};

// One connection to the system bus. Every call is paid for out of the
// budget in hand; once one has gone unanswered, colord is taken to be
// stalled and asked nothing more.
class Bus {
public:
    static std::shared_ptr<Bus> OpenSystem()
    {
        // sd-bus's own default address: where it is missing and none is
        // set, no system bus runs, and loading sd-bus to learn that would
        // cost more than the rewrite.
        if (!std::getenv("DBUS_SYSTEM_BUS_ADDRESS") && ::access("/run/dbus/system_bus_socket", F_OK) != 0)
            return nullptr;
        sd_bus *bus = nullptr;
        if (!SdBus::Load() || sd().open_system(&bus) < 0)
            return nullptr;
        return std::shared_ptr<Bus>(new Bus(bus));
    }
    ~Bus() { sd().flush_close_unref(m_bus); }
    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    // Calls made while this lives are paid out of `budget`.
    class Paying {
    public:
        Paying(Bus &bus, Budget &budget) : m_bus(bus), m_previous(std::exchange(bus.m_budget, &budget)) {}
        ~Paying() { m_bus.m_budget = m_previous; }
        Paying(const Paying &) = delete;
        Paying &operator=(const Paying &) = delete;

    private:
        Bus &m_bus;
        Budget *m_previous;
    };

    bool stalled() const { return m_stalled; }
    // Whether colord is not on the bus at all (nor can be started).
    bool absent() const { return m_absent; }

    // A method of colord's; nothing when it failed.
    Reply call(const std::string &path, const char *interface, const char *member, const char *types, ...)
    {
        sd_bus_message *reply = nullptr;
        va_list args;
        va_start(args, types);
        const int status = paid([&](sd_bus_error *error) {
            return sd().call_methodv(m_bus, Service, path.c_str(), interface, member, error, &reply, types, args);
        });
        va_end(args);
        return status < 0 ? nullptr : Reply(reply);
    }

    // An "ao" reply as strings; empty when there is none. What is read
    // stays the reply's, which sd-bus frees with it.
    static std::vector<std::string> objectPaths(Reply reply)
    {
        std::vector<std::string> list;
        if (!reply || sd().message_enter_container(reply.get(), SD_BUS_TYPE_ARRAY, "o") < 0)
            return list;
        for (const char *path = nullptr; sd().message_read(reply.get(), "o", &path) > 0 && path;)
            list.emplace_back(path);
        return list;
    }

    static std::optional<std::string> readString(const Reply &reply, const char *type)
    {
        const char *value = nullptr;
        if (!reply || sd().message_read(reply.get(), type, &value) < 0 || !value)
            return std::nullopt;
        return value;
    }

    std::optional<std::string> stringProperty(const std::string &path, const char *interface, const char *name)
    {
        return readString(property(path, interface, name, "s"), "s");
    }

    std::vector<std::string> pathsProperty(const std::string &path, const char *interface, const char *name)
    {
        return objectPaths(property(path, interface, name, "ao"));
    }

    std::vector<std::string> devices() { return objectPaths(call(ManagerPath, ManagerInterface, "GetDevices", "")); }

    std::optional<std::string> profileByFilename(const std::filesystem::path &path)
    {
        return readString(
            call(ManagerPath, ManagerInterface, "FindProfileByFilename", "s", PathToText(path).c_str()), "o");
    }

    // Whether colord still has the profile object, rather than only a
    // device's reference to one it dropped.
    bool hasProfile(const std::string &object)
    {
        const std::vector<std::string> profiles = objectPaths(call(ManagerPath, ManagerInterface, "GetProfiles", ""));
        return std::find(profiles.begin(), profiles.end(), object) != profiles.end();
    }

    std::vector<std::string> deviceProfiles(const std::string &device)
    {
        return pathsProperty(device, DeviceInterface, "Profiles");
    }

    // Every ProfileAdded colord signals from now on, until the slot goes.
    Slot watchAddedProfiles()
    {
        sd_bus_slot *slot = nullptr;
        const int status = paid([&](sd_bus_error *) {
            return sd().add_match(m_bus, &slot,
                                  "type='signal',interface='org.freedesktop.ColorManager',member='ProfileAdded',"
                                  "path='/org/freedesktop/ColorManager'",
                                  [](sd_bus_message *, void *added, sd_bus_error *) {
                                      ++*static_cast<int *>(added);
                                      return 0;
                                  },
                                  &m_signalled);
        });
        return status < 0 ? nullptr : Slot(slot);
    }

    // Waits, out of the budget, for `found` to give an answer, asking it
    // again whenever colord signals a profile added. colord signals none
    // for a file that comes back under another name with the same ID (it
    // fails to export the object twice), so it is asked again now and then
    // even without one.
    template <class Find>
    auto awaitAdded(Find found) -> decltype(found())
    {
        constexpr auto Unsignalled = std::chrono::milliseconds(100);
        for (;;) {
            m_signalled = 0;
            if (auto answer = found())
                return answer;
            const auto askedAt = Clock::now();
            while (!m_stalled && m_signalled == 0 && Clock::now() - askedAt < Unsignalled) {
                if (!m_budget || m_budget->left() <= Clock::duration::zero())
                    return decltype(found())();
                const int processed = sd().process(m_bus, nullptr);
                if (processed < 0)
                    return decltype(found())();
                if (processed > 0)
                    continue;
                const auto start = Clock::now();
                const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::min<Clock::duration>(m_budget->left(), Unsignalled - (start - askedAt)));
                sd().wait(m_bus, static_cast<std::uint64_t>(std::max<std::int64_t>(left.count(), 1)));
                m_budget->spend(Clock::now() - start);
            }
            if (m_stalled)
                return decltype(found())();
        }
    }

private:
    explicit Bus(sd_bus *bus) : m_bus(bus) {}

    // A property's value, the reply entered at it.
    Reply property(const std::string &path, const char *interface, const char *name, const char *type)
    {
        sd_bus_message *reply = nullptr;
        const int status = paid([&](sd_bus_error *error) {
            return sd().get_property(m_bus, Service, path.c_str(), interface, name, error, &reply, type);
        });
        return status < 0 ? nullptr : Reply(reply);
    }

    // One call, with what is left of the budget as its timeout.
    template <class Call>
    int paid(Call call)
    {
        if (m_stalled || m_absent || !m_budget || m_budget->left() <= Clock::duration::zero()) {
            m_stalled = m_stalled || (m_budget && !m_absent);
            return -ETIMEDOUT;
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(m_budget->left());
        sd().set_method_call_timeout(m_bus, static_cast<std::uint64_t>(std::max<std::int64_t>(left.count(), 1)));
        sd_bus_error error = SD_BUS_ERROR_NULL;
        const auto start = Clock::now();
        const int status = call(&error);
        m_budget->spend(Clock::now() - start);
        if (status == -ETIMEDOUT)
            m_stalled = true;
        // Nobody on the bus owns colord's name, nor can be started for it.
        else if (sd_bus_error_has_name_local(&error, "org.freedesktop.DBus.Error.ServiceUnknown") ||
                 sd_bus_error_has_name_local(&error, "org.freedesktop.DBus.Error.NameHasNoOwner"))
            m_absent = true;
        sd().error_free(&error);
        return status;
    }

    // sd_bus_error_has_name, without one more symbol to load.
    static bool sd_bus_error_has_name_local(const sd_bus_error *error, const char *name)
    {
        return error && error->name && std::string_view(error->name) == name;
    }

    sd_bus *m_bus;
    Budget *m_budget = nullptr;
    bool m_stalled = false;
    bool m_absent = false;
    int m_signalled = 0;
};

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
    static constexpr const char *known[] = {"display", "printer", "camera", "scanner", "webcam"};
    const bool isKnown = std::find(std::begin(known), std::end(known), use.kind) != std::end(known);
    return (isKnown ? use.kind : std::string("device")) + " " + use.title;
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
        std::vector<std::string> lost;
        for (const DeviceUse &use : m_devices) {
            if (!assign(use, *profile))
                lost.push_back(lostText(use));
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
                lines.push_back(deviceWords(use) + (use.position == 0 ? " (default)" : ""));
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
