// A hostile host: one of its threads sends keys without a pause while another stops the plug-in
// from one of the host's own libraries' DllMain, holding the loader's lock, and starts it again.
// The stop waits for the plug-in's lock there; a key that asked the loader for anything while it
// held that lock would wait for the stop for good. Each round must end within the stop's bound.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/PluginSession.h"

namespace {

// Ends the process when a round has not ended within its time: a hang must fail the test, not
// hold the run until the runner's limit.
class Watchdog {
  public:
    Watchdog() : m_thread([this] { Watch(); }) {}
    ~Watchdog() {
        m_done = true;
        m_thread.join();
    }
    void RoundBegins() { m_roundStart = GetTickCount(); }

  private:
    void Watch() {
        while (!m_done) {
            if (GetTickCount() - m_roundStart > 10000) {
                std::fprintf(stderr, "a round has not ended in 10 s: the host hangs\n");
                std::fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
            Sleep(50);
        }
    }
    std::atomic<bool> m_done{false};
    std::atomic<DWORD> m_roundStart{GetTickCount()};
    std::thread m_thread;
};

class LoaderLock : public SessionTest {};

TEST_F(LoaderLock, KeysAgainstStopsFromADllMainNeverHangTheHost) {
    const std::string stopper = ProgramFolder() + "loader_lock_stopper.dll";
    Watchdog watchdog;
    for (bool showLevel : {true, false}) {
        SCOPED_TRACE(showLevel ? "the display on" : "the display off");
        s.configure(true, false, showLevel);
        s.start();
        std::atomic<bool> done{false};
        std::atomic<int> keys{0};
        std::thread keyer([&] {
            for (int i = 0; !done; ++i) {
                s.key(i % 2 == 0 ? KEY_UP : KEY_DOWN);
                ++keys;
            }
        });
        DWORD longest = 0;
        for (int round = 0; round < 100; ++round) {
            watchdog.RoundBegins();
            DWORD before = GetTickCount();
            HMODULE library = LoadLibraryA(stopper.c_str());
            ASSERT_NE(nullptr, library);
            FreeLibrary(library); // its DllMain stops the plug-in
            DWORD took = GetTickCount() - before;
            longest = took > longest ? took : longest;
            EXPECT_LE(took, 2500u) << "round " << round;
            s.start();
        }
        done = true;
        keyer.join();
        EXPECT_GT(keys.load(), 100) << "keys went on meanwhile";
        std::printf("%s: 100 rounds against %d keys, the longest %lu ms\n",
                    showLevel ? "display on" : "display off", keys.load(), longest);
        s.stop();
    }
}

} // namespace
