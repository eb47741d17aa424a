// A bounded soak of Velkora.kpl: start/stop cycles, hot keys and load/unload cycles, with the
// process's handles, GDI and USER objects and private bytes before and after each.
#include <windows.h>
#include <objbase.h>

#include <cstdio>

#include "BenchSupport.h"
#include "PluginUnderTest.h"
#include "host/support/BusyWindowThread.h"
#include "host/virtual_audio/VirtualAudioDevice.h"

namespace {

bool Report(const char* what, const ProcessFigures& before, const ProcessFigures& after,
            double seconds) {
    long threads = static_cast<long>(after.threads) - static_cast<long>(before.threads);
    long handles = static_cast<long>(after.handles) - static_cast<long>(before.handles);
    long gdi = static_cast<long>(after.gdiObjects) - static_cast<long>(before.gdiObjects);
    long user = static_cast<long>(after.userObjects) - static_cast<long>(before.userObjects);
    long long bytes =
        static_cast<long long>(after.privateBytes) - static_cast<long long>(before.privateBytes);
    std::printf("| %-38s | %7.1f s | %2lu -> %2lu (%+ld) | %4lu -> %4lu (%+ld) | %3lu -> %3lu "
                "(%+ld) | %3lu -> %3lu (%+ld) | %+9lld |\n",
                what, seconds, before.threads, after.threads, threads, before.handles,
                after.handles, handles, before.gdiObjects, after.gdiObjects, gdi,
                before.userObjects, after.userObjects, user, bytes);
    return threads == 0 && handles == 0 && gdi == 0 && user == 0;
}

} // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    VirtualAudioDevice device;
    device.state().record = false;
    std::string pluginPath = ProgramFolder() + "..\\Velkora.kpl";
    bool clean = true;

    std::printf("| %-38s | %9s | %-14s | %-18s | %-17s | %-17s | %-9s |\n", "soak", "time",
                "threads", "handles", "GDI objects", "USER objects", "private bytes");
    std::printf("|---|---|---|---|---|---|---|\n");
    {
        PluginModule plugin(pluginPath);
        if (!plugin.loaded()) {
            std::printf("cannot load %s\n", pluginPath.c_str());
            return 1;
        }
        BenchSettings::save = 1;
        ConfigureForBench(plugin);
        // Warm up: the platform's one-time allocations are not the plug-in's growth.
        for (int i = 0; i < 100; ++i) {
            plugin.send(PLUGIN_MSG_START, 0, 0);
            plugin.send(PLUGIN_MSG_STOP, 0, 0);
        }
        ProcessFigures before = MeasureProcess();
        double start = Seconds();
        for (int i = 0; i < 10000; ++i) {
            plugin.send(PLUGIN_MSG_START, 0, 0);
            plugin.send(PLUGIN_MSG_HOTKEY, 0x70 + (i % 5), 0);
            plugin.send(PLUGIN_MSG_STOP, 0, 0);
        }
        clean &=
            Report("10,000 start/stop, remember on", before, MeasureProcess(), Seconds() - start);

        plugin.send(PLUGIN_MSG_START, 0, 0);
        before = MeasureProcess();
        start = Seconds();
        for (int i = 0; i < 1000000; ++i)
            plugin.send(PLUGIN_MSG_HOTKEY, 0x70 + (i % 5), 0);
        clean &= Report("1,000,000 hot keys", before, MeasureProcess(), Seconds() - start);
        plugin.send(PLUGIN_MSG_STOP, 0, 0);

        // The level display on: made at a burst's first key, updated in place, ended by the
        // stop; and left to fade out by itself. After one warm-up, which leaves the platform's
        // own caches for painted popups.
        BenchSettings::showLevel = 1;
        ConfigureForBench(plugin);
        auto burstThenStop = [&] {
            plugin.send(PLUGIN_MSG_START, 0, 0);
            for (int k = 0; k < 5; ++k)
                plugin.send(PLUGIN_MSG_HOTKEY, 0x70 + k, 0);
            Sleep(1);
            plugin.send(PLUGIN_MSG_STOP, 0, 0);
        };
        auto waitForFade = [] {
            for (int w = 0; w < 400 && FindWindowA("VelkoraLevel", nullptr); ++w)
                Sleep(10);
            Sleep(50); // its thread leaves right after its window
        };
        burstThenStop();
        plugin.send(PLUGIN_MSG_START, 0, 0);
        plugin.send(PLUGIN_MSG_HOTKEY, 0x70, 0);
        waitForFade();
        plugin.send(PLUGIN_MSG_STOP, 0, 0);
        before = MeasureProcess();
        start = Seconds();
        for (int i = 0; i < 2000; ++i)
            burstThenStop();
        clean &= Report("2,000 bursts with the display, stopped", before, MeasureProcess(),
                        Seconds() - start);
        before = MeasureProcess();
        start = Seconds();
        plugin.send(PLUGIN_MSG_START, 0, 0);
        for (int i = 0; i < 10; ++i) {
            for (int k = 0; k < 20; ++k)
                plugin.send(PLUGIN_MSG_HOTKEY, 0x70 + (k & 1), 0);
            waitForFade();
        }
        plugin.send(PLUGIN_MSG_STOP, 0, 0);
        clean &= Report("10 bursts with the display, faded", before, MeasureProcess(),
                        Seconds() - start);

        // Stops while the display's thread is held inside a window move: the stop waits for it
        // without the plug-in's lock, and the next start's display is made afresh.
        before = MeasureProcess();
        start = Seconds();
        for (int i = 0; i < 50; ++i) {
            plugin.send(PLUGIN_MSG_START, 0, 0);
            plugin.send(PLUGIN_MSG_HOTKEY, 0x70, 0);
            HWND display = nullptr;
            for (int w = 0; w < 200 && !(display = FindWindowA("VelkoraLevel", nullptr)); ++w)
                Sleep(1);
            if (display) {
                BusyWindowThread busy(GetWindowThreadProcessId(display, nullptr), 30);
                plugin.send(PLUGIN_MSG_HOTKEY, 0x71, 0);
                for (int w = 0; w < 100 && !BusyWindowThread::busy(); ++w)
                    Sleep(1);
                plugin.send(PLUGIN_MSG_STOP, 0, 0);
            } else {
                plugin.send(PLUGIN_MSG_STOP, 0, 0);
            }
        }
        waitForFade();
        clean &=
            Report("50 stops while the display draws", before, MeasureProcess(), Seconds() - start);

        // The looks the user can set, read at each showing: the light theme, the dark one, and
        // no animations (high contrast cannot be switched on under Wine).
        const char personalize[] =
            "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
        before = MeasureProcess();
        start = Seconds();
        for (int look = 0; look < 3; ++look) {
            DWORD light = look == 0 ? 1 : 0;
            RegSetKeyValueA(HKEY_CURRENT_USER, personalize, "SystemUsesLightTheme", REG_DWORD,
                            &light, sizeof light);
            SystemParametersInfoA(SPI_SETCLIENTAREAANIMATION, 0,
                                  reinterpret_cast<PVOID>(static_cast<UINT_PTR>(look != 2)), 0);
            for (int i = 0; i < 300; ++i)
                burstThenStop();
            plugin.send(PLUGIN_MSG_START, 0, 0);
            plugin.send(PLUGIN_MSG_HOTKEY, 0x70, 0);
            waitForFade();
            plugin.send(PLUGIN_MSG_STOP, 0, 0);
        }
        RegDeleteKeyValueA(HKEY_CURRENT_USER, personalize, "SystemUsesLightTheme");
        SystemParametersInfoA(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<PVOID>(TRUE), 0);
        clean &= Report("900 bursts in three looks", before, MeasureProcess(), Seconds() - start);
        BenchSettings::showLevel = 0;
    }
    {
        for (int i = 0; i < 20; ++i) {
            PluginModule warm(pluginPath);
        }
        ProcessFigures before = MeasureProcess();
        double start = Seconds();
        for (int i = 0; i < 1000; ++i) {
            PluginModule plugin(pluginPath);
            ConfigureForBench(plugin);
            plugin.send(PLUGIN_MSG_START, 0, 0);
            plugin.send(PLUGIN_MSG_HOTKEY, 0x74, 0);
            // Every other cycle unloads without a stop: the module must let go by itself.
            if (i & 1)
                plugin.send(PLUGIN_MSG_STOP, 0, 0);
        }
        clean &= Report("1,000 load/start/unload", before, MeasureProcess(), Seconds() - start);

        // Unloaded without a stop while the display is up: the module goes when it has faded.
        BenchSettings::showLevel = 1;
        before = MeasureProcess();
        start = Seconds();
        for (int i = 0; i < 10; ++i) {
            PluginModule plugin(pluginPath);
            ConfigureForBench(plugin);
            plugin.send(PLUGIN_MSG_START, 0, 0);
            plugin.send(PLUGIN_MSG_HOTKEY, 0x70, 0);
            Sleep(50);
        }
        clean &=
            Report("10 unloads with the display up", before, MeasureProcess(), Seconds() - start);
        BenchSettings::showLevel = 0;
    }
    std::printf("\nCOM references still held on the device: %ld\n", device.state().references);
    clean &= device.state().references == 0;
    std::printf("%s\n", clean ? "no growth of handles or objects" : "GROWTH FOUND");
    return clean ? 0 : 1;
}
