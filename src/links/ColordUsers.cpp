#include "links/ColordUsers.h"

#include <mutex>

#ifdef QUILLET_HAVE_SDBUS

#include "text/UserError.h"
#include "fs/PathText.h"
#include "profile/ProfileIdentity.h"

#include <systemd/sd-bus.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

// The documented interface: org.freedesktop.ColorManager(.Device, .Profile).
constexpr const char *Service = "org.freedesktop.ColorManager";
constexpr const char *ManagerPath = "/org/freedesktop/ColorManager";
constexpr const char *ManagerInterface = "org.freedesktop.ColorManager";
constexpr const char *DeviceInterface = "org.freedesktop.ColorManager.Device";
constexpr const char *ProfileInterface = "org.freedesktop.ColorManager.Profile";

// No call may hold a rename up for long: a colord that does not answer
// costs the assignments, not the rename.
constexpr std::uint64_t CallTimeoutUsec = 5'000'000;

// The folders colord's own store watches; a profile there is registered
// by colord itself once it appears.
constexpr const char *WatchedFolders[] = {"/usr/share/color/icc", "/usr/local/share/color/icc", "/var/lib/colord/icc"};
constexpr auto StoreWait = std::chrono::seconds(5);
// A "temp" profile belongs to a session's watcher (GNOME's, KDE's), which
// registers a new file of its folder within a moment.
constexpr auto SessionWait = std::chrono::seconds(2);
constexpr auto PollInterval = std::chrono::milliseconds(50);

// sd-bus, loaded on the first rename that asks colord: libsystemd and
// the seven libraries it needs would otherwise be loaded and relocated at
// every start, which is most of what a small rewrite costs. Without it
// (a system without systemd's library) renames keep no assignments.
struct SdBus {
    decltype(&::sd_bus_open_system) open_system = nullptr;
    decltype(&::sd_bus_set_method_call_timeout) set_method_call_timeout = nullptr;
    decltype(&::sd_bus_flush_close_unref) flush_close_unref = nullptr;
    decltype(&::sd_bus_call_methodv) call_methodv = nullptr;
    decltype(&::sd_bus_error_free) error_free = nullptr;
    decltype(&::sd_bus_message_unref) message_unref = nullptr;
    decltype(&::sd_bus_message_read) message_read = nullptr;
    decltype(&::sd_bus_message_read_strv) message_read_strv = nullptr;
    decltype(&::sd_bus_get_property) get_property = nullptr;
    decltype(&::sd_bus_get_property_string) get_property_string = nullptr;

    static const SdBus *Load()
    {
        static const SdBus loaded = [] {
            SdBus calls;
            void *library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!library || !calls.resolve(library))
                return SdBus{};
            return calls;
        }();
        return loaded.open_system ? &loaded : nullptr;
    }

private:
    template <class Function>
    static bool find(void *library, const char *name, Function &function)
    {
        function = reinterpret_cast<Function>(::dlsym(library, name));
        return function != nullptr;
    }

    bool resolve(void *library)
    {
        return find(library, "sd_bus_open_system", open_system) &&
               find(library, "sd_bus_set_method_call_timeout", set_method_call_timeout) &&
               find(library, "sd_bus_flush_close_unref", flush_close_unref) &&
               find(library, "sd_bus_call_methodv", call_methodv) && find(library, "sd_bus_error_free", error_free) &&
               find(library, "sd_bus_message_unref", message_unref) &&
               find(library, "sd_bus_message_read", message_read) &&
               find(library, "sd_bus_message_read_strv", message_read_strv) &&
               find(library, "sd_bus_get_property", get_property) &&
               find(library, "sd_bus_get_property_string", get_property_string);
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

// One connection to the system bus; every call answers or fails within
// CallTimeoutUsec.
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
        sd().set_method_call_timeout(bus, CallTimeoutUsec);
        return std::shared_ptr<Bus>(new Bus(bus));
    }
    ~Bus() { sd().flush_close_unref(m_bus); }
    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    // A method of colord's; nothing when it failed.
    Reply call(const std::string &path, const char *interface, const char *member, const char *types, ...)
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message *reply = nullptr;
        va_list args;
        va_start(args, types);
        const int status = sd().call_methodv(m_bus, Service, path.c_str(), interface, member, &error, &reply,
                                               types, args);
        va_end(args);
        sd().error_free(&error);
        return status < 0 ? nullptr : Reply(reply);
    }

    // An "ao" reply as strings; empty when there is none.
    static std::vector<std::string> objectPaths(Reply reply)
    {
        char **paths = nullptr;
        if (!reply || sd().message_read_strv(reply.get(), &paths) < 0 || !paths)
            return {};
        std::vector<std::string> list;
        for (char **p = paths; *p; ++p) {
            list.emplace_back(*p);
            std::free(*p);
        }
        std::free(paths);
        return list;
    }

    std::optional<std::string> objectPath(Reply reply)
    {
        const char *path = nullptr;
        if (!reply || sd().message_read(reply.get(), "o", &path) < 0 || !path)
            return std::nullopt;
        return path;
    }

    std::optional<std::string> stringProperty(const std::string &path, const char *interface, const char *name)
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        char *value = nullptr;
        const int status = sd().get_property_string(m_bus, Service, path.c_str(), interface, name, &error, &value);
        sd().error_free(&error);
        if (status < 0 || !value)
            return std::nullopt;
        std::string text = value;
        std::free(value);
        return text;
    }

    std::vector<std::string> pathsProperty(const std::string &path, const char *interface, const char *name)
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message *reply = nullptr;
        const int status = sd().get_property(m_bus, Service, path.c_str(), interface, name, &error, &reply, "ao");
        sd().error_free(&error);
        return status < 0 ? std::vector<std::string>() : objectPaths(Reply(reply));
    }

    std::vector<std::string> devices()
    {
        return objectPaths(call(ManagerPath, ManagerInterface, "GetDevices", ""));
    }

    std::optional<std::string> profileByFilename(const std::filesystem::path &path)
    {
        return objectPath(call(ManagerPath, ManagerInterface, "FindProfileByFilename", "s", PathToText(path).c_str()));
    }

    std::vector<std::string> deviceProfiles(const std::string &device)
    {
        return pathsProperty(device, DeviceInterface, "Profiles");
    }

private:
    explicit Bus(sd_bus *bus) : m_bus(bus) {}
    sd_bus *m_bus;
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
    return deviceWords(use) + " no longer uses this profile: choose it again in the colour settings";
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

class ColordUses : public ProfileUses {
public:
    ColordUses(std::shared_ptr<Bus> bus, Registration old, std::vector<DeviceUse> devices)
        : m_bus(std::move(bus)), m_old(std::move(old)), m_devices(std::move(devices))
    {
    }

    std::vector<std::string> Restore(const std::filesystem::path &given) override
    {
        const std::filesystem::path path = asColordKnowsIt(given);
        std::string id;
        try {
            id = "icc-" + ProfileChecksum(path);
        } catch (const UserError &) {
            return lostEverywhere();
        }
        if (id == m_old.id && PathToText(path) == m_old.filename)
            return {}; // nothing colord could tell apart
        const std::optional<std::string> profile = registration(path, id);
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

private:
    std::vector<std::string> lostEverywhere() const
    {
        std::vector<std::string> lost;
        for (const DeviceUse &use : m_devices)
            lost.push_back(lostText(use));
        return lost;
    }

    // The new file's profile object: registered by whoever watches its
    // folder, or else by us as the old one was.
    std::optional<std::string> registration(const std::filesystem::path &path, const std::string &id)
    {
        const bool watched = isWatched(path);
        if (watched || m_old.scope == "temp") {
            const auto deadline = std::chrono::steady_clock::now() + (watched ? StoreWait : SessionWait);
            for (;;) {
                if (auto found = registered(path, id))
                    return found;
                if (std::chrono::steady_clock::now() >= deadline)
                    break;
                std::this_thread::sleep_for(PollInterval);
            }
            if (watched)
                return std::nullopt;
        }
        // Our own registration must outlive this process: "temp" would end
        // with our connection.
        const std::string scope = m_old.scope == "disk" ? "disk" : "normal";
        if (id == m_old.id) // the same bytes under another name
            m_bus->call(ManagerPath, ManagerInterface, "DeleteProfile", "o", m_old.object.c_str());
        const std::string filename = PathToText(path);
        if (auto created = m_bus->objectPath(m_bus->call(ManagerPath, ManagerInterface, "CreateProfile", "ssa{ss}",
                                                         id.c_str(), scope.c_str(), 1, "Filename", filename.c_str())))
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

    // The old entry names a file or an ID that no longer exists.
    void forgetOld()
    {
        for (const DeviceUse &use : m_devices)
            m_bus->call(use.device, DeviceInterface, "RemoveProfile", "o", m_old.object.c_str());
        std::error_code error;
        if (m_old.scope != "unknown" && !std::filesystem::exists(TextToPath(m_old.filename), error))
            m_bus->call(ManagerPath, ManagerInterface, "DeleteProfile", "o", m_old.object.c_str());
    }

    std::shared_ptr<Bus> m_bus;
    Registration m_old;
    std::vector<DeviceUse> m_devices;
};

class Colord : public ProfileUsers {
public:
    explicit Colord(std::shared_ptr<Bus> bus) : m_bus(std::move(bus)) {}

    std::unique_ptr<ProfileUses> Find(const std::filesystem::path &given) override
    {
        const std::filesystem::path profile = asColordKnowsIt(given);
        const auto object = m_bus->profileByFilename(profile);
        if (!object)
            return nullptr;
        Registration old{*object, m_bus->stringProperty(*object, ProfileInterface, "ProfileId").value_or(""),
                         m_bus->stringProperty(*object, ProfileInterface, "Scope").value_or("unknown"),
                         m_bus->stringProperty(*object, ProfileInterface, "Filename").value_or(PathToText(profile))};
        std::vector<DeviceUse> devices = devicesUsing(*m_bus, *object);
        for (DeviceUse &use : devices) {
            Reply reply = m_bus->call(use.device, DeviceInterface, "GetProfileRelation", "o", object->c_str());
            const char *relation = nullptr;
            if (reply && sd().message_read(reply.get(), "s", &relation) >= 0 && relation)
                use.relation = relation;
        }
        // colord's store follows its own folders; only a registration of
        // another's and the devices need us.
        if (devices.empty() && old.scope == "unknown")
            return nullptr;
        return std::make_unique<ColordUses>(m_bus, std::move(old), std::move(devices));
    }

    std::vector<std::string> Describe(const std::filesystem::path &profile) override
    {
        std::vector<std::string> lines;
        if (const auto object = m_bus->profileByFilename(asColordKnowsIt(profile))) {
            for (const DeviceUse &use : devicesUsing(*m_bus, *object))
                lines.push_back(deviceWords(use) + (use.position == 0 ? " (default)" : ""));
        }
        return lines;
    }

private:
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
    // started by the bus) without waiting on anything else.
    if (!bus->stringProperty(ManagerPath, ManagerInterface, "DaemonVersion"))
        return nullptr;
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
