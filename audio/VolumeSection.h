// The section of the application's profile that holds the remembered levels and the marks of
// runs: "RntSave", under HKEY_CURRENT_USER\software\Quorvin\<module's base name>.
#pragma once

inline constexpr char VOLUME_SECTION[] = "RntSave";
