// The plug-in's seven settings: what the host keeps for it, what the settings dialog edits and
// what the hot keys are matched against.
#pragma once

#include <windows.h>

// A hot key: the word of the Windows hot key control, bits 0 to 7 the virtual-key code and
// bits 8 to 15 the modifier flags; 0 means no key. A value loaded from the host keeps whatever
// it holds above bit 15.
struct HotKeyValue {
    DWORD dwValue;

    // A key press matches on the virtual-key byte alone: the modifiers travel with the value
    // but are never compared, and a key code above 255 matches nothing.
    bool Matches(DWORD dwKeyCode) const { return dwKeyCode == (dwValue & 0xFF); }
};
static_assert(sizeof(HotKeyValue) == 4, "a hot key is stored as one 32-bit integer");

// The section of the host's store that holds the settings.
constexpr char SETTINGS_SECTION[] = "VelkoraPlugIn";

struct VelkoraSettings {
    BOOL m_bEnabled = FALSE; // "Enabled"; non-zero is on, whatever the value
    BOOL m_bSave = FALSE;    // "Save": remember the levels; non-zero is on
    HotKeyValue m_dwHKVolUp{0};
    HotKeyValue m_dwHKVolDown{0};
    HotKeyValue m_dwHKVolMin{0};
    HotKeyValue m_dwHKVolMax{0};
    HotKeyValue m_dwHKVolMute{0};

    // Calls visit(key, value) for each setting in the order of every load and save, with the
    // key the host stores it under and a reference to its 32-bit value (BOOL or DWORD).
    template <typename Visitor> void ForEach(Visitor&& visit) {
        visit("Enabled", m_bEnabled);
        visit("Save", m_bSave);
        visit("HKVolUp", m_dwHKVolUp.dwValue);
        visit("HKVolDown", m_dwHKVolDown.dwValue);
        visit("HKVolMin", m_dwHKVolMin.dwValue);
        visit("HKVolMax", m_dwHKVolMax.dwValue);
        visit("HKVolMute", m_dwHKVolMute.dwValue);
    }
    template <typename Visitor> void ForEach(Visitor&& visit) const {
        const_cast<VelkoraSettings*>(this)->ForEach(
            [&](const char* key, const auto& value) { visit(key, value); });
    }
};
