// Which output a level belongs to: the Core Audio device's identifier, or the mixer's number on
// Windows without Core Audio. An output that comes back (a headset plugged in again) has the
// identifier it had before. Fixed in size, so that it can be copied, kept and written to the
// registry without allocating.
#pragma once

#include <windows.h>

class OutputId {
  public:
    // Endpoint identifiers are some 55 characters; a longer one is not known (empty).
    static constexpr int kMaxChars = 128;

    OutputId() = default;
    // Empty when pszText is null or too long. The rest of the buffer stays zero: identifiers
    // are compared and stored whole.
    explicit OutputId(LPCWSTR pszText) {
        if (pszText != nullptr && lstrlenW(pszText) < kMaxChars)
            lstrcpynW(m_szText, pszText, kMaxChars);
    }

    bool IsEmpty() const { return m_szText[0] == L'\0'; }
    LPCWSTR Text() const { return m_szText; }

    // Two outputs are the same only when both are known.
    bool IsSame(const OutputId& other) const {
        return !IsEmpty() && lstrcmpW(m_szText, other.m_szText) == 0;
    }

  private:
    WCHAR m_szText[kMaxChars] = {};
};
static_assert(sizeof(OutputId) == OutputId::kMaxChars * sizeof(WCHAR), "kept as it stands");
