#pragma once
// colord on the system bus, through sd-bus loaded when first needed: the
// calls ColordUsers.cpp makes, each paid for out of one budget. Built only
// with sd-bus (QUILLET_HAVE_SDBUS).

#include "fs/PathText.h"
#include "fs/SharedLibrary.h"

#include <systemd/sd-bus.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace colord {

// The documented interface: org.freedesktop.ColorManager(.Device, .Profile).
inline constexpr const char *Service = "org.freedesktop.ColorManager";
inline constexpr const char *ManagerPath = "/org/freedesktop/ColorManager";
inline constexpr const char *ManagerInterface = "org.freedesktop.ColorManager";
inline constexpr const char *DeviceInterface = "org.freedesktop.ColorManager.Device";
inline constexpr const char *ProfileInterface = "org.freedesktop.ColorManager.Profile";

using Clock = std::chrono::steady_clock;

// What colord may take of one rename (or one question) in all, whatever
// the number of calls: a colord that does not answer costs the
// assignments, never the rename.
inline constexpr auto ColordBudget = std::chrono::milliseconds(1000);

// The folders colord's own store watches; a profile there is registered
// by colord itself once it appears, and dropped once its file goes.
inline constexpr const char *WatchedFolders[] = {"/usr/share/color/icc", "/usr/local/share/color/icc", "/var/lib/colord/icc"};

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
inline const SdBus &sd()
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

} // namespace colord
