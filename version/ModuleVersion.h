// Reads a loaded module's version resource; the object is the fixed version information.
#pragma once

#include <windows.h>

struct TRANSLATION {
    WORD wLanguage;
    WORD wCodePage;
};

class CModuleVersion : public VS_FIXEDFILEINFO {
  public:
    CModuleVersion();
    virtual ~CModuleVersion();

    CModuleVersion(const CModuleVersion&) = delete;
    CModuleVersion& operator=(const CModuleVersion&) = delete;

    // Reads the version of the loaded module of that name, or of this module for null.
    // TRUE when the fixed information was read and carries its signature.
    BOOL ReadVersion(const char* lpszModuleName);

    BYTE* m_pVersionData;
    TRANSLATION m_translation;
};
