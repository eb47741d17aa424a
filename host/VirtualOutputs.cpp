/*
 * Reads the two outputs' levels, mute states and names from an INI file into the shared virtual
 * device state, and save() writes the levels and mute states back. In the state a level is a float
 * from 0 to 1; in the file it is an integer from 0 to 10000. Before asking the device to move the
 * default or to unplug or replug output 1, the other methods check the plug state, so a refused
 * request reaches no notification client.
 */
#include "VirtualOutputs.h"

#include <windows.h>

#include <cstdio>

namespace {

// Index 0 is output 1 and index 1 is output 2, in every array of this file.
const char* const kSections[] = {"Device", "Second"};
const int kFirstRunLevels[] = {5000, 7000};

// Rounds to the nearest ten-thousandth: 0.123456 gives 1234.56 + 0.5 = 1235.06, which truncates to
// 1235. The volatile float forces the sum to be rounded to float before it is truncated.
int LevelOf(float scalar) {
    volatile float product = scalar * 10000.0f + 0.5f;
    return static_cast<int>(product);
}

} // namespace

// m_device is built before this body runs, and its constructor resets the shared state, so the
// values read here are the ones that stay. A level outside 0..10000, such as 12000, falls back to
// the first-run level, which is 5000 for output 1.
VirtualOutputs::VirtualOutputs(const std::string& statePath) : m_path(statePath) {
    VirtualAudioState& state = m_device.state();
    float* levels[] = {&state.level, &state.secondLevel};
    BOOL* mutes[] = {&state.mute, &state.secondMute};
    for (int i = 0; i < 2; ++i) {
        int level = static_cast<int>(
            GetPrivateProfileIntA(kSections[i], "Level", kFirstRunLevels[i], m_path.c_str()));
        if (level < 0 || level > 10000)
            level = kFirstRunLevels[i];
        *levels[i] = static_cast<float>(level) / 10000.0f;
        *mutes[i] = GetPrivateProfileIntA(kSections[i], "Muted", 0, m_path.c_str()) ? TRUE : FALSE;
    }
    // A name of its own for an output, as devices have ("Speakers (High Definition Audio
    // Device)"); kept by whoever writes the file, never written here.
    std::wstring* names[] = {&state.firstName, &state.secondName};
    const wchar_t* const wideSections[] = {L"Device", L"Second"};
    std::wstring widePath(m_path.begin(), m_path.end());
    for (int i = 0; i < 2; ++i) {
        // Only a non-empty Name key replaces the name the state already holds.
        wchar_t name[256] = {};
        if (GetPrivateProfileStringW(wideSections[i], L"Name", L"", name, 256, widePath.c_str()))
            *names[i] = name;
    }
}

// Names are left alone, and each level goes through LevelOf, so 0.5 is written as "5000".
void VirtualOutputs::save() {
    VirtualAudioState& state = m_device.state();
    const float levels[] = {state.level, state.secondLevel};
    const BOOL mutes[] = {state.mute, state.secondMute};
    for (int i = 0; i < 2; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", LevelOf(levels[i]));
        WritePrivateProfileStringA(kSections[i], "Level", text, m_path.c_str());
        WritePrivateProfileStringA(kSections[i], "Muted", mutes[i] ? "1" : "0", m_path.c_str());
    }
}

std::string VirtualOutputs::describe() {
    VirtualAudioState& state = m_device.state();
    const float levels[] = {state.level, state.secondLevel};
    const BOOL mutes[] = {state.mute, state.secondMute};
    std::string text;
    for (int i = 0; i < 2; ++i) {
        char line[112];
        // When an output is the default, the default mark wins over the unplugged mark.
        const char* mark = state.defaultDevice == i           ? " (default)"
                           : i == 0 && state.firstInvalidated ? " (unplugged)"
                                                              : "";
        // A level of 0.48 shows as "48% (level 4800)". Every line after the first starts with a
        // newline.
        std::snprintf(line, sizeof line, "%soutput %d%s: %d%% (level %d), %s", i ? "\n" : "", i + 1,
                      mark, static_cast<int>(levels[i] * 100.0f + 0.5f), LevelOf(levels[i]),
                      mutes[i] ? "muted" : "sound on");
        text += line;
    }
    return text;
}

// Output 1 maps to device index 0, and any other number maps to index 1.
bool VirtualOutputs::moveDefault(int output) {
    if (output == 1 && m_device.state().firstInvalidated)
        return false;
    m_device.moveDefault(output - 1);
    return true;
}

bool VirtualOutputs::unplugFirst() {
    if (m_device.state().firstInvalidated)
        return false;
    m_device.unplugFirst();
    return true;
}

bool VirtualOutputs::replugFirst() {
    if (!m_device.state().firstInvalidated)
        return false;
    m_device.replugFirst();
    return true;
}

int VirtualOutputs::defaultOutput() {
    return m_device.state().defaultDevice + 1;
}
