// Which back-end the running Windows calls for.
#pragma once

#include <windows.h>

// TRUE when the major version that Windows reports is above 5 (Core Audio exists).
BOOL IsVistaOrLater();
