/*
 * Splits a path into folder, name and extension as text, and tells profiles by their last four
 * characters, in any letter case.
 */
#include "rename/ProfilePath.h"

#include "text/StringHelpers.h"
#include "fs/PathText.h"

bool IsPathSeparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

ProfilePathParts SplitProfilePath(const std::filesystem::path &profilePath)
{
    const std::string path = PathToText(profilePath);
    std::size_t nameStart = path.size();
    while (nameStart > 0 && !IsPathSeparator(path[nameStart - 1]))
        --nameStart;
    ProfilePathParts parts;
    parts.directory = path.substr(0, nameStart);
    const std::string fileName = path.substr(nameStart);
    const std::size_t dot = fileName.rfind('.');
    parts.name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    parts.extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
    return parts;
}

bool IsProfileExtension(const std::string &lowerExtension)
{
    return lowerExtension == ".icc" || lowerExtension == ".icm";
}

bool IsProfilePath(const std::filesystem::path &path)
{
    // Both extensions are four characters with their dot, which is then
    // the file name's last.
    const std::string text = PathToText(path);
    return text.size() >= 4 && IsProfileExtension(LowerStr(text.substr(text.size() - 4)));
}
