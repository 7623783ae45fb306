#include "fs/SharedLibrary.h"

#include <dlfcn.h>

namespace fsys {

std::optional<SharedLibrary> SharedLibrary::Load(const char *name)
{
    // Its symbols stay its own: they must not stand in for anyone else's.
    void *handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    return SharedLibrary(handle);
}

SharedLibrary::Address SharedLibrary::address(const char *name) const
{
    return reinterpret_cast<Address>(::dlsym(m_handle, name));
}

} // namespace fsys
