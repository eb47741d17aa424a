/*
 * Runs a field check of the plug-in on a private copy. It clears copies left by interrupted
 * checks, writes the copy's settings and reads the output. It then loads the copy and drives
 * start, the hot keys, an optional change of the default output and stop, checking the plug-in's
 * log and the output after each. After a session, finish stops and unloads the plug-in, puts the
 * output back and removes the copy, and verdict turns the counted outcomes into the status. A
 * console control handler sets a flag that the stages test, and waits on an event that run signals
 * once it is done.
 */
#include "FieldCheck.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "CheckCopy.h"
#include "CheckReport.h"
#include "CheckSteps.h"
#include "HostProtocol.h"
#include "HostStore.h"
#include "OutputProbe.h"
#include "VirtualOutputs.h"
#include "support/LevelWindow.h"
#include "support/PluginModule.h"

namespace {

// Every setting the check writes into a copy's store goes under this section.
const char kSection[] = "VelkoraPlugIn";
// F9, F10 and F12 are written to the copy's settings as the up, down and mute keys, and later sent
// as kHotKey; the min and max keys are written as 0.
const int kKeyUp = VK_F9, kKeyDown = VK_F10, kKeyMute = VK_F12;

// Ctrl+C, Ctrl+Break or the console closed: the check stops at its next step and cleans up.
volatile LONG g_interrupted = 0;
// Signalled by run after the clean-up and the report, which releases the wait in the control
// handler.
HANDLE g_cleanedUp = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type) {
    // The handler runs on a thread of its own. The flag is only read between steps, so a step
    // already under way finishes first.
    InterlockedExchange(&g_interrupted, 1);
    // The process ends when this returns from a close: the clean-up gets a few seconds first.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(g_cleanedUp, 4000);
    // Returning TRUE keeps Ctrl+C and Ctrl+Break from ending the process, so the check reaches its
    // clean-up.
    return TRUE;
}

bool Interrupted() {
    return g_interrupted != 0;
}

class FieldCheck {
  public:
    FieldCheck(const CheckOptions& options, VirtualOutputs* outputs)
        : m_options(options), m_outputs(outputs), m_copy(GetCurrentProcessId()),
          m_coreAudio(LOBYTE(LOWORD(GetVersion())) > 5), m_probe(m_coreAudio) {}

    int run();

  private:
    void clearInterruptedChecks();
    bool prepare();
    bool openOutput();
    void session();
    bool key(const char* name, int vk);
    // The level display after a key: its text, where it stands, and the focus left where it
    // was; then that it goes after the fade.
    void displayStep(HWND foregroundBefore);
    void displayGoneStep();
    void moveStep();
    void finish();
    int verdict();

    // Swaps the collected lines out, so each call returns only the lines logged since the previous
    // call.
    std::vector<std::string> takeLog() {
        std::vector<std::string> lines;
        lines.swap(m_log);
        return lines;
    }
    // The plug-in's log lines, without their tag.
    static std::string Joined(const std::vector<std::string>& lines) {
        // Lines without the tag are kept whole: a tagged line "A" and an untagged line "B" give
        // "log: A; B".
        const std::string tag = "[Velkora Plugin] ";
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "" : "; ") +
                    (line.compare(0, tag.size(), tag) == 0 ? line.substr(tag.size()) : line);
        return text.empty() ? "no log line" : "log: " + text;
    }
    std::string describe(const OutputReading& reading) const {
        return DescribeReading(reading, m_probe.minLevel(), m_probe.maxLevel());
    }
    // Checks the output against the level and mute expected; the level and the mute state are
    // each left unchecked where the platform cannot show them.
    void expectOutput(const std::string& name, int level, bool muted, const std::string& more);

    // A reference: the options must outlive the check, as they do for the local object in
    // RunFieldCheck.
    const CheckOptions& m_options;
    // Null on the real default output. Otherwise it is the virtual device whose state the check
    // reads and whose default it moves.
    VirtualOutputs* m_outputs;
    CheckCopy m_copy;
    // Set from the major version GetVersion reports: above 5 means Core Audio, otherwise the
    // mixer.
    bool m_coreAudio;
    // Declared after m_coreAudio, which it is built from, since members are initialised in
    // declaration order.
    OutputProbe m_probe;
    Report m_report;
    std::unique_ptr<HostStore> m_store; // made after earlier checks are cleared: one store serves
    PluginModule m_plugin;
    std::vector<std::string> m_log;

    Steps m_steps = {};
    OutputReading m_before;
    // The output's level found before the check, and the level written as the host's remembered
    // level; both are -1 until openOutput sets them.
    int m_ownLevel = -1;
    int m_hostLevel = -1;
    // Set when the probe's trial level change fails. Level comparisons are then skipped and only
    // the mute is compared.
    bool m_levelsRefused = false;
    HRESULT m_levelAnswer = S_OK;
    // False when a mute set through another endpoint object does not show in this probe. Mute
    // comparisons are then skipped.
    bool m_muteShown = true;
    // True between kStart and kStop, so finish sends kStop only to a plug-in that was started.
    bool m_started = false;
    // Set by moveStep once a key was checked on a new default output. Stop then expects
    // m_secondOwnLevel, the new output's level before that key.
    bool m_moved = false;
    std::wstring m_firstOutput;
    int m_secondOwnLevel = -1;
};

void FieldCheck::clearInterruptedChecks() {
    WIN32_FIND_DATAA found;
    // Every folder that starts with the check prefix belongs to the process id in its name.
    HANDLE search = FindFirstFileA((TempFolder() + CHECK_FOLDER_PREFIX + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // strtoul reads the digits after the prefix. A name without digits gives 0 and is skipped,
        // and so are this process and any process still running.
        DWORD pid = std::strtoul(found.cFileName + sizeof CHECK_FOLDER_PREFIX - 1, nullptr, 10);
        if (pid == 0 || pid == GetCurrentProcessId() || ProcessRuns(pid))
            continue;
        // A check that was killed may have left its output at the check's host level, or muted:
        // a start of its copy finishes that run on the output it held, as after any crash.
        CheckCopy stale(pid);
        if (GetFileAttributesA(stale.path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            // The stale copy's own settings file. Enabled and Save are written before the load, so
            // that kLoadSettings reads them.
            HostStore store(stale.settings);
            // The log lines are discarded, because nothing of this run is checked.
            store.setLogSink([](const std::string&) {});
            store.write(kSection, "Enabled", 1);
            store.write(kSection, "Save", 0);
            PluginModule module;
            if (module.load(stale.path)) {
                // The callback goes first so that the plug-in's settings calls reach the store.
                // Then load, start and stop follow in the same order as a session.
                module.send(host_protocol::kSetCallback,
                            reinterpret_cast<WPARAM>(HostStore::callback()));
                module.send(host_protocol::kLoadSettings);
                module.send(host_protocol::kStart);
                module.send(host_protocol::kStop);
                module.unload();
            }
        }
        // Removed whether or not the module loaded, so a copy whose module file is gone is still
        // cleared.
        bool gone = stale.remove();
        m_report.say("  an earlier check (process " + std::to_string(pid) +
                     ") was interrupted: its output finished and its copy " +
                     (gone ? "removed" : "could not be removed, " + stale.folder));
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool FieldCheck::prepare() {
    // A folder that already exists is left as it is. CopyFile's FALSE lets it overwrite a file of
    // the same name.
    CreateDirectoryA(m_copy.folder.c_str(), nullptr);
    if (!CopyFileA(m_options.plugin.c_str(), m_copy.path.c_str(), FALSE)) {
        m_report.say("cannot run: the plug-in " + m_options.plugin + " cannot be copied to " +
                     m_copy.path + " (error " + std::to_string(GetLastError()) + ")");
        return false;
    }
    m_store.reset(new HostStore(m_copy.settings));
    m_store->write(kSection, "Enabled", 1);
    m_store->write(kSection, "Save", 1);
    m_store->write(kSection, "HKVolUp", kKeyUp);
    m_store->write(kSection, "HKVolDown", kKeyDown);
    m_store->write(kSection, "HKVolMin", 0);
    m_store->write(kSection, "HKVolMax", 0);
    m_store->write(kSection, "HKVolMute", kKeyMute);
    m_store->write(kSection, "ShowLevel", 1);
    // From here on, every log line of the plug-in is kept in m_log until takeLog collects it.
    m_store->setLogSink([this](const std::string& line) { m_log.push_back(line); });
    return true;
}

bool FieldCheck::openOutput() {
    std::string error;
    if (!m_probe.open(error)) {
        m_report.say("cannot run: " + error);
        return false;
    }
    // The reading before any change; finish puts the output back to this level and mute.
    m_before = m_probe.read();
    if (!m_before.ok) {
        m_report.say("cannot run: the output's level cannot be read");
        return false;
    }
    m_steps = {m_coreAudio, m_probe.minLevel(), m_probe.maxLevel(), m_probe.steps()};
    m_ownLevel = m_before.level;
    // Within two steps of the output's own level, and downwards where there is room: a wrong
    // level is seen, and never loud.
    int two = m_steps.twoSteps();
    // With Core Audio, twoSteps is 400. An own level of 5000 gives host level 4600, since 4600 ≥ 0
    // + 400. An own level of 300 fails that test and gives 700.
    m_hostLevel = m_ownLevel - two >= static_cast<int>(m_steps.min) + two ? m_ownLevel - two
                                                                          : m_ownLevel + two;
    // A refused trial change is kept as an HRESULT for the report, and it turns off the level
    // comparisons.
    m_levelAnswer = m_probe.tryLevelChange();
    m_levelsRefused = FAILED(m_levelAnswer);
    // Skipped when the output was muted before, since setting the mute off afterwards would change
    // the output.
    if (m_coreAudio && !m_before.muted) {
        // Whether a mute set through one endpoint object shows through another: Windows shares
        // it; Wine keeps it per object. Muted for an instant, then on again.
        OutputProbe other(true);
        std::string ignored;
        if (other.open(ignored) && SUCCEEDED(other.setMute(true))) {
            m_muteShown = m_probe.read().muted;
            other.setMute(false);
        }
    }
    // Kept so that the stop step and finish can reach this output by its identifier after the
    // default has moved.
    m_firstOutput = m_probe.id();
    m_report.say("  output: \"" + m_probe.name() + "\", " +
                 (m_probe.id().empty() ? "no identifier" : m_probe.idText()));
    m_report.say("  output before the check: " + describe(m_before));
    m_report.say(std::string("  the output ") +
                 (m_levelsRefused ? "refuses level changes (" + HresultText(m_levelAnswer) +
                                        "): level steps cannot be checked on this platform"
                                  : "takes level changes") +
                 (m_muteShown ? "" : "; a mute set elsewhere does not show to the host here"));
    return true;
}

void FieldCheck::expectOutput(const std::string& name, int level, bool muted,
                              const std::string& more) {
    OutputReading now = m_probe.read();
    std::string seen = describe(now);
    if (!now.ok) {
        m_report.step(Report::kFailed, name, "the output cannot be read; " + more);
        return;
    }
    bool levelChecked = !m_levelsRefused;
    // A level within tolerance counts as the same; while level changes are refused, any level
    // passes.
    bool levelOk = !levelChecked || m_steps.same(now.level, level);
    bool muteOk = !m_muteShown || now.muted == muted;
    std::string expected = (levelChecked ? "level " + std::to_string(level) + ", " : "") +
                           (muted ? "muted" : "sound on");
    if (!levelOk || !muteOk) {
        m_report.step(Report::kFailed, name,
                      "expected " + expected + ", seen " + seen + "; " + more);
        return;
    }
    // Comparisons that passed with a part unchecked are reported as platform, not ok, so the
    // verdict can say that the pass was partial.
    if (!levelChecked || !m_muteShown) {
        m_report.step(Report::kPlatform, name,
                      seen + " (this platform cannot show " +
                          (!levelChecked && !m_muteShown ? "the level or the plug-in's mute"
                           : !levelChecked               ? "the level"
                                                         : "the plug-in's mute") +
                          ": not the plug-in's failure); " + more);
        return;
    }
    m_report.step(Report::kOk, name, seen + "; " + more);
}

bool FieldCheck::key(const char* name, int vk) {
    // kHotKey returns non-zero when the plug-in took the key as one of its hot keys.
    int matched = m_plugin.send(host_protocol::kHotKey, static_cast<WPARAM>(vk));
    if (!matched) {
        m_report.step(Report::kFailed, name, "the plug-in did not take the key as a hot key");
        return false;
    }
    return true;
}

void FieldCheck::session() {
    std::string error;
    if (!m_plugin.load(m_copy.path, &error)) {
        m_report.step(Report::kFailed, "load", error);
        return;
    }
    m_plugin.send(host_protocol::kSetCallback, reinterpret_cast<WPARAM>(HostStore::callback()));
    m_plugin.send(host_protocol::kLoadSettings);
    char description[256] = {};
    m_plugin.send(host_protocol::kGetDescription, reinterpret_cast<WPARAM>(description));
    // The end is forced in case the plug-in filled all 256 bytes without one.
    description[sizeof description - 1] = '\0';
    int query = m_plugin.send(host_protocol::kQuery);
    // Any answer other than 0x100 fails the load step, but the session goes on.
    m_report.step(query == 0x100 ? Report::kOk : Report::kFailed, "load",
                  "query answers " + std::to_string(query) + ", description \"" + description +
                      "\", file version " + FileVersion(m_copy.path));
    if (Interrupted())
        return;

    // The host's level is written before kStart, so that the start finds it remembered and
    // restores it.
    WriteHostLevel(m_copy, m_hostLevel);
    m_plugin.send(host_protocol::kStart);
    m_started = true;
    // The start must log exactly the saved own level, then the restored host level, and nothing
    // else.
    std::vector<std::string> log = takeLog();
    std::vector<std::string> startLog = {
        "[Velkora Plugin] Volume Saved: " + std::to_string(m_ownLevel),
        "[Velkora Plugin] Volume Restored: " + std::to_string(m_hostLevel)};
    if (log != startLog)
        m_report.step(Report::kFailed, "start (remember on)",
                      "expected the log " + Joined(startLog) + ", seen " + Joined(log));
    else
        expectOutput("start (remember on, host level " + std::to_string(m_hostLevel) + ")",
                     m_hostLevel, m_before.muted, Joined(log));
    if (Interrupted())
        return;

    // The level keys leave the sound as it is: an output muted before the check stays muted
    // until the plug-in's own mute key and its undo, which end with the sound on.
    int level = m_hostLevel;
    // Taken before the first key, so that displayStep can tell whether the display took the
    // foreground.
    HWND foreground = GetForegroundWindow();
    if (key("key up", kKeyUp)) {
        // With Core Audio, a step moves the scalar by 0.02, which is about 200 of these levels.
        level = m_steps.up(level);
        expectOutput("key up", level, m_before.muted, "one step up");
        if (!Interrupted())
            displayStep(foreground);
    }
    if (!Interrupted() && key("key down", kKeyDown)) {
        level = m_steps.down(level);
        expectOutput("key down", level, m_before.muted, "one step down");
    }
    // Mute must keep the level and report muted, even when the output was muted before the check.
    if (!Interrupted() && key("key mute", kKeyMute))
        expectOutput("key mute", level, true, "muted, the level kept");
    // The second press undoes the mute, so the sound is on afterwards, whatever it was before.
    if (!Interrupted() && key("key mute again", kKeyMute)) {
        expectOutput("key mute again", level, false, "the sound back on");
        if (!Interrupted())
            displayGoneStep();
    }
    if (!Interrupted() && m_options.move)
        moveStep();
    if (Interrupted())
        return;

    // Lines from the keys are dropped, so the stop is judged only by what kStop logs.
    takeLog();
    m_plugin.send(host_protocol::kStop);
    m_started = false;
    log = takeLog();
    // After a move, the plug-in must restore the second output's level; only the last log line is
    // required.
    bool restoredLine =
        !log.empty() && log.back() == "[Velkora Plugin] Exit Volume Restored: " +
                                          std::to_string(m_moved ? m_secondOwnLevel : m_ownLevel);
    if (!restoredLine)
        m_report.step(Report::kFailed, "stop",
                      "expected the log to end with Exit Volume Restored: " +
                          std::to_string(m_moved ? m_secondOwnLevel : m_ownLevel) + ", seen " +
                          Joined(log));
    else
        expectOutput("stop", m_moved ? m_secondOwnLevel : m_ownLevel, false,
                     "back at the output's own level; " + Joined(log));
    // After a move, the first output is no longer the probe's. It is opened separately and must be
    // back at its own level with the sound on.
    if (m_moved) {
        OutputProbe first(true);
        std::string ignored;
        if (first.openById(m_firstOutput, ignored)) {
            OutputReading reading = first.read();
            bool ok = reading.ok && (m_levelsRefused || m_steps.same(reading.level, m_ownLevel)) &&
                      (!m_muteShown || !reading.muted);
            m_report.step(
                ok ? Report::kOk : Report::kFailed, "stop, the first output",
                (ok ? "" : "expected level " + std::to_string(m_ownLevel) + ", sound on; seen ") +
                    DescribeReading(reading, 0, 10000));
        }
    }

    // Read before the probe is reopened. Any value starting with OpenRun means the plug-in's run
    // was not finished.
    bool markLeft = MarkLeft(m_copy);
    if (m_outputs) {
        // The probe is opened again straight after the count, since finish reads the output
        // through it.
        m_probe.close(); // the host's own references aside
        long references = m_outputs->state().references;
        long registrations = m_outputs->state().registrations;
        std::string ignored;
        m_probe.open(ignored);
        bool clean = registrations == 0 && references == 0 && !markLeft;
        m_report.step(clean ? Report::kOk : Report::kFailed, "released",
                      std::to_string(registrations) + " notification registrations, " +
                          std::to_string(references) + " references held on the device" +
                          (markLeft ? ", a mark of an unfinished run left" : ", no mark left"));
    } else {
        m_report.step(markLeft ? Report::kFailed : Report::kOk, "released",
                      markLeft ? "a mark of an unfinished run is left in the registry"
                               : "no mark left (registrations are counted on the virtual device "
                                 "only)");
    }

    m_plugin.unload();
    // GetModuleHandle with the full path finds the copy only while it is still mapped into the
    // process.
    bool unloaded = GetModuleHandleA(m_copy.path.c_str()) == nullptr;
    m_report.step(unloaded ? Report::kOk : Report::kFailed, "unload",
                  unloaded ? "the module is gone" : "the module is still loaded");
}

void FieldCheck::displayStep(HWND foregroundBefore) {
    // Waits up to 1000 ms for the level display; an empty text means that none appeared.
    std::string text = AwaitLevelDisplay("", 1000);
    HWND display = FindLevelDisplay();
    if (display == nullptr || text.empty()) {
        m_report.step(Report::kFailed, "display", "no level display appeared after the key");
        return;
    }
    // What the output says now, as the plug-in's display should say it.
    OutputReading now = m_probe.read();
    DWORD min = m_probe.minLevel(), max = m_probe.maxLevel();
    // Rounded percentage of the range: level 32768 in 0..65535 gives (3276800 + 32767) / 65535 =
    // 50. A -1 here can never match the display's text.
    long percent =
        now.ok && max > min
            ? static_cast<long>(
                  ((static_cast<ULONGLONG>(now.level) - min) * 100 + (max - min) / 2) / (max - min))
            : -1;
    std::string expected = "Volume " + std::to_string(percent) + "%" +
                           (m_before.muted ? ", muted" : "") +
                           (m_probe.name().empty() ? "" : ", " + m_probe.name());
    RECT place = {};
    GetWindowRect(display, &place);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    // The display belongs inside the work area of the monitor that holds the window which was in
    // the foreground before the key.
    GetMonitorInfoA(MonitorFromWindow(foregroundBefore, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    bool inside = place.left >= work.left && place.right <= work.right && place.top >= work.top &&
                  place.bottom <= work.bottom;
    bool focusKept = GetForegroundWindow() == foregroundBefore;
    std::vector<std::string> wrong;
    if (text != expected)
        wrong.push_back("expected \"" + expected + "\", seen \"" + text + "\"");
    if (!inside)
        wrong.push_back("not inside the work area of the foreground window's monitor");
    if (!focusKept)
        wrong.push_back("it took the foreground");
    if (wrong.empty()) {
        m_report.step(Report::kOk, "display",
                      "\"" + text + "\" on the foreground window's monitor, the focus kept");
        return;
    }
    std::string why;
    for (const std::string& w : wrong)
        why += (why.empty() ? "" : "; ") + w;
    m_report.step(Report::kFailed, "display", why);
}

void FieldCheck::displayGoneStep() {
    // Waits up to 5000 ms after the second mute key for the display to fade out.
    bool gone = AwaitLevelDisplayGone(5000);
    m_report.step(gone ? Report::kOk : Report::kFailed, "display gone",
                  gone ? "faded out after the last key" : "still up 5 s after the last key");
}

void FieldCheck::moveStep() {
    // Reads the current default's identifier on its own, while m_probe stays on the output found
    // at the start.
    OutputProbe watcher(m_coreAudio);
    std::wstring before = m_probe.id();
    if (!m_coreAudio) {
        m_report.step(Report::kSkipped, "move",
                      "Windows without Core Audio tells of no change of the default output");
        return;
    }
    if (m_outputs) {
        // Moves the default to whichever of the virtual device's outputs 1 and 2 is not the
        // default now.
        m_outputs->moveDefault(m_outputs->defaultOutput() == 1 ? 2 : 1);
        m_report.say("  the virtual device's default moves to its other output");
    } else {
        m_report.say("  Now switch the default output (or plug in or unplug a headset) within " +
                     std::to_string(m_options.moveSeconds) + " s...");
        DWORD start = GetTickCount();
        // Polls every 200 ms until the default changes, the time runs out or the check is
        // interrupted. Unsigned tick subtraction still gives the elapsed time across a wraparound.
        while (!Interrupted() && GetTickCount() - start < m_options.moveSeconds * 1000u) {
            std::wstring now = watcher.defaultId();
            if (!now.empty() && now != before)
                break;
            Sleep(200);
        }
        if (Interrupted())
            return;
    }
    std::wstring now = watcher.defaultId();
    // Also reached when the virtual move did not change the default.
    if (now.empty() || now == before) {
        m_report.step(Report::kSkipped, "move",
                      "the default output did not change within " +
                          std::to_string(m_options.moveSeconds) + " s");
        return;
    }
    OutputProbe second(true);
    std::string error;
    if (!second.openById(now, error)) {
        m_report.step(Report::kFailed, "move", error);
        return;
    }
    // The new output's level before the key is the level that stop should restore it to.
    OutputReading own = second.read();
    m_secondOwnLevel = own.level;
    // The log so far is dropped, so Joined shows only the lines of this key.
    takeLog();
    if (!key("key down, after the move", kKeyDown))
        return;
    std::vector<std::string> log = takeLog();
    OutputReading after = second.read();
    int expected = m_steps.down(own.level);
    bool ok = after.ok && (m_levelsRefused || m_steps.same(after.level, expected));
    m_report.step(ok ? Report::kOk : Report::kFailed,
                  "key down, after the move to \"" + second.name() + "\"",
                  (ok ? "" : "expected level " + std::to_string(expected) + ", seen ") +
                      DescribeReading(after, 0, 10000) + "; " + Joined(log));
    // The probe follows the keys to the new output.
    m_probe.openById(now, error);
    m_moved = true;
}

void FieldCheck::finish() {
    if (m_plugin.loaded()) {
        // Only a started plug-in gets kStop, as happens when an interrupt cut the session short.
        if (m_started)
            m_plugin.send(host_protocol::kStop);
        m_plugin.unload();
    }
    // Whatever happened, the user's output goes back as it was found.
    std::string ignored;
    OutputProbe first(m_coreAudio);
    // The first output is opened by its identifier when it has one, since the default may have
    // moved; the mixer opens the default.
    bool opened = m_coreAudio && !m_firstOutput.empty() ? first.openById(m_firstOutput, ignored)
                                                        : first.open(ignored);
    if (opened && m_before.ok) {
        OutputReading now = first.read();
        // Nothing is written when the output already matches within tolerance, and the level is
        // left alone where changes are refused.
        if (now.ok && (!m_steps.same(now.level, m_before.level) || now.muted != m_before.muted)) {
            if (!m_levelsRefused)
                first.setLevel(m_before.level);
            first.setMute(m_before.muted);
            m_report.say("  the host put the output back as it found it: " +
                         DescribeReading(first.read(), m_probe.minLevel(), m_probe.maxLevel()));
        }
    }
    // Removed only after the plug-in is unloaded, since Windows does not delete the file of a
    // module still loaded.
    bool gone = m_copy.remove();
    m_report.step(gone ? Report::kOk : Report::kFailed, "clean-up",
                  gone ? "the copy, its settings and its registry key are removed"
                       : "something of the copy is left: " + m_copy.folder + ", HKCU\\" +
                             m_copy.registryKey());
}

int FieldCheck::verdict() {
    int failed = m_report.count(Report::kFailed);
    int platform = m_report.count(Report::kPlatform);
    int ok = m_report.count(Report::kOk);
    // An interrupt outranks failures, because the steps after it never ran.
    if (Interrupted()) {
        m_report.say("verdict: INTERRUPTED after " + std::to_string(ok + failed + platform) +
                     " steps; the output and the copy are cleaned up");
        return kCheckInterrupted;
    }
    if (failed) {
        m_report.say("verdict: FAILED: " + std::to_string(failed) + " of " +
                     std::to_string(ok + failed + platform) + " steps did not hold (see [FAILED])");
        return kCheckFailed;
    }
    m_report.say(
        "verdict: PASSED: every step held (" + std::to_string(ok) + " checked" +
        (platform ? ", " + std::to_string(platform) + " only in part: the platform cannot show it"
                  : "") +
        ")");
    return kCheckPassed;
}

int FieldCheck::run() {
    // Created before the handler is installed, so a close event always finds an event to wait on.
    g_cleanedUp = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
    m_report.say("Velkora field check");
    m_report.say("  plug-in: " + m_options.plugin);
    m_report.say("  " + WindowsDescription() + "; " + Wow64Description());
    m_report.say(std::string("  back-end: ") +
                 (m_coreAudio ? "Core Audio (Windows reports major version 6 or more)"
                              : "the mixer (Windows reports major version 5 or less)") +
                 (m_outputs ? "; on the virtual output device" : "; on the default output"));
    m_report.say("  checked as " + m_copy.path +
                 ", with settings and remembered levels of its own");
    // Earlier copies are cleared before this check's own copy is made.
    clearInterruptedChecks();

    int status = kCheckCannotRun;
    if (prepare() && openOutput()) {
        m_report.say("steps:");
        session();
        finish();
        status = verdict();
    } else {
        // When prepare or openOutput fails, whatever of the copy was made is still removed.
        m_copy.remove();
    }
    if (!m_options.reportPath.empty()) {
        if (m_report.write(m_options.reportPath))
            std::printf("report written to %s\n", m_options.reportPath.c_str());
        else
            std::printf("error: cannot write the report to %s\n", m_options.reportPath.c_str());
    }
    // Signalled after the report is written, which ends the up to 4 s wait of a close handler.
    SetEvent(g_cleanedUp);
    SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
    return status;
}

} // namespace

int RunFieldCheck(const CheckOptions& options, VirtualOutputs* outputs) {
    FieldCheck check(options, outputs);
    return check.run();
}
