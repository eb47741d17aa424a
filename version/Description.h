// The one-line description that the host shows for the plug-in.
#pragma once

// The longest description, "Velkora v65535.65535.65535", with its zero byte.
constexpr unsigned DESCRIPTION_MAX_BYTES = 27;

// Writes the description of a loaded module (this module for null) and its zero byte into
// pszBuffer: never more than DESCRIPTION_MAX_BYTES bytes.
void WriteDescription(char* pszBuffer, const char* lpszModuleName = nullptr);
