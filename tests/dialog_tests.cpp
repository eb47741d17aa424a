// The settings dialog, shown by the real DLL over a host window on the bench's display and
// driven with real key and mouse input from a second thread.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <sstream>
#include <thread>

#include "res/resource.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PluginSession.h"

namespace {

// The driver thread waits for a window with this caption, and the second-configure test searches
// dialog-class windows by it to cancel any extra one.
const char kCaption[] = "Velkora Settings";

// What a script running against the dialog found wrong; checked on the test thread.
struct Findings {
    // Filled on the driver thread while the test thread sits inside the modal configure call, and
    // read only after the join.
    std::vector<std::string> problems;
    // Records only failures, keeping the message as given, so an empty list means every check
    // passed.
    void check(bool ok, const std::string& what) {
        if (!ok)
            problems.push_back(what);
    }
};

// The hot key field on the row of the label with this text, to the label's right: how a user
// finds a field.
HWND FieldBesideLabel(HWND dialog, const std::string& label) {
    // Keeps the last Static child whose whole text equals the label, so labels must match exactly,
    // colon included.
    HWND text = nullptr;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char cls[32] = {}, caption[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, caption, sizeof caption);
        if (lstrcmpiA(cls, "Static") == 0 && label == caption)
            text = w;
    }
    if (text == nullptr)
        return nullptr;
    RECT t;
    GetWindowRect(text, &t);
    // The label's vertical middle in screen coordinates: a label spanning 200 to 214 gives row
    // 207. The first hot key control in child order that lies to the label's right, with a top and
    // bottom that enclose 207, is taken.
    int row = (t.top + t.bottom) / 2;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(w, cls, sizeof cls);
        RECT f;
        GetWindowRect(w, &f);
        if (lstrcmpiA(cls, HOTKEY_CLASSA) == 0 && f.left >= t.right && f.top <= row &&
            row <= f.bottom)
            return w;
    }
    return nullptr;
}

// The control whose text is this, as a user finds a check box.
HWND ControlWithText(HWND dialog, const std::string& text) {
    // Compares every child's text, whatever its class, and returns the first exact match; captions
    // longer than 63 characters are cut before comparing.
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char caption[64] = {};
        GetWindowTextA(w, caption, sizeof caption);
        if (text == caption)
            return w;
    }
    return nullptr;
}

const char kShowLevel[] = "Show the level on screen";

// Formats values for failure messages, so 120 becomes 0x78.
std::string Hex(unsigned value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

class SettingsDialog : public ::testing::Test {
  protected:
    // The owner is a visible top-level window that stands in for the host's main window. The
    // callback is set here, before any test loads, so the plug-in's settings loads and saves reach
    // this fixture's host.
    void SetUp() override {
        ASSERT_TRUE(plugin.loaded());
        owner = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                600, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, owner);
        plugin.send(MSG_SET_CALLBACK, WPARAM(host.callback()));
    }
    void TearDown() override {
        plugin.unload();
        DestroyWindow(owner);
    }

    // Arguments follow the stored order: enable, remember, then the up, down, minimum, maximum and
    // mute keys. Loading sends MSG_LOAD_SETTINGS, which also clears the changed flag, as the flag
    // test shows.
    void load(int enabled, int save, int up, int down, int min, int max, int mute) {
        host.putSettings({enabled, save, up, down, min, max, mute});
        plugin.send(MSG_LOAD_SETTINGS);
    }

    // Sends a save and returns what reached the host: the seven loaded values plus an eighth, the
    // level display switch, which comes back as 1 when nothing stored it.
    std::vector<int> saved() {
        plugin.send(MSG_SAVE_SETTINGS);
        return host.settings();
    }

    // Runs message 5 on this thread while the script drives the dialog from another one.
    int configure(const std::function<void(DialogDriver&, Findings&)>& script,
                  HWND ownerWindow = reinterpret_cast<HWND>(-2)) {
        // -2 is a sentinel meaning the fixture's owner, so a test can still pass nullptr itself.
        if (ownerWindow == reinterpret_cast<HWND>(-2))
            ownerWindow = owner;
        // MSG_CONFIGURE runs the modal dialog on this thread and returns only when the dialog
        // ends, so the script must drive it from a second thread. That thread captures by
        // reference and is joined before configure returns.
        std::thread driver([&] {
            DialogDriver d;
            if (!d.waitForDialog(kCaption)) {
                findings.problems.push_back("the dialog did not appear");
                return;
            }
            script(d, findings);
            // Whatever the script did, the dialog must end for the test to go on.
            if (!d.waitUntil([&] { return !IsWindow(d.dialog); }, 3000)) {
                findings.problems.push_back("the dialog was still open after the script");
                // Posting IDCANCEL ends a stuck dialog, so the modal call returns and the join
                // cannot hang; the test still fails through the recorded problem.
                PostMessageA(d.dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
        int answer = plugin.send(MSG_CONFIGURE, WPARAM(ownerWindow));
        driver.join();
        return answer;
    }

    void expectNoProblems() {
        // Leaves the list as it is. Tests that loop clear it themselves after each round, so each
        // round's problems are reported once.
        for (const std::string& p : findings.problems)
            ADD_FAILURE() << p;
    }

    RecordingHost host;
    PluginModule plugin{PluginPath()};
    HWND owner = nullptr;
    Findings findings;
};

// OK on an unchanged dialog still answers 1 and sets the changed flag. The saved values equal the
// loaded ones, with the display switch at its default of 1.
TEST_F(SettingsDialog, OkWithoutChangesMarksTheSettingsChanged) {
    load(1, 1, 0x70, 0x71, 0x72, 0x73, 0x74);
    int answer = configure([&](DialogDriver& d, Findings& f) {
        f.check(d.focusId() == IDOK, "focus starts on OK, not " + std::to_string(d.focusId()));
        f.check(!IsWindowEnabled(owner), "the owner is disabled while the dialog runs");
        d.key(VK_RETURN); // Enter on OK
    });
    expectNoProblems();
    EXPECT_EQ(1, answer);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(1, plugin.send(MSG_SETTINGS_CHANGED));
    EXPECT_EQ((std::vector<int>{1, 1, 0x70, 0x71, 0x72, 0x73, 0x74, 1}), saved());
}

TEST_F(SettingsDialog, ALoadOrASaveClearsTheFlagThatAnOkSet) {
    // Each round reloads first, and the reload itself clears the flag. The OK that follows
    // therefore sets the flag, and the message under test is what clears it.
    for (UINT clearing : {MSG_LOAD_SETTINGS, MSG_SAVE_SETTINGS}) {
        SCOPED_TRACE(clearing);
        load(1, 0, 0x70, 0, 0, 0, 0);
        int answer = configure([&](DialogDriver& d, Findings&) { d.key(VK_RETURN); });
        expectNoProblems();
        EXPECT_EQ(1, answer);
        EXPECT_EQ(1, plugin.send(MSG_SETTINGS_CHANGED));
        EXPECT_EQ(1, plugin.send(clearing));
        EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
    }
}

TEST_F(SettingsDialog, EachFieldShowsAndTakesTheKeyOfTheActionItsLabelNames) {
    // Fields are found by where their labels stand, not by their IDs, so a field wired to another
    // setting's value fails both the shown-key check and the typed-key check.
    struct Action {
        const char* label;
        int loaded;
        WORD typed;
    } const actions[] = {
        // In the order of the settings: up, down, minimum, maximum, mute.
        {"Increase Volume:", 0x41, 'P'},    {"Decrease Volume:", 0x42, 'Q'},
        {"Set Volume to MIN:", 0x43, 'R'},  {"Set Volume to MAX:", 0x44, 'S'},
        {"Mute/Restore Audio:", 0x45, 'T'},
    };
    // 0x41 to 0x45 are A to E, one distinct key per setting, so a field that shows another field's
    // key is caught.
    load(1, 0, 0x41, 0x42, 0x43, 0x44, 0x45);
    int answer = configure([&](DialogDriver& d, Findings& f) {
        for (const Action& a : actions) {
            HWND field = FieldBesideLabel(d.dialog, a.label);
            f.check(field != nullptr, std::string("a field beside ") + a.label);
            if (field == nullptr)
                continue;
            int id = GetDlgCtrlID(field);
            f.check(d.hotKey(id) == a.loaded,
                    std::string(a.label) + " shows " + Hex(d.hotKey(id)) + ", not its own key");
            // Click, then wait for focus before typing, so the key lands in this field and not in
            // the previous one.
            d.click(field);
            d.waitForFocus(id);
            d.key(a.typed);
            f.check(d.waitUntil([&] { return d.hotKey(id) == a.typed; }),
                    std::string("a key typed beside ") + a.label);
        }
        d.click(GetDlgItem(d.dialog, IDOK));
    });
    expectNoProblems();
    EXPECT_EQ(1, answer);
    // The typed P to T come back in setting order; the eighth value, 1, is the display switch,
    // which was left alone.
    EXPECT_EQ((std::vector<int>{1, 0, 'P', 'Q', 'R', 'S', 'T', 1}), saved());
}

TEST_F(SettingsDialog, CancelEscapeAndTheCloseBoxChangeNothing) {
    // Enable is loaded as 0, so the five fields start disabled, and two Tabs reach the enable box:
    // OK to Cancel, then Cancel to the box.
    load(0, 1, 0x70, 0, 0, 0, 0);
    // The Cancel button, Escape on a button, Escape on a check box, the close box.
    const std::function<void(DialogDriver&)> closes[] = {
        [](DialogDriver& d) { d.click(GetDlgItem(d.dialog, IDCANCEL)); },
        [](DialogDriver& d) { d.key(VK_ESCAPE); },
        [](DialogDriver& d) {
            // Two Tabs from OK land on the enable box, so this way presses Escape on a check box
            // rather than on a button.
            d.key(VK_TAB);
            d.key(VK_TAB);
            d.waitForFocus(IDC_ENABLED);
            d.key(VK_ESCAPE);
        },
        [](DialogDriver& d) { PostMessageA(d.dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    // Counts the ways from 1 so that a failure names the way.
    int round = 0;
    for (const auto& close : closes) {
        ++round;
        int answer = configure([&](DialogDriver& d, Findings& f) {
            // Edits that must not survive.
            d.key(VK_TAB);
            d.key(VK_TAB);
            f.check(d.waitForFocus(IDC_ENABLED), "Tab reaches the enable box");
            // Ticking the box enables the fields, so the next Tab can reach the up field.
            d.key(VK_SPACE);
            f.check(d.waitUntil([&] { return IsDlgButtonChecked(d.dialog, IDC_ENABLED); }),
                    "Space ticks the enable box");
            d.key(VK_TAB);
            f.check(d.waitForFocus(IDC_HKVOLUP), "Tab reaches the first field once enabled");
            d.key('Q');
            f.check(d.waitUntil([&] { return d.hotKey(IDC_HKVOLUP) == 'Q'; }), "Q typed");
            // The remember box was loaded ticked, so this click clears it, a third edit that must
            // be thrown away.
            d.click(GetDlgItem(d.dialog, IDC_SAVE));
            f.check(d.waitUntil([&] { return !IsDlgButtonChecked(d.dialog, IDC_SAVE); }),
                    "the remember box cleared");
            d.key(VK_TAB); // from the remember box, past the display's box, round to OK
            d.key(VK_TAB);
            f.check(d.waitForFocus(IDOK), "Tab wraps round to OK");
            close(d);
        });
        // Every way must answer 0, leave the flag clear and save exactly the loaded values.
        EXPECT_EQ(0, answer) << "way " << round;
        expectNoProblems();
        findings.problems.clear();
        EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED)) << "way " << round;
        EXPECT_EQ((std::vector<int>{0, 1, 0x70, 0, 0, 0, 0, 1}), saved()) << "way " << round;
    }
}

TEST_F(SettingsDialog, TheEnableBoxSwitchesTheFiveFieldsOnly) {
    // Enable is loaded clear, so the five fields start disabled. Ticking and clearing the box must
    // toggle them, while the remember box stays enabled and keeps its loaded clear state.
    load(0, 0, 0x70, 0x71, 0x72, 0x73, 0x74);
    const int fields[] = {IDC_HKVOLUP, IDC_HKVOLDOWN, IDC_HKVOLMAX, IDC_HKVOLMIN, IDC_HKVOLMUTE};
    auto fieldsEnabled = [&](DialogDriver& d, bool enabled) {
        for (int id : fields)
            if ((IsWindowEnabled(GetDlgItem(d.dialog, id)) != FALSE) != enabled)
                return false;
        return true;
    };
    int answer = configure([&](DialogDriver& d, Findings& f) {
        f.check(fieldsEnabled(d, false), "fields start disabled");
        f.check(IsWindowEnabled(GetDlgItem(d.dialog, IDC_SAVE)), "the remember box is enabled");
        d.click(GetDlgItem(d.dialog, IDC_ENABLED));
        f.check(d.waitUntil([&] { return fieldsEnabled(d, true); }), "a tick enables them");
        d.click(GetDlgItem(d.dialog, IDC_ENABLED));
        f.check(d.waitUntil([&] { return fieldsEnabled(d, false); }), "clearing disables them");
        f.check(IsWindowEnabled(GetDlgItem(d.dialog, IDC_SAVE)), "the remember box stays");
        f.check(!IsDlgButtonChecked(d.dialog, IDC_SAVE), "the remember box keeps its state");
        // Tab skips the disabled fields: from the enable box straight to the remember box.
        d.key(VK_TAB);
        f.check(d.waitForFocus(IDC_SAVE), "Tab skips disabled fields");
        d.click(GetDlgItem(d.dialog, IDOK));
    });
    expectNoProblems();
    EXPECT_EQ(1, answer);
    // Disabled fields keep their values and return them.
    EXPECT_EQ((std::vector<int>{0, 0, 0x70, 0x71, 0x72, 0x73, 0x74, 1}), saved());
}

// Runs twice: -1 stands for no stored value and 0 for a stored 0. The box must show ticked only in
// the first round.
TEST_F(SettingsDialog, TheShowLevelBoxBelowTheRememberBox) {
    // An older host's store has no "ShowLevel": the display is on, and the box ticked.
    for (int stored : {-1, 0}) {
        SCOPED_TRACE(stored < 0 ? "not stored" : "stored as 0");
        load(1, 1, 0x70, 0, 0, 0, 0);
        // The stored 0 needs a second load, because the load above ran before the value was in the
        // store.
        if (stored >= 0) {
            host.store["VelkoraPlugIn/ShowLevel"] = stored;
            plugin.send(MSG_LOAD_SETTINGS);
        }
        int answer = configure([&](DialogDriver& d, Findings& f) {
            HWND box = ControlWithText(d.dialog, kShowLevel);
            f.check(box != nullptr, "a box for the display");
            if (box == nullptr)
                return;
            RECT remember, show;
            GetWindowRect(GetDlgItem(d.dialog, IDC_SAVE), &remember);
            GetWindowRect(box, &show);
            // Below means the box's top is at or under the remember box's bottom, with equal left
            // edges.
            f.check(show.top >= remember.bottom && show.left == remember.left,
                    "below the remember box");
            f.check((SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == (stored < 0),
                    "ticked as loaded");
            d.click(box);
            f.check(d.waitUntil([&] {
                return (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == (stored >= 0);
            }),
                    "a click switches it");
            d.click(GetDlgItem(d.dialog, IDOK));
        });
        expectNoProblems();
        EXPECT_EQ(1, answer);
        // One click flips the loaded state. With no stored value the box loads ticked and saves 0;
        // with a stored 0 it loads clear and saves 1.
        EXPECT_EQ((std::vector<int>{1, 1, 0x70, 0, 0, 0, 0, stored < 0 ? 0 : 1}), saved());
        // The store outlives the loop, so the value written in this round is removed again.
        host.store.erase("VelkoraPlugIn/ShowLevel");
    }
}

TEST_F(SettingsDialog, FieldsCaptureTheKeysADialogWouldTake) {
    // value is the field's expected word: the virtual key sits in the low byte, with 0x08 in the
    // high byte for an extended key. So extended Delete gives 0x082E and keypad Delete gives
    // 0x002E, and the rows with Ctrl or Shift held expect no modifier bits.
    struct Press {
        const char* name;
        WORD vk;
        bool extended;
        WORD modifier; // held while pressing, 0 for none
        WORD value;
    } const presses[] = {
        {"Backspace", VK_BACK, false, 0, 0x0008},
        {"Enter", VK_RETURN, false, 0, 0x000D},
        {"Escape", VK_ESCAPE, false, 0, 0x001B},
        {"Space", VK_SPACE, false, 0, 0x0020},
        {"keypad Delete", VK_DELETE, false, 0, 0x002E},
        {"Delete", VK_DELETE, true, 0, 0x082E},
        {"keypad Enter", VK_RETURN, true, 0, 0x080D},
        {"Ctrl+Space", VK_SPACE, false, VK_CONTROL, 0x0020},
        {"Ctrl+F5", VK_F5, false, VK_CONTROL, 0x0074},
        {"Shift+A", 'A', false, VK_SHIFT, 0x0041},
        {"F9", VK_F9, false, 0, 0x0078},
    };
    // Only the up field is used; enable is 1 so the field accepts clicks and keys.
    load(1, 0, 0, 0, 0, 0, 0);
    int answer = configure([&](DialogDriver& d, Findings& f) {
        d.click(GetDlgItem(d.dialog, IDC_HKVOLUP));
        f.check(d.waitForFocus(IDC_HKVOLUP), "a click focuses the field");
        for (const Press& p : presses) {
            // A different key first, so that every press is seen to change the value.
            d.key(VK_F2);
            // F2 reads as 0x71. Waiting for it makes sure the field holds the reset value before
            // the key under test is pressed.
            d.waitUntil([&] { return d.hotKey(IDC_HKVOLUP) == 0x71; });
            if (p.modifier)
                d.keyWith(p.modifier, p.vk);
            else
                d.key(p.vk, p.extended);
            f.check(d.waitUntil([&] { return d.hotKey(IDC_HKVOLUP) == p.value; }),
                    std::string(p.name) + " gives " + Hex(p.value) + ", not " +
                        Hex(d.hotKey(IDC_HKVOLUP)));
            // Enter, Escape and Space would otherwise close the dialog or press a button, so the
            // field must keep both the dialog open and the focus.
            f.check(IsWindow(d.dialog) && d.focusId() == IDC_HKVOLUP,
                    std::string(p.name) + " leaves the dialog open with the focus in the field");
        }
        d.click(GetDlgItem(d.dialog, IDOK));
    });
    expectNoProblems();
    EXPECT_EQ(1, answer);
    // Index 2 is the up key, and the last press was F9, which is 0x78.
    EXPECT_EQ(0x0078, saved()[2]);
}

TEST_F(SettingsDialog, TabOrderAndTabInsideTheFields) {
    load(1, 0, 0, 0, 0, 0, 0);
    int answer = configure([&](DialogDriver& d, Findings& f) {
        // The display's box, added last, keeps the others' order.
        const int showLevel = GetDlgCtrlID(ControlWithText(d.dialog, kShowLevel));
        // Tab must reach the maximum field before the minimum one, even though the saved settings
        // list the minimum first.
        const int order[] = {IDOK,         IDCANCEL,     IDC_ENABLED,   IDC_HKVOLUP, IDC_HKVOLDOWN,
                             IDC_HKVOLMAX, IDC_HKVOLMIN, IDC_HKVOLMUTE, IDC_SAVE,    showLevel};
        f.check(d.focusId() == IDOK, "focus starts on OK");
        // Focus starts on OK, so the walk begins at the second entry, and each Tab must land on
        // the next ID.
        for (size_t i = 1; i < sizeof order / sizeof *order; ++i) {
            d.key(VK_TAB);
            f.check(d.waitForFocus(order[i]), "Tab moves to " + std::to_string(order[i]) +
                                                  ", not " + std::to_string(d.focusId()));
        }
        // Shift+Tab in a field also moves forwards, and changes no value.
        d.click(GetDlgItem(d.dialog, IDC_HKVOLDOWN));
        d.waitForFocus(IDC_HKVOLDOWN);
        d.keyWith(VK_SHIFT, VK_TAB);
        f.check(d.waitForFocus(IDC_HKVOLMAX), "Shift+Tab in a field moves forwards");
        f.check(d.hotKey(IDC_HKVOLDOWN) == 0, "Tab leaves the value alone");
        d.click(GetDlgItem(d.dialog, IDOK));
    });
    expectNoProblems();
    EXPECT_EQ(1, answer);
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}), saved());
}

TEST_F(SettingsDialog, LoadedValuesWithModifiersComeBackUnchanged) {
    // 7 and 3 are not 1, so both must show clear. 0x0641 is A with Ctrl (0x02) and Alt (0x04) in
    // the high byte, 0x0842 carries the extended flag, and 0x12340043 has bits above the field's
    // word.
    load(7, 3, 0x0641, 0x0842, 0x12340043, 0, 0x74);
    int answer = configure([&](DialogDriver& d, Findings& f) {
        f.check(d.hotKey(IDC_HKVOLUP) == 0x0641, "Ctrl+Alt+A is shown with its modifiers");
        f.check(d.hotKey(IDC_HKVOLDOWN) == 0x0842, "the extended flag is shown");
        f.check(!IsDlgButtonChecked(d.dialog, IDC_ENABLED), "an enable value of 7 shows clear");
        f.check(!IsDlgButtonChecked(d.dialog, IDC_SAVE), "a remember value of 3 shows clear");
        d.click(GetDlgItem(d.dialog, IDC_SAVE));
        d.waitUntil([&] { return IsDlgButtonChecked(d.dialog, IDC_SAVE) == BST_CHECKED; });
        d.click(GetDlgItem(d.dialog, IDOK));
    });
    expectNoProblems();
    EXPECT_EQ(1, answer);
    // Switches come back as 0 or 1; the upper bits of a loaded value do not survive the field.
    EXPECT_EQ((std::vector<int>{0, 1, 0x0641, 0x0842, 0x0043, 0, 0x74, 1}), saved());
}

TEST_F(SettingsDialog, IsCentredOverAVisibleOwnerElseOnTheWorkArea) {
    load(1, 0, 0, 0, 0, 0, 0);
    // The target is the owner's window rectangle when it is shown and the work area when it is
    // hidden. The two centres may differ by little: the check dx²+dy² ≤ 4 passes (1,1) or (2,0)
    // but not (2,1).
    for (bool ownerShown : {true, false}) {
        SCOPED_TRACE(ownerShown ? "owner shown" : "owner hidden");
        ShowWindow(owner, ownerShown ? SW_SHOW : SW_HIDE);
        RECT area;
        if (ownerShown)
            GetWindowRect(owner, &area);
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        int answer = configure([&](DialogDriver& d, Findings& f) {
            RECT dlg;
            GetWindowRect(d.dialog, &dlg);
            int dx = (dlg.left + dlg.right) / 2 - (area.left + area.right) / 2;
            int dy = (dlg.top + dlg.bottom) / 2 - (area.top + area.bottom) / 2;
            f.check(dx * dx + dy * dy <= 4, "the dialog is centred on its area");
            d.key(VK_ESCAPE);
        });
        expectNoProblems();
        EXPECT_EQ(0, answer);
    }
}

// Given a child panel, the dialog must still be owned by the top-level window and must disable it.
// Afterwards the owner, not the other host window, must be active again.
TEST_F(SettingsDialog, TheHostsTopLevelWindowIsDisabledWhileItRunsAndActiveAfter) {
    // Hosts pass their main window, or a child of it (a panel, a toolbar button).
    HWND panel = CreateWindowExA(0, "STATIC", "Panel", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100,
                                 owner, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, panel);
    // Another window of the host's, which the system could activate in the owner's place.
    HWND other = CreateWindowExA(0, "STATIC", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300,
                                 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    struct Case {
        const char* name;
        HWND parent;
        WORD closeKey;
        int answer;
    } const cases[] = {
        {"main window, OK", owner, VK_RETURN, 1},
        {"main window, Cancel", owner, VK_ESCAPE, 0},
        {"child window, OK", panel, VK_RETURN, 1},
        {"child window, Cancel", panel, VK_ESCAPE, 0},
    };
    load(1, 0, 0x70, 0, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner is made active before each case, so the final active-window check shows where
        // activation went back to.
        SetForegroundWindow(owner);
        SetActiveWindow(owner);
        int answer = configure(
            [&](DialogDriver& d, Findings& f) {
                f.check(GetWindow(d.dialog, GW_OWNER) == owner, "owned by the top-level window");
                f.check(!IsWindowEnabled(owner), "the top-level window is disabled");
                d.key(c.closeKey);
            },
            c.parent);
        expectNoProblems();
        findings.problems.clear();
        EXPECT_EQ(c.answer, answer);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowEnabled(panel));
        EXPECT_EQ(owner, GetActiveWindow());
    }
    DestroyWindow(other);
    DestroyWindow(panel);
}

TEST_F(SettingsDialog, AnOwnerTheHostHadDisabledStaysDisabled) {
    // The host runs a modal window of its own over the same owner.
    load(1, 0, 0x70, 0, 0, 0, 0);
    // The host's own disable: after OK the plug-in must leave disabled an owner that it found
    // disabled.
    EnableWindow(owner, FALSE);
    int answer =
        configure([&](DialogDriver& d, Findings&) { d.click(GetDlgItem(d.dialog, IDOK)); });
    expectNoProblems();
    EXPECT_EQ(1, answer);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EnableWindow(owner, TRUE);
}

TEST_F(SettingsDialog, AConfigureWhileTheDialogIsOpenAnswersZeroAndOpensNoSecond) {
    load(1, 0, 0x70, 0, 0, 0, 0);
    // Starts at -1 so the check shows whether the second call returned at all.
    int second = -1;
    int answer = configure([&](DialogDriver& d, Findings& f) {
        // A manual-reset event lets the driver wait up to 3000 ms for the second call, instead of
        // joining a thread that could be stuck in a second modal dialog.
        HANDLE returned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::thread other([&] {
            second = plugin.send(MSG_CONFIGURE, WPARAM(owner));
            SetEvent(returned);
        });
        bool atOnce = WaitForSingleObject(returned, 3000) == WAIT_OBJECT_0;
        f.check(atOnce, "a second configure returns while the first dialog is open");
        if (!atOnce) { // cancel whatever the second call opened, so that the test goes on
            for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, "#32770", kCaption)) != nullptr;)
                if (w != d.dialog)
                    PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
        }
        other.join();
        CloseHandle(returned);
        // The second call must not re-enable the owner that the open dialog disabled.
        f.check(!IsWindowEnabled(owner), "the owner stays disabled under the open dialog");
        // The first dialog's edits are the ones that count.
        d.click(GetDlgItem(d.dialog, IDC_HKVOLUP));
        d.waitForFocus(IDC_HKVOLUP);
        d.key(VK_F9);
        f.check(d.waitUntil([&] { return d.hotKey(IDC_HKVOLUP) == 0x78; }), "F9 in the up field");
        d.click(GetDlgItem(d.dialog, IDOK));
    });
    expectNoProblems();
    EXPECT_EQ(0, second);
    EXPECT_EQ(1, answer);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Only the first dialog's F9 reaches the settings.
    EXPECT_EQ((std::vector<int>{1, 0, 0x78, 0, 0, 0, 0, 1}), saved());
}

TEST_F(SettingsDialog, AQuitMessageEndsTheDialogAsCancelAndIsPostedAgain) {
    load(1, 0, 0x70, 0, 0, 0, 0);
    DWORD hostThread = GetCurrentThreadId();
    // The quit goes to the thread that runs the modal loop, as it would from a closing host. The
    // dialog must end as Cancel, leave the flag clear and keep the loaded values.
    int answer = configure([&](DialogDriver&, Findings&) {
        PostThreadMessageA(hostThread, WM_QUIT, 42, 0); // the host's application is closing
    });
    expectNoProblems();
    EXPECT_EQ(0, answer);
    EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
    EXPECT_EQ((std::vector<int>{1, 0, 0x70, 0, 0, 0, 0, 1}), saved());
    // The host's own loop still sees its quit message.
    MSG msg;
    // The quit must be posted again with wParam 42 intact, so the host's own loop still ends with
    // its exit code.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(42u, msg.wParam);
}

TEST_F(SettingsDialog, ANullOwnerStillOpensTheDialog) {
    load(1, 0, 0, 0, 0, 0, 0);
    // nullptr is passed explicitly, because the default -2 would have meant the fixture's owner.
    int answer = configure([&](DialogDriver& d, Findings&) { d.key(VK_RETURN); }, nullptr);
    expectNoProblems();
    EXPECT_EQ(1, answer);
}

// A dialog template whose one control has a class that does not exist: the dialog manager
// cannot create it, as with any template that cannot be loaded.
std::vector<WORD> UncreatableTemplate() {
    // Builds a classic DLGTEMPLATE out of WORDs: style, extended style, item count, position and
    // size, an empty menu and class, then the title. Broken with its terminator takes 7 WORDs,
    // which makes 18 in all.
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    // Pushes each character and then the terminating zero, so an empty string becomes one zero
    // WORD.
    auto text = [&](const wchar_t* s) {
        do
            t.push_back(*s);
        while (*s++);
    };
    dword(WS_POPUP | WS_CAPTION); // style
    dword(0);                     // extended style
    t.push_back(1);               // one control
    for (int i = 0; i < 4; ++i)
        t.push_back(10); // x, y, cx, cy
    t.push_back(0);      // no menu
    t.push_back(0);      // the dialog class
    text(L"Broken");
    // With 18 WORDs the count is even and no padding is added; an odd count would leave the item
    // off a DWORD boundary.
    if (t.size() % 2)
        t.push_back(0); // controls start on a DWORD boundary
    // The item is laid out as style, extended style, position and size, ID 1, the class name, an
    // empty title and no creation data.
    dword(WS_CHILD | WS_VISIBLE);
    dword(0);
    for (int i = 0; i < 4; ++i)
        t.push_back(5);
    t.push_back(1); // id
    text(L"NoSuchWindowClass");
    text(L"");
    t.push_back(0); // no creation data
    return t;
}

TEST(SettingsDialogResource, ADialogThatCannotBeCreatedAnswersZero) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // Works on a copy so the built plug-in stays untouched; the resource replaced is IDD_SETTINGS
    // in US English.
    std::string copy = std::string(temp) + "VelkoraBrokenDialog.kpl";
    ASSERT_TRUE(CopyFileA(PluginPath().c_str(), copy.c_str(), FALSE));
    std::vector<WORD> broken = UncreatableTemplate();
    HANDLE update = BeginUpdateResourceA(copy.c_str(), FALSE);
    ASSERT_NE(nullptr, update);
    // The size is given in bytes: the WORD count times two.
    ASSERT_TRUE(UpdateResourceA(update, RT_DIALOG, MAKEINTRESOURCEA(IDD_SETTINGS),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), broken.data(),
                                static_cast<DWORD>(broken.size() * sizeof(WORD))));
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE));
    {
        // The scope unloads the copy before DeleteFileA runs, since the file of a loaded module
        // cannot be deleted.
        RecordingHost host;
        PluginModule plugin(copy);
        ASSERT_TRUE(plugin.loaded());
        // A dialog that cannot be created must make configure answer 0 and leave the changed flag
        // clear, and afterwards the bare MSG_ENABLE answers 2.
        plugin.send(MSG_ENABLE, 1, 1);
        EXPECT_EQ(0, plugin.send(MSG_CONFIGURE, 0));
        EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
        EXPECT_EQ(2, plugin.send(MSG_ENABLE));
    }
    DeleteFileA(copy.c_str());
}

} // namespace
