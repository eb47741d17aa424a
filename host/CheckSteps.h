// The plug-in's step arithmetic as a field check expects it, in the back-end's units.
#pragma once

#include <windows.h>

#include <cstdlib>

#include "audio/MixerStep.h"

// The levels the check expects after a step.
struct Steps {
    bool coreAudio;
    DWORD min, max, steps;

    int up(int level) const { return step(level, true); }
    int down(int level) const { return step(level, false); }
    int twoSteps() const {
        return coreAudio ? 400 : 2 * static_cast<int>(MixerStepAmount(min, max, steps));
    }
    // Levels that differ by less than this are the same as far as the user can hear: a device
    // may keep its level in its own units.
    int tolerance() const {
        int span = static_cast<int>(max - min) / 200;
        return span > 1 ? span : 1;
    }
    bool same(int a, int b) const { return std::abs(a - b) <= tolerance(); }

  private:
    int step(int level, bool upward) const {
        if (!coreAudio)
            return static_cast<int>(
                MixerStepLevel(static_cast<DWORD>(level), min, max, steps, upward));
        volatile double quotient = static_cast<double>(level) / 10000.0;
        volatile float scalar = static_cast<float>(quotient);
        volatile float next = upward ? scalar + 0.02f : scalar - 0.02f;
        float clamped = next > 1.0f ? 1.0f : next < 0.0f ? 0.0f : next;
        volatile float product = clamped * 10000.0f;
        return static_cast<int>(product);
    }
};
