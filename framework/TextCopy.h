// Copies of texts that the system hands over (device names), into buffers of a fixed size.
#pragma once

#include <windows.h>

// Copies `pszSource` into `pszTarget`, `cchTarget` UTF-16 units with the end. A text that does
// not fit is cut on a character boundary, never inside a surrogate pair, and ends with "…" where
// it was cut. Nothing is read past the end of the source.
void CopyCutText(LPWSTR pszTarget, int cchTarget, LPCWSTR pszSource);
