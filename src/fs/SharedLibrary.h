#pragma once
// A system library loaded when it is first needed rather than at every
// start, and the functions taken from it one by name. Never unloaded:
// what was taken from it may be called until the process ends.

#include <optional>

namespace fsys {

class SharedLibrary {
public:
    // Nothing where the system has no library of that name.
    static std::optional<SharedLibrary> Load(const char *name);

    // Whether the library has `name`; `function` is set to it, or to null.
    template <class Function>
    bool Resolve(const char *name, Function &function) const
    {
        function = reinterpret_cast<Function>(address(name));
        return function != nullptr;
    }

private:
    explicit SharedLibrary(void *handle) : m_handle(handle) {}
    using Address = void (*)();
    Address address(const char *name) const;

    void *m_handle;
};

} // namespace fsys
