// The plug-in's settings: what the host keeps for it, what the settings dialog edits and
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
    // "ShowLevel": the level display at each hot key; non-zero is on. Added after the seven, and
    // on unless the host holds a 0 for it, so that existing settings show the display.
    BOOL m_bShowLevel = TRUE;
    // "Step": the step of the up and down keys, in percent of the range, 1 to 25; 2 by default,
    // and for a stored value outside 1..25.
    int m_nStep = kDefaultStep;

    static constexpr int kDefaultStep = 2;
    static constexpr int kMaxStep = 25;
    int Step() const { return m_nStep >= 1 && m_nStep <= kMaxStep ? m_nStep : kDefaultStep; }
    // "LevelPlace": where the level display stands, 0 (bottom centre, the default) to 5; any other
    // value counts as 0 (LevelPlacement.h).
    int m_nLevelPlace = 0;

    // Calls visit(key, value, default) for each setting in the order of every load and save,
    // with the key the host stores it under, a reference to its 32-bit value (BOOL or DWORD)
    // and the default a read passes to the host.
    template <typename Visitor> void ForEach(Visitor&& visit) {
        visit("Enabled", m_bEnabled, 0);
        visit("Save", m_bSave, 0);
        visit("HKVolUp", m_dwHKVolUp.dwValue, 0);
        visit("HKVolDown", m_dwHKVolDown.dwValue, 0);
        visit("HKVolMin", m_dwHKVolMin.dwValue, 0);
        visit("HKVolMax", m_dwHKVolMax.dwValue, 0);
        visit("HKVolMute", m_dwHKVolMute.dwValue, 0);
        visit("ShowLevel", m_bShowLevel, 1);
        visit("Step", m_nStep, kDefaultStep);
        visit("LevelPlace", m_nLevelPlace, 0);
    }
    template <typename Visitor> void ForEach(Visitor&& visit) const {
        const_cast<VelkoraSettings*>(this)->ForEach(
            [&](const char* key, const auto& value, int nDefault) { visit(key, value, nDefault); });
    }
};
