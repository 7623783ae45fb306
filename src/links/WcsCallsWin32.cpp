// Windows Color System's own calls, taken from mscms.dll when first asked
// for: a Windows (or Wine) without one of them keeps no associations
// rather than failing to start.

#include "links/WcsUsers.h"

#include "fs/PathText.h"
#include "fs/SharedLibrary.h"

#include <windows.h>

#include <icm.h>
#include <winspool.h>

#include <cwchar>

namespace {

// Device names take the same way as file names, through a path, whose own form on Windows is
// already wide.
std::wstring wide(const std::string &text)
{
    return TextToPath(text).wstring();
}

std::string narrow(const wchar_t *text)
{
    return PathToText(std::filesystem::path(text));
}

WCS_PROFILE_MANAGEMENT_SCOPE scopeOf(WcsScope scope)
{
    return scope == WcsScope::SystemWide ? WCS_PROFILE_MANAGEMENT_SCOPE_SYSTEM_WIDE
                                         : WCS_PROFILE_MANAGEMENT_SCOPE_CURRENT_USER;
}

// The types come from the declarations in icm.h, so a pointer cannot disagree with its function's
// signature. Naming a function inside decltype does not link to it, which is what lets the program
// start without it.
struct Mscms {
    decltype(&::WcsEnumColorProfilesSize) EnumSize = nullptr;
    decltype(&::WcsEnumColorProfiles) Enum = nullptr;
    decltype(&::WcsGetDefaultColorProfileSize) DefaultSize = nullptr;
    decltype(&::WcsGetDefaultColorProfile) GetDefault = nullptr;
    decltype(&::WcsSetDefaultColorProfile) SetDefault = nullptr;
    decltype(&::WcsAssociateColorProfileWithDevice) Associate = nullptr;
    decltype(&::WcsDisassociateColorProfileFromDevice) Disassociate = nullptr;

    bool resolve(const fsys::SharedLibrary &library)
    {
        // Stops at the first function that is not found and leaves the later pointers null, so a
        // table for which this returned false must not be called through.
        return library.Resolve("WcsEnumColorProfilesSize", EnumSize) &&
               library.Resolve("WcsEnumColorProfiles", Enum) &&
               library.Resolve("WcsGetDefaultColorProfileSize", DefaultSize) &&
               library.Resolve("WcsGetDefaultColorProfile", GetDefault) &&
               library.Resolve("WcsSetDefaultColorProfile", SetDefault) &&
               library.Resolve("WcsAssociateColorProfileWithDevice", Associate) &&
               library.Resolve("WcsDisassociateColorProfileFromDevice", Disassociate);
    }
};

class WindowsCalls : public WcsCalls {
public:
    explicit WindowsCalls(Mscms calls) : m_calls(calls) {}

    // The monitors by the registry key Windows associates them by, and
    // the printers by name.
    std::vector<WcsDevice> Devices() override
    {
        std::vector<WcsDevice> devices;
        DISPLAY_DEVICEW adapter{};
        adapter.cb = sizeof adapter;
        // With no device named, the call lists adapters; with an adapter's name it lists the
        // monitors on it. Each loop ends when the call fails for an index past the last.
        for (DWORD a = 0; ::EnumDisplayDevicesW(nullptr, a, &adapter, 0); ++a) {
            DISPLAY_DEVICEW monitor{};
            monitor.cb = sizeof monitor;
            for (DWORD m = 0; ::EnumDisplayDevicesW(adapter.DeviceName, m, &monitor, 0); ++m)
                devices.push_back({narrow(monitor.DeviceKey), "display", narrow(monitor.DeviceString)});
        }
        // Asked twice: the first call has no buffer and only reports the bytes needed, which is
        // zero where there are no printers.
        DWORD needed = 0, count = 0;
        const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
        ::EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed);
        // If the list has outgrown the buffer since, this call fails and the monitors are returned
        // without printers. The names point into the buffer, so they are copied while it lives.
        if (needed && ::EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) {
            const auto *printers = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
            for (DWORD i = 0; i < count; ++i)
                devices.push_back({narrow(printers[i].pPrinterName), "printer", narrow(printers[i].pPrinterName)});
        }
        return devices;
    }

    std::vector<std::string> Associated(WcsScope scope, const std::string &device) override
    {
        // Kept in a variable because the record holds only a pointer to its characters, and both
        // calls below read it.
        const std::wstring name = wide(device);
        ENUMTYPEW record{};
        record.dwSize = sizeof record;
        record.dwVersion = ENUM_TYPE_VERSION;
        // Says which members of the record count: the device name alone narrows the list.
        record.dwFields = ET_DEVICENAME;
        record.pDeviceName = name.c_str();
        DWORD size = 0, count = 0;
        if (!m_calls.EnumSize(scopeOf(scope), &record, &size) || size == 0)
            return {};
        // The size is in bytes, not characters. No associations and a failed call both come out as
        // an empty list.
        std::vector<BYTE> buffer(size);
        if (!m_calls.Enum(scopeOf(scope), &record, buffer.data(), size, &count))
            return {};
        // One name after another, each ended by a null.
        std::vector<std::string> profiles;
        const auto *at = reinterpret_cast<const wchar_t *>(buffer.data());
        const auto *end = at + size / sizeof(wchar_t);
        // For "a.icc" and "b.icc" the names start at characters 0 and 6: five characters and the
        // null. The count, the end of the buffer or an empty name ends the walk, whichever comes
        // first, and wcsnlen does not search beyond the buffer.
        for (DWORD i = 0; i < count && at < end && *at; ++i, at += ::wcsnlen(at, end - at) + 1)
            profiles.push_back(narrow(at));
        return profiles;
    }

    // Nothing is returned both where the device has no default and where Windows refuses to tell,
    // so a caller cannot distinguish them.
    std::optional<std::string> Default(WcsScope scope, const std::string &device) override
    {
        const std::wstring name = wide(device);
        DWORD size = 0;
        if (!m_calls.DefaultSize(scopeOf(scope), name.c_str(), CPT_ICC, CPST_NONE, 0, &size) || size == 0)
            return std::nullopt;
        // The size is in bytes, hence the division; the extra zero ends the name whatever the call
        // writes. A size of 12 makes room for 7 characters.
        std::wstring profile(size / sizeof(wchar_t) + 1, L'\0');
        if (!m_calls.GetDefault(scopeOf(scope), name.c_str(), CPT_ICC, CPST_NONE, 0, size, profile.data()))
            return std::nullopt;
        // Read through c_str() so that the name stops at its first null; the string itself still
        // counts the padding.
        return narrow(profile.c_str());
    }

    bool Associate(WcsScope scope, const std::string &profile, const std::string &device) override
    {
        // The converted strings are temporaries that live until the whole call has returned, so
        // their pointers hold throughout it.
        return m_calls.Associate(scopeOf(scope), wide(profile).c_str(), wide(device).c_str());
    }

    bool Disassociate(WcsScope scope, const std::string &profile, const std::string &device) override
    {
        return m_calls.Disassociate(scopeOf(scope), wide(profile).c_str(), wide(device).c_str());
    }

    bool SetDefault(WcsScope scope, const std::string &device, const std::string &profile) override
    {
        // The type, subtype and rendering intent have to be the same as in Default, or a default
        // read there would be put back in another slot. The device comes before the profile here,
        // unlike in Associate.
        return m_calls.SetDefault(scopeOf(scope), wide(device).c_str(), CPT_ICC, CPST_NONE, 0, wide(profile).c_str());
    }

private:
    Mscms m_calls;
};

} // namespace

std::shared_ptr<WcsCalls> WcsCallsHere()
{
    // Loaded once for the process, on the first call, and a failure is remembered as well: later
    // calls do not try the library again. One missing function discards the whole table.
    static const std::optional<Mscms> loaded = []() -> std::optional<Mscms> {
        Mscms calls;
        const auto library = fsys::SharedLibrary::Load("mscms.dll");
        if (!library || !calls.resolve(*library))
            return std::nullopt;
        return calls;
    }();
    if (!loaded)
        return nullptr;
    return std::make_shared<WindowsCalls>(*loaded);
}
