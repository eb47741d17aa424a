// A host's session with the plug-in against the virtual audio device: COM initialised on the
// thread, the device registered, a recording host and the loaded plug-in, torn down in the
// order a host keeps (the plug-in unloads before the device and COM go).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/virtual_audio/VirtualAudioDevice.h"
#include "tests/support/Protocol.h"
#include "host/support/ComApartment.h"
#include "host/support/PluginModule.h"
#include "tests/support/TestPaths.h"
#include "tests/support/RecordingHost.h"

// The hot keys that sessions use: F1 to F5 for up, down, minimum, maximum and mute.
enum : int { KEY_UP = 0x70, KEY_DOWN = 0x71, KEY_MIN = 0x72, KEY_MAX = 0x73, KEY_MUTE = 0x74 };

struct PluginSession {
    // Loads the settings through the callback: enabled, the given remember option, F1 to F5, and
    // the level display off unless asked for (its own tests turn it on).
    void configure(bool enabled, bool save, bool showLevel = false);
    int key(int code) { return plugin.send(MSG_HOTKEY, code); }
    void start() { plugin.send(MSG_START); }
    void stop() { plugin.send(MSG_STOP); }
    VirtualAudioState& audio() { return device.state(); }

    ComApartment com;
    VirtualAudioDevice device;
    RecordingHost host;
    PluginModule plugin{PluginPath()};
};

// Deletes the remembered levels: the registry key and the initialisation file of the
// module name given (the application name of the plug-in).
void ForgetRememberedLevels(const std::string& appName = "Velkora");

// Reads a remembered level from the registry; false when the value is missing. Also reports
// the value's type and size through the out-parameters when they are given.
bool ReadRememberedLevel(const std::string& value, int* level, DWORD* type = nullptr,
                         DWORD* size = nullptr, const std::string& appName = "Velkora");

// A remembered level, or -2 when there is none.
int Remembered(const char* name);

// Writes a remembered value into the registry, as a level of the given type and bytes, or as a
// REG_DWORD level.
void WriteRemembered(const char* name, DWORD type, const void* data, DWORD size,
                     const std::string& appName = "Velkora");
void WriteRememberedLevel(const char* name, int level, const std::string& appName = "Velkora");

// The names of the marks of runs in the registry: every value whose name begins with "OpenRun".
std::vector<std::string> RunMarks(const std::string& appName = "Velkora");

// A run's mark as the plug-in writes it: a REG_BINARY value of 296 bytes.
struct RunMarkData {
    DWORD size = 296;
    DWORD processId = 0;
    FILETIME processCreated = {};
    ULONGLONG runToken = 0;
    LONG ownLevel = -1;
    DWORD flags = 0; // 1: the run muted the output
    WCHAR output[128] = {};
    FILETIME marked = {}; // when the run first marked; the newest marks are kept
};
static_assert(sizeof(RunMarkData) == 296, "the mark's layout");
// A mark for `output` (an endpoint identifier) naming the process `processId` created at
// `created`, marked at `marked` (100 ns units).
RunMarkData DeadRunMark(const wchar_t* output, int ownLevel, bool muted, DWORD processId,
                        ULONGLONG created, ULONGLONG marked = 0);
void WriteRunMark(const char* name, const RunMarkData& mark,
                  const std::string& appName = "Velkora");

// Single-precision step arithmetic as the endpoint sees it, and a scalar read as a level.
float StepUp(float scalar);
float StepDown(float scalar);
int LevelOf(float scalar);

// The path of "<appName>.INI" in the Windows directory.
std::string IniPath(const std::string& appName = "Velkora");

// A test with a fresh session: no remembered levels before or after, COM and the virtual device
// ready, the plug-in loaded (and unloaded before the device and COM go).
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetRememberedLevels();
        ASSERT_TRUE(s.com.ok());
        ASSERT_TRUE(s.device.registered());
        ASSERT_TRUE(s.plugin.loaded());
    }
    void TearDown() override {
        s.plugin.unload();
        ForgetRememberedLevels();
    }

    PluginSession s;
};
