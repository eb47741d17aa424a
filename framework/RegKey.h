// An owned registry key handle.
#pragma once

#include <windows.h>

// Move-only owner of one HKEY: null means no key, and the destructor closes whatever is held.
class RegKey {
  public:
    RegKey() = default;
    ~RegKey() { reset(); }
    RegKey(RegKey&& other) noexcept : m_hKey(other.m_hKey) { other.m_hKey = nullptr; }
    RegKey& operator=(RegKey&& other) noexcept {
        // Self-move is skipped, since reset would close the very key that is to be kept.
        if (this != &other) {
            reset();
            m_hKey = other.m_hKey;
            other.m_hKey = nullptr;
        }
        return *this;
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // Both factories return an empty key on any failure, so callers test it with operator bool and
    // never see the error code.
    static RegKey Open(HKEY parent, const char* name, REGSAM access) {
        RegKey key;
        if (RegOpenKeyExA(parent, name, 0, access, &key.m_hKey) != ERROR_SUCCESS)
            key.m_hKey = nullptr;
        return key;
    }
    static RegKey Create(HKEY parent, const char* name, REGSAM access) {
        RegKey key;
        DWORD disposition = 0;
        // Opens the key if it exists and creates it otherwise; the disposition saying which is
        // read but not used.
        if (RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                            &key.m_hKey, &disposition) != ERROR_SUCCESS)
            key.m_hKey = nullptr;
        return key;
    }

    explicit operator bool() const { return m_hKey != nullptr; }
    HKEY get() const { return m_hKey; }
    void reset() {
        if (m_hKey)
            RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }

  private:
    HKEY m_hKey = nullptr;
};
