#pragma once
// Many short texts, none holding a NUL, in one string, each ended by a
// NUL: a folder of thousands of names takes their bytes alone, not a
// string's room each.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

class JoinedNames {
public:
    void add(std::string_view name)
    {
        m_text.append(name);
        m_text.push_back('\0');
        ++m_count;
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // The names, each ended by a NUL.
    std::string_view text() const { return m_text; }
    void shrinkToFit() { m_text.shrink_to_fit(); }

    // The names of such a text, in order.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view *;
        using reference = std::string_view;
        Iterator() = default;
        explicit Iterator(std::string_view rest) : m_rest(rest) {}
        std::string_view operator*() const { return m_rest.substr(0, m_rest.find('\0')); }
        Iterator &operator++()
        {
            m_rest.remove_prefix(std::min(m_rest.size(), m_rest.find('\0') + 1));
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator &other) const { return m_rest.size() == other.m_rest.size(); }

    private:
        std::string_view m_rest;
    };
    static Iterator begin(std::string_view text) { return Iterator(text); }
    static Iterator end(std::string_view text) { return Iterator(text.substr(text.size())); }
    Iterator begin() const { return begin(m_text); }
    Iterator end() const { return end(m_text); }

private:
    std::string m_text;
    std::size_t m_count = 0;
};
