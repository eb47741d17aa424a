#include "Configure.h"

int ConfigureSettings(HWND) { return 0; }
