#include "fs/Processes.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include <windows.h>
// After windows.h, which they need.
#include <tlhelp32.h>

namespace fsys {

namespace {

std::string utf8(const std::wstring &text)
{
    const std::u8string bytes = std::filesystem::path(text).u8string();
    return {bytes.begin(), bytes.end()};
}

std::wstring wide(const std::string &text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

} // namespace

std::vector<std::string> RunningPrograms()
{
    // Every session's: a program of another user there writes its own
    // settings, which a rename here does not touch, so listing it too only
    // errs on the careful side.
    std::vector<std::string> names;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return names;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        std::wstring name = entry.szExeFile;
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
        if (name.size() > 4 && name.compare(name.size() - 4, 4, L".exe") == 0)
            name.resize(name.size() - 4);
        names.push_back(utf8(name));
    }
    ::CloseHandle(snapshot);
    return names;
}

bool ProgramInstalled(const std::string &program)
{
    wchar_t found[MAX_PATH];
    return ::SearchPathW(nullptr, wide(program).c_str(), L".exe", MAX_PATH, found, nullptr) != 0;
}

std::optional<int> RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                              std::chrono::milliseconds limit)
{
    // Quoted as the C runtime splits a command line.
    const auto quoted = [](const std::wstring &argument) {
        std::wstring result = L"\"";
        std::size_t backslashes = 0;
        for (const wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            result += c;
        }
        result.append(backslashes * 2, L'\\');
        return result + L"\"";
    };
    std::wstring commandLine = quoted(wide(program));
    for (const std::string &argument : arguments)
        commandLine += L" " + quoted(wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &process))
        return std::nullopt;
    ::CloseHandle(process.hThread);
    std::optional<int> status;
    if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (::GetExitCodeProcess(process.hProcess, &code))
            status = static_cast<int>(code);
    } else {
        ::TerminateProcess(process.hProcess, 1);
    }
    ::CloseHandle(process.hProcess);
    return status;
}

} // namespace fsys
