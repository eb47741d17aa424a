// Benchmarks of Velkora.kpl against the same platform work done directly, measured side by
// side in one run (best of several runs each), on the virtual audio device.
#include <windows.h>
#include <objbase.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "PluginUnderTest.h"
#include "audio/CoreAudioEndpoint.h"
#include "host/support/BusyWindowThread.h"
#include "host/virtual_audio/VirtualAudioDevice.h"

namespace {

const int kRuns = 7;

void Row(const char* what, double mine, double baseline, const char* unit, double scale,
         const char* goal) {
    std::printf("| %-44s | %10.1f %-2s | %10.1f %-2s | %6.2fx | %+9.1f %-2s | %-14s |\n", what,
                mine * scale, unit, baseline * scale, unit, mine / baseline,
                (mine - baseline) * scale, unit, goal);
}

// The hot key, and start + stop with the remember option off and on, of this build against
// another build of the plug-in (an earlier commit's, say), both loaded in this process and
// measured in turn, several times over.
int CompareWithOtherBuild(PluginModule& plugin, const std::string& otherPath,
                          VirtualAudioDevice& device) {
    PluginModule other(otherPath);
    if (!other.handler()) {
        std::printf("cannot load %s\n", otherPath.c_str());
        return 1;
    }
    // Side by side: each figure the best of its rounds, the two builds taking turns.
    auto sideBySide = [&](const char* what, int count, double scale, const char* unit,
                          auto&& workOn) {
        double mine = 1e30, theirs = 1e30;
        for (int round = 0; round < 3; ++round) {
            mine = std::min(mine, BestOf(kRuns, [&] { workOn(plugin); }));
            theirs = std::min(theirs, BestOf(kRuns, [&] { workOn(other); }));
        }
        Row(what, mine / count, theirs / count, unit, scale, "report");
    };

    BenchSettings::save = 0;
    ConfigureForBench(plugin);
    ConfigureForBench(other);
    plugin.send(PLUGIN_MSG_START, 0, 0);
    other.send(PLUGIN_MSG_START, 0, 0);
    const int keys = 1000000;
    sideBySide("hot key, this build vs the other", keys, 1e9, "ns", [&](const PluginModule& m) {
        PluginMsgHandler send = m.handler();
        for (int i = 0; i < keys; ++i)
            send(PLUGIN_MSG_HOTKEY, (i & 1) ? 0x71 : 0x70, 0);
    });
    plugin.send(PLUGIN_MSG_STOP, 0, 0);
    other.send(PLUGIN_MSG_STOP, 0, 0);

    // The level display on in this build: a key while it is up (it hands the level over and
    // returns) against the same key with it off; and the first key of a burst, which makes the
    // display's thread, against the other build's key after a start. Keys come from the host's
    // thread as fast as it can send them, so the display is never left to fade.
    {
        const int upKeys = 20000;
        double up = 1e30, off = 1e30;
        for (int round = 0; round < 3; ++round) {
            for (int showLevel : {1, 0}) {
                BenchSettings::showLevel = showLevel;
                ConfigureForBench(plugin);
                plugin.send(PLUGIN_MSG_START, 0, 0);
                plugin.send(PLUGIN_MSG_HOTKEY, 0x70, 0);
                for (int w = 0; showLevel && w < 200 && !FindWindowA("VelkoraLevel", nullptr); ++w)
                    Sleep(5);
                double t = BestOf(kRuns, [&] {
                    for (int i = 0; i < upKeys; ++i)
                        plugin.send(PLUGIN_MSG_HOTKEY, (i & 1) ? 0x71 : 0x70, 0);
                });
                (showLevel ? up : off) = std::min(showLevel ? up : off, t);
                plugin.send(PLUGIN_MSG_STOP, 0, 0);
            }
        }
        Row("hot key, display up vs display off", up / upKeys, off / upKeys, "us", 1e6,
            "<= 5 us added");

        const int bursts = 200;
        double first = 1e30, theirs = 1e30;
        for (int round = 0; round < 3; ++round) {
            for (PluginModule* m : {&plugin, &other}) {
                BenchSettings::showLevel = 1;
                ConfigureForBench(*m);
                double total = 0;
                for (int i = 0; i < bursts; ++i) {
                    m->send(PLUGIN_MSG_START, 0, 0);
                    double start = Seconds();
                    m->send(PLUGIN_MSG_HOTKEY, 0x70, 0);
                    total += Seconds() - start;
                    m->send(PLUGIN_MSG_STOP, 0, 0);
                }
                (m == &plugin ? first : theirs) =
                    std::min(m == &plugin ? first : theirs, total / bursts);
            }
        }
        Row("first key of a burst (makes the thread)", first, theirs, "us", 1e6, "report");

        // A whole run with the display against the same with it off, and against the other
        // build's with the display: the stop ends the display's thread and waits for it.
        const int runs = 50;
        double runUp = 1e30, runOff = 1e30, theirRunUp = 1e30;
        auto run = [&](PluginModule& m) {
            return BestOf(kRuns, [&] {
                for (int i = 0; i < runs; ++i) {
                    m.send(PLUGIN_MSG_START, 0, 0);
                    m.send(PLUGIN_MSG_HOTKEY, 0x70, 0);
                    m.send(PLUGIN_MSG_STOP, 0, 0);
                }
            });
        };
        for (int round = 0; round < 3; ++round) {
            BenchSettings::showLevel = 1;
            ConfigureForBench(plugin);
            ConfigureForBench(other);
            runUp = std::min(runUp, run(plugin));
            theirRunUp = std::min(theirRunUp, run(other));
            BenchSettings::showLevel = 0;
            ConfigureForBench(plugin);
            runOff = std::min(runOff, run(plugin));
        }
        Row("start + key + stop, display on vs off", runUp / runs, runOff / runs, "us", 1e6,
            "report");
        Row("start + key + stop with the display, vs other", runUp / runs, theirRunUp / runs, "us",
            1e6, "report");

        // Keys while the display's thread is busy drawing (held 300 ms inside a window move),
        // against keys with the display off.
        BenchSettings::showLevel = 1;
        ConfigureForBench(plugin);
        plugin.send(PLUGIN_MSG_START, 0, 0);
        plugin.send(PLUGIN_MSG_HOTKEY, 0x70, 0);
        HWND display = nullptr;
        for (int w = 0; w < 200 && !(display = FindWindowA("VelkoraLevel", nullptr)); ++w)
            Sleep(5);
        double busyKeys = 1e30;
        const int whileBusy = 2000;
        if (display) {
            BusyWindowThread busy(GetWindowThreadProcessId(display, nullptr), 300);
            plugin.send(PLUGIN_MSG_HOTKEY, 0x71, 0);
            for (int w = 0; w < 200 && !BusyWindowThread::busy(); ++w)
                Sleep(1);
            double start = Seconds();
            for (int i = 0; i < whileBusy; ++i)
                plugin.send(PLUGIN_MSG_HOTKEY, (i & 1) ? 0x71 : 0x70, 0);
            busyKeys = Seconds() - start;
        }
        plugin.send(PLUGIN_MSG_STOP, 0, 0);
        Row("hot key while the display's thread draws", busyKeys / whileBusy, off / upKeys, "us",
            1e6, "<= 5 us added");
        BenchSettings::showLevel = 0;
    }

    for (int save : {0, 1}) {
        BenchSettings::save = save;
        ConfigureForBench(plugin);
        ConfigureForBench(other);
        const int cycles = save ? 1000 : 10000;
        sideBySide(save ? "start + stop, remember on, vs the other"
                        : "start + stop, remember off, vs the other",
                   cycles, 1e6, "us", [&](const PluginModule& m) {
                       PluginMsgHandler send = m.handler();
                       for (int i = 0; i < cycles; ++i) {
                           send(PLUGIN_MSG_START, 0, 0);
                           send(PLUGIN_MSG_STOP, 0, 0);
                       }
                   });
    }
    // A key right after the default moved, with the remember option on: the output left gets its
    // own level back and the one taken up its host level. Only the keys are timed.
    {
        BenchSettings::save = 1;
        ConfigureForBench(plugin);
        ConfigureForBench(other);
        const int moves = 300;
        double mine = 1e30, theirs = 1e30;
        for (int round = 0; round < 3; ++round) {
            for (PluginModule* m : {&plugin, &other}) {
                device.moveDefault(0);
                m->send(PLUGIN_MSG_START, 0, 0);
                double keys = 0.0;
                for (int i = 0; i < moves; ++i) {
                    device.moveDefault((i + 1) & 1);
                    double start = Seconds();
                    m->send(PLUGIN_MSG_HOTKEY, 0x70, 0);
                    keys += Seconds() - start;
                }
                m->send(PLUGIN_MSG_STOP, 0, 0);
                double& best = m == &plugin ? mine : theirs;
                best = std::min(best, keys);
            }
        }
        device.moveDefault(0);
        Row("key after a move, remember on, vs the other", mine / moves, theirs / moves, "us", 1e6,
            "<= 1.10x");
    }
    auto fileSize = [](const std::string& path) {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)
                   ? static_cast<double>(data.nFileSizeLow)
                   : 0.0;
    };
    Row("the plug-in's file size", fileSize(ProgramFolder() + "..\\Velkora.kpl"),
        fileSize(otherPath), "KB", 1.0 / 1024, "<= 64 KiB");
    return 0;
}

} // namespace

// velkora_bench [OTHER.kpl]: with another build of the plug-in, only the two side by side.
int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    VirtualAudioDevice device;
    device.state().record = false;
    std::string folder = ProgramFolder();
    std::string pluginPath = folder + "..\\Velkora.kpl";
    std::string emptyPath = folder + "empty.kpl";

    std::printf("| %-44s | %13s | %13s | %7s | %12s | %-14s |\n", "measure", "Velkora", "baseline",
                "ratio", "added", "goal");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(15, '-').c_str(),
                std::string(15, '-').c_str(), std::string(9, '-').c_str(),
                std::string(14, '-').c_str(), std::string(16, '-').c_str());
    {
        PluginModule plugin(pluginPath);
        PluginMsgHandler send = plugin.handler();
        if (!send) {
            std::printf("cannot load %s\n", pluginPath.c_str());
            return 1;
        }
        if (argc > 1)
            return CompareWithOtherBuild(plugin, argv[1], device);
        // 1. A hot key on the Core Audio back-end against the scalar read and set done directly.
        const int keys = 1000000;
        BenchSettings::save = 0;
        ConfigureForBench(plugin);
        send(PLUGIN_MSG_START, 0, 0);
        long created = device.state().objectsCreated;
        double viaPlugin = BestOf(kRuns, [&] {
            for (int i = 0; i < keys; ++i)
                send(PLUGIN_MSG_HOTKEY, (i & 1) ? 0x71 : 0x70, 0);
        });
        bool nothingCreated = device.state().objectsCreated == created;
        send(PLUGIN_MSG_STOP, 0, 0);
        ComPtr<IAudioEndpointVolume> direct;
        OpenDefaultEndpointVolume(direct);
        double viaPlatform = BestOf(kRuns, [&] {
            for (int i = 0; i < keys; ++i) {
                float scalar = 0.0f;
                direct->GetMasterVolumeLevelScalar(&scalar);
                scalar += (i & 1) ? -0.02f : 0.02f;
                scalar = scalar > 1.0f ? 1.0f : scalar < 0.0f ? 0.0f : scalar;
                direct->SetMasterVolumeLevelScalar(scalar, nullptr);
            }
        });
        direct.Reset();
        Row("hot key (message 22), per message", viaPlugin / keys, viaPlatform / keys, "ns", 1e9,
            "<= 50 ns added");
        // The plug-in serialises its messages with a critical section: part of the added cost.
        CRITICAL_SECTION lock;
        InitializeCriticalSection(&lock);
        double locking = BestOf(kRuns, [&] {
            for (int i = 0; i < keys; ++i) {
                EnterCriticalSection(&lock);
                LeaveCriticalSection(&lock);
            }
        });
        DeleteCriticalSection(&lock);
        std::printf("| %-44s | %10.1f ns | %13s | %7s | %12s | %-14s |\n",
                    "  of which the lock, per message", locking / keys * 1e9, "", "", "",
                    "platform");

        // 2. Start and stop against the direct open, sound-on and release.
        const int cycles = 20000;
        double startStop = BestOf(kRuns, [&] {
            for (int i = 0; i < cycles; ++i) {
                send(PLUGIN_MSG_START, 0, 0);
                send(PLUGIN_MSG_STOP, 0, 0);
            }
        });
        double openRelease = BestOf(kRuns, [&] {
            for (int i = 0; i < cycles; ++i) {
                ComPtr<IAudioEndpointVolume> e;
                OpenDefaultEndpointVolume(e);
                e->SetMute(FALSE, nullptr);
            }
        });
        Row("start + stop (9, 4), remember off, per cycle", startStop / cycles,
            openRelease / cycles, "us", 1e6, "<= 1.10x");

        // 2b. A hot key right after the default output moved: the key carries the move out
        // (the old output left as a stop leaves it, the new one opened) before its action. The
        // notification itself, delivered by the device's own thread, is not timed.
        const int moves = 2000;
        auto keyAfterMoves = [&](int count) {
            double keyTime = 0.0;
            for (int i = 0; i < count; ++i) {
                device.moveDefault((i + 1) & 1);
                double start = Seconds();
                send(PLUGIN_MSG_HOTKEY, 0x70, 0);
                keyTime += Seconds() - start;
            }
            return keyTime;
        };
        send(PLUGIN_MSG_START, 0, 0);
        double afterMove = 1e30;
        for (int run = 0; run < kRuns; ++run)
            afterMove = std::min(afterMove, keyAfterMoves(moves));
        // An ordinary key, for the check below: no call beyond the level's read and set.
        device.moveDefault(0);
        send(PLUGIN_MSG_HOTKEY, 0x70, 0);
        device.state().record = true;
        device.state().calls.clear();
        send(PLUGIN_MSG_HOTKEY, 0x70, 0);
        bool onlyLevelCalls = device.state().calls.size() == 2 &&
                              device.count("GetMasterVolumeLevelScalar") == 1 &&
                              device.count("SetMasterVolumeLevelScalar") == 1;
        device.state().record = false;
        send(PLUGIN_MSG_STOP, 0, 0);
        Row("hot key after a move, remember off, per key", afterMove / moves, startStop / cycles,
            "us", 1e6, "report");

        BenchSettings::save = 1;
        ConfigureForBench(plugin);
        const int rememberCycles = 2000;
        double withMemory = BestOf(3, [&] {
            for (int i = 0; i < rememberCycles; ++i) {
                send(PLUGIN_MSG_START, 0, 0);
                send(PLUGIN_MSG_STOP, 0, 0);
            }
        });
        Row("start + stop, remember on, per cycle", withMemory / rememberCycles,
            openRelease / cycles, "us", 1e6, "report");
        send(PLUGIN_MSG_START, 0, 0);
        double afterMoveRemembering = 1e30;
        for (int run = 0; run < 3; ++run)
            afterMoveRemembering = std::min(afterMoveRemembering, keyAfterMoves(rememberCycles));
        send(PLUGIN_MSG_STOP, 0, 0);
        Row("hot key after a move, remember on, per key", afterMoveRemembering / rememberCycles,
            withMemory / rememberCycles, "us", 1e6, "report");
        double registryShare = 1.0 - (startStop / cycles) / (withMemory / rememberCycles);
        std::printf("| %-44s | %12.1f%% of a cycle with remember on%43s|\n", "registry's share",
                    registryShare * 100.0, "");

        // 3. Messages answered from state against an empty export of a second module.
        PluginModule emptyPlugin(emptyPath);
        PluginMsgHandler sendEmpty = emptyPlugin.handler();
        const int messages = 1000000;
        const UINT stateMessages[] = {PLUGIN_MSG_QUERY, PLUGIN_MSG_SETTINGS_CHANGED,
                                      PLUGIN_MSG_QUERY_ITEM, PLUGIN_MSG_ENABLE};
        double fromState = BestOf(kRuns, [&] {
            for (int i = 0; i < messages; ++i)
                send(stateMessages[i & 3], 2, 0);
        });
        double emptyCall = BestOf(kRuns, [&] {
            for (int i = 0; i < messages; ++i)
                sendEmpty(stateMessages[i & 3], 2, 0);
        });
        Row("messages 1, 8, 28, 40, per message", fromState / messages, emptyCall / messages, "ns",
            1e9, "<= 1.5x");
        std::printf("\nno COM object created on the hot key path: %s\n",
                    nothingCreated ? "yes" : "NO");
        std::printf("an ordinary key after a move calls the endpoint's read and set only: %s\n",
                    onlyLevelCalls ? "yes" : "NO");
    }

    // 4. Load and unload against an empty module.
    const int loads = 300;
    double loadPlugin = BestOf(5, [&] {
        for (int i = 0; i < loads; ++i)
            FreeLibrary(LoadLibraryA(pluginPath.c_str()));
    });
    double loadEmpty = BestOf(5, [&] {
        for (int i = 0; i < loads; ++i)
            FreeLibrary(LoadLibraryA(emptyPath.c_str()));
    });
    std::printf("\n");
    Row("load + unload, per cycle", loadPlugin / loads, loadEmpty / loads, "us", 1e6, "<= 1.5x");

    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExA(pluginPath.c_str(), GetFileExInfoStandard, &data);
    std::printf("Velkora.kpl: %lu bytes (%.1f KiB; goal <= 64 KiB)\n", data.nFileSizeLow,
                data.nFileSizeLow / 1024.0);
    return 0;
}
