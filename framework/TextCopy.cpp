/*
 * Copies a wide text into a fixed buffer, and cuts a text that is too long, marking the cut with
 * an ellipsis.
 */
#include "TextCopy.h"

void CopyCutText(LPWSTR pszTarget, int cchTarget, LPCWSTR pszSource) {
    if (cchTarget <= 0)
        return;
    int length = 0;
    while (length < cchTarget && pszSource[length] != L'\0')
        ++length;
    if (length < cchTarget) {
        CopyMemory(pszTarget, pszSource, (length + 1) * sizeof(WCHAR));
        return;
    }
    // Room for the ellipsis and the end.
    int kept = cchTarget - 2;
    if (kept < 0) {
        pszTarget[0] = L'\0';
        return;
    }
    // The ellipsis must not follow half of a surrogate pair. With cchTarget 5, kept is 3, and if
    // unit 2 is a high surrogate only 2 units are copied.
    if (kept > 0 && IS_HIGH_SURROGATE(pszSource[kept - 1]))
        --kept;
    CopyMemory(pszTarget, pszSource, kept * sizeof(WCHAR));
    pszTarget[kept] = L'\x2026';
    pszTarget[kept + 1] = L'\0';
}
