#include "fs/SharedLibrary.h"

#include <windows.h>

namespace fsys {

std::optional<SharedLibrary> SharedLibrary::Load(const char *name)
{
    // From the program's own folder and the system's alone, never from the
    // working folder.
    HMODULE handle = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!handle)
        return std::nullopt;
    return SharedLibrary(reinterpret_cast<void *>(handle));
}

SharedLibrary::Address SharedLibrary::address(const char *name) const
{
    return reinterpret_cast<Address>(::GetProcAddress(static_cast<HMODULE>(m_handle), name));
}

} // namespace fsys
