// Forced into every plug-in source in the MSVC-mode check: the platform and standard headers
// first, then the GCC-only spellings poisoned, so that only the project's own code can hit them.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#pragma clang poison __attribute__ __typeof__ __extension__ asm __asm__ __builtin_expect
