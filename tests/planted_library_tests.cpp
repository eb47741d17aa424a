// Libraries planted beside a host program under the names of the system's: the plug-in loads
// none of them. Stand-ins (tests/stand_in_library.c) of the two libraries it loads at run time
// leave a mark when they are loaded. Wine is told to search for them as Windows does, the
// program's folder before its own copies, through its per-program settings in the registry.
// (The version library cannot be planted under Wine: Wine's own user32 imports it, so every
// program in the folder would load the stand-in. The plug-in's imports are checked instead.)
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestPaths.h"

namespace {

const char* const kLibraries[] = {"comctl32.dll", "winmm.dll"};
const char* const kHosts[] = {"planted_host.exe", "planted_host_xp.exe"};

std::string OverridesKey(const char* host) {
    return std::string("Software\\Wine\\AppDefaults\\") + host + "\\DllOverrides";
}

class PlantedLibraries : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "velkora-planted\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        std::string built = ProgramFolder();
        // Under the second name the bench reports Windows XP: the start opens the mixer.
        for (const char* host : kHosts) {
            ASSERT_TRUE(
                CopyFileA((built + "planted_host.exe").c_str(), (folder + host).c_str(), FALSE));
            HKEY key = nullptr;
            ASSERT_EQ(ERROR_SUCCESS,
                      RegCreateKeyExA(HKEY_CURRENT_USER, OverridesKey(host).c_str(), 0, nullptr, 0,
                                      KEY_WRITE, nullptr, &key, nullptr));
            for (const char* name : kLibraries) {
                std::string library(name, std::strlen(name) - 4); // without ".dll"
                RegSetValueExA(key, library.c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>("native,builtin"), 15);
            }
            RegCloseKey(key);
        }
        for (const char* name : kLibraries)
            ASSERT_TRUE(
                CopyFileA((built + "stand_ins\\" + name).c_str(), (folder + name).c_str(), FALSE));
    }
    void TearDown() override {
        for (const char* name : kLibraries) {
            DeleteFileA((folder + name).c_str());
            DeleteFileA((folder + name + ".loaded").c_str());
        }
        for (const char* host : kHosts) {
            DeleteFileA((folder + host).c_str());
            RegDeleteTreeA(HKEY_CURRENT_USER, OverridesKey(host).c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }

    // Runs a host of the folder with the arguments given; the stand-ins that were loaded.
    std::vector<std::string> run(const std::string& host, const std::string& arguments,
                                 DWORD* exitCode) {
        for (const char* name : kLibraries)
            DeleteFileA((folder + name + ".loaded").c_str());
        *exitCode = RunAndWait("\"" + folder + host + "\" " + arguments);
        std::vector<std::string> loaded;
        for (const char* name : kLibraries)
            if (GetFileAttributesA((folder + name + ".loaded").c_str()) != INVALID_FILE_ATTRIBUTES)
                loaded.push_back(name);
        return loaded;
    }

    std::string folder;
};

TEST_F(PlantedLibraries, NoneIsLoadedByTheDialogOrAStart) {
    struct Case {
        const char* host; // the second name is reported Windows XP: the start opens the mixer
        const char* step;
    } const cases[] = {
        {"planted_host.exe", "configure"},
        {"planted_host.exe", "start"},
        {"planted_host_xp.exe", "configure"},
        {"planted_host_xp.exe", "start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.step);
        DWORD exitCode = 0;
        EXPECT_EQ(std::vector<std::string>{},
                  run(c.host, "\"" + PluginPath() + "\" " + c.step, &exitCode));
        EXPECT_EQ(42u, exitCode) << "the step worked";
    }
}

TEST_F(PlantedLibraries, ALibraryAskedForByBareNameIsTheStandIn) {
    // What the test would see of a plug-in that asked by bare name.
    DWORD exitCode = 0;
    EXPECT_EQ((std::vector<std::string>{"comctl32.dll", "winmm.dll"}),
              run("planted_host.exe", "bare", &exitCode));
    EXPECT_EQ(42u, exitCode);
}

TEST(HostsLibraryReferences, AreLeftAsTheyWere) {
    // The host loaded the library itself before the plug-in did its step with it; afterwards
    // the host's own reference, and only that, holds it. (The version library cannot be checked
    // so under Wine: Wine's user32 holds it too.)
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "velkora-references\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    struct Case {
        const char* host; // the second name is reported Windows XP: the start opens the mixer
        const char* step;
    } const cases[] = {
        {"planted_host.exe", "configure"},
        {"planted_host_xp.exe", "start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.step);
        std::string host = folder + c.host;
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "planted_host.exe").c_str(), host.c_str(), FALSE));
        EXPECT_EQ(42u, RunAndWait("\"" + host + "\" \"" + PluginPath() + "\" " + c.step + " hold"))
            << "7: the host's reference was given back; 8: one was left behind (the dialog's), "
               "or winmm went (the start's)";
        DeleteFileA(host.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

TEST(PluginImports, OnlyLibrariesTheSystemAlwaysLoadsFromItsOwnFolder) {
    // A library that is not one of the system's known libraries is looked for beside the host
    // program first: the plug-in loads any other library at run time, from the system folder.
    HMODULE plugin = LoadLibraryExA(PluginPath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(nullptr, plugin);
    auto base = reinterpret_cast<const BYTE*>(plugin);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> imports;
    for (auto d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         d->Name != 0; ++d) {
        std::string name = reinterpret_cast<const char*>(base + d->Name);
        CharLowerA(&name[0]);
        imports.push_back(name);
    }
    FreeLibrary(plugin);
    std::sort(imports.begin(), imports.end());
    EXPECT_EQ((std::vector<std::string>{"advapi32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll",
                                        "ole32.dll", "user32.dll"}),
              imports);
}

} // namespace
