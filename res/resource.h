// Resource and control identifiers.
#pragma once

#define IDD_SETTINGS 1000

// Control IDs may reuse 1000, as IDD_SETTINGS does: dialog templates and controls are numbered
// apart.
#define IDC_ENABLED 1000
#define IDC_HKVOLUP 1001
#define IDC_HKVOLDOWN 1002
#define IDC_HKVOLMAX 1003
#define IDC_HKVOLMIN 1004
#define IDC_HKVOLMUTE 1005
#define IDC_SAVE 1006
#define IDC_SHOWLEVEL 1007

#define IDR_VERSION 1
#define IDR_MANIFEST 2
