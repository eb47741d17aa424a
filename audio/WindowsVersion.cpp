#include "WindowsVersion.h"

namespace {

// GetVersion is deprecated in newer SDKs for the version helpers, but those do not exist on
// Windows XP, and the back-end rule is defined on the major version exactly as GetVersion
// reports it (compatibility shims included). This is the one place that asks.
DWORD ReportedVersion() {
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#endif
    return GetVersion();
#if defined(_MSC_VER)
#pragma warning(pop)
#endif
}

} // namespace

BOOL IsVistaOrLater() {
    return LOBYTE(ReportedVersion()) > 5;
}
