// A reference on a system library, loaded for as long as the object lives.
#pragma once

#include <windows.h>

class LoadedLibrary {
  public:
    explicit LoadedLibrary(const char* name) : m_module(LoadLibraryA(name)) {}
    ~LoadedLibrary() {
        if (m_module)
            FreeLibrary(m_module);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The function of that name, or null.
    template <typename Function> Function Get(const char* name) const {
        if (m_module == nullptr)
            return nullptr;
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

  private:
    HMODULE m_module;
};
