#pragma once
// A text that most of thousands of values hold none of (why a profile
// cannot be read): a pointer where it is empty, not a string's room.

#include <memory>
#include <string>

class SparseText {
public:
    SparseText() = default;
    SparseText(std::string text)
        : m_text(text.empty() ? nullptr : std::make_unique<const std::string>(std::move(text)))
    {
    }
    SparseText(const char *text) : SparseText(std::string(text)) {}
    SparseText(const SparseText &other) : SparseText(other.str()) {}
    SparseText(SparseText &&) noexcept = default;
    SparseText &operator=(const SparseText &other) { return *this = SparseText(other); }
    SparseText &operator=(SparseText &&) noexcept = default;

    const std::string &str() const
    {
        static const std::string none;
        return m_text ? *m_text : none;
    }
    operator const std::string &() const { return str(); }
    bool empty() const { return !m_text; }
    bool operator==(const SparseText &other) const { return str() == other.str(); }

private:
    std::unique_ptr<const std::string> m_text;
};
