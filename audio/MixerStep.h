// The arithmetic of one step on the mixer back-end, in the control's raw units.
#pragma once

#include <windows.h>

// The amount of one step: a fiftieth of the range, raised to the next multiple of the
// control's step count. A step count of 0 counts as 1.
DWORD MixerStepAmount(DWORD dwMin, DWORD dwMax, DWORD dwSteps);

// The level one step up or down from dwCurrent, held within dwMin and dwMax.
DWORD MixerStepLevel(DWORD dwCurrent, DWORD dwMin, DWORD dwMax, DWORD dwSteps, bool bUp);
