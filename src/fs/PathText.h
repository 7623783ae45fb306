#pragma once
// The one place where a path becomes text and back. Text is UTF-8, as
// descriptions, the window and the terminal hold it; a path is in the
// system's own form (bytes on POSIX, UTF-16 on Windows).

#include <filesystem>
#include <string>
#include <string_view>

// In the platform's own separators: backslashes on Windows. Elsewhere a
// path's bytes are its text as they are, with nothing to convert.
inline std::string PathToText(const std::filesystem::path &path)
{
#ifdef _WIN32
    const std::u8string text = std::filesystem::path(path).make_preferred().u8string();
    return {text.begin(), text.end()};
#else
    return path.native();
#endif
}

inline std::filesystem::path TextToPath(const std::string &text)
{
#ifdef _WIN32
    return std::u8string(text.begin(), text.end());
#else
    return text;
#endif
}

// The text of a path's folder, up to and with its last separator: paths
// of one folder share it (compared as text, not parsed, thousands of
// times). Empty for a name alone.
inline std::string_view FolderPartOfText(std::string_view path)
{
#ifdef _WIN32
    constexpr const char *Separators = "\\/:";
#else
    constexpr const char *Separators = "/";
#endif
    return path.substr(0, path.find_last_of(Separators) + 1); // none: npos + 1 is 0
}
