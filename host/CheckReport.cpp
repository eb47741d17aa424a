/*
 * Keeps the check's report. say prints each line at once and keeps it, step adds a marked line and
 * counts its outcome, and write saves the kept lines to a file. The free functions describe a
 * module's file version, the Windows version and WOW64.
 */
#include "CheckReport.h"

#include <windows.h>

#include <cstdio>
#include <fstream>

void Report::say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed so that each line shows at once, even when the output is redirected to a file.
    std::fflush(stdout);
    m_lines.push_back(line);
}

void Report::step(Outcome outcome, const std::string& name, const std::string& detail) {
    // Indexed by Outcome, so the order follows kOk, kFailed, kPlatform, kSkipped. The padding
    // lines the step names up.
    static const char* const kMarks[] = {"[ok]      ", "[FAILED]  ", "[platform]", "[skipped] "};
    say("  " + std::string(kMarks[outcome]) + " " + name + ": " + detail);
    ++m_counts[outcome];
}

bool Report::write(const std::string& path) const {
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : m_lines)
        file << line << "\r\n";
    // The stream's state after the last write tells whether opening and every write succeeded.
    return static_cast<bool>(file);
}

std::string FileVersion(const std::string& path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0)
        return "none";
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info)
        return "none";
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionLS));
}

std::string WindowsDescription() {
    // The version Windows really is (RtlGetVersion), and the one it reports to programs without
    // a manifest, which is what the plug-in decides by.
    RTL_OSVERSIONINFOW real = {};
    real.dwOSVersionInfoSize = sizeof real;
    using RtlGetVersionProc = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
    // ntdll is mapped into every process, so its handle is looked up rather than loaded.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto getVersion = reinterpret_cast<RtlGetVersionProc>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    std::string text = "Windows";
    if (getVersion && getVersion(&real) == 0)
        text += " " + std::to_string(real.dwMajorVersion) + "." +
                std::to_string(real.dwMinorVersion) + " (build " +
                std::to_string(real.dwBuildNumber) + ")";
    // GetVersion keeps the major version in the low byte of the low word and the minor version in
    // the high byte, so a low word of 0x0206 reads 6.2.
    DWORD reported = GetVersion();
    text += ", reported to programs as " + std::to_string(LOBYTE(LOWORD(reported))) + "." +
            std::to_string(HIBYTE(LOWORD(reported)));
    using WineVersionProc = const char*(CDECL*)();
    auto wine = reinterpret_cast<WineVersionProc>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    // Only Wine's ntdll has this export, so its presence alone shows that the host runs under
    // Wine.
    if (wine)
        text += std::string(", under Wine ") + wine();
    return text;
}

std::string Wow64Description() {
    using IsWow64ProcessProc = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto isWow64 = reinterpret_cast<IsWow64ProcessProc>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    // Looked up at run time. When kernel32 lacks the export, or the call fails, the host is
    // described as running without WOW64.
    if (isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64)
        return "a 32-bit host under WOW64 on 64-bit Windows";
    return "a 32-bit host on 32-bit Windows (no WOW64)";
}
