#pragma once
// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.

#include <cstdint>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }
    std::string write(const std::string &name, const std::vector<std::uint8_t> &bytes) const;
    std::vector<std::string> names() const; // sorted, hidden ones included

private:
    std::string m_path;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const std::vector<std::uint8_t> &bytes);
// The same as text (UTF-8 paths); the written file's folders are made.
std::string ReadFileText(const std::string &path);
void WriteFileText(const std::string &path, const std::string &text);
