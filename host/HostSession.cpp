/*
 * Runs the host's command language against one plug-in. SplitCommands breaks a script into
 * commands, and execute passes each one to run, which picks a member by the first word, ignoring
 * case. Those members talk to the plug-in through protocol messages, to the settings store that
 * the plug-in reaches through the callback handed over at load, or to the virtual outputs.
 * Commands that need a plug-in pass requireLoaded first, and those on outputs pass requireVirtual.
 * A failure prints an "error:" line and returns false, and execute saves the virtual outputs after
 * every command, whether it succeeded or not.
 */
#include "HostSession.h"

#include <windows.h>

#include <cstdio>
#include <sstream>
#include <type_traits>

#include "AudioView.h"
#include "KeyListener.h"
#include "KeyNames.h"
#include "HostProtocol.h"
#include "support/LevelWindow.h"
#include "ui/VelkoraSettings.h"

namespace {

// The one section every setting is read from and written to, both by the host's commands and
// through the store the plug-in uses.
const char* const kSection = SETTINGS_SECTION;

// The settings as the plug-in names them, with whether each holds a hot key and the value the
// plug-in takes when the store holds none.
struct SettingKey {
    // The plug-in's own name for the setting, and the one set and settings accept, ignoring case.
    const char* name;
    // True when VelkoraSettings holds the value as a DWORD; such values are shown and parsed as
    // key names.
    bool hotKey;
    int nDefault;
};
// Built afresh on each call from VelkoraSettings.ForEach, so the list and its order follow that
// class.
std::vector<SettingKey> SettingKeys() {
    std::vector<SettingKey> keys;
    // Only the type of `value` is used here, not its content.
    VelkoraSettings().ForEach([&](const char* key, const auto& value, int nDefault) {
        keys.push_back({key, std::is_same<std::decay_t<decltype(value)>, DWORD>::value, nDefault});
    });
    return keys;
}

// The hot key actions by name, with the setting that holds each one's key.
struct Action {
    // The word given to the `key` command.
    const char* name;
    // The setting whose stored value, masked to its low byte, is the key that `key` sends.
    const char* setting;
};
const Action kActions[] = {{"up", "HKVolUp"},
                           {"down", "HKVolDown"},
                           {"min", "HKVolMin"},
                           {"max", "HKVolMax"},
                           {"mute", "HKVolMute"}};

// Splits on any run of whitespace; quoting is not recognised, so an argument cannot contain
// spaces.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Case-insensitive comparison through lstrcmpiA, so "LOAD" and "Load" both match "load".
bool Same(const std::string& a, const char* b) {
    return lstrcmpiA(a.c_str(), b) == 0;
}

// Accepts on/yes/true as 1 and off/no/false as 0, or any integer strtol reads with base 0. For
// example, "0x78" gives 120, "010" gives 8 and "12abc" is refused. The value is left untouched on
// failure.
bool ParseNumber(const std::string& text, int& value) {
    if (Same(text, "on") || Same(text, "yes") || Same(text, "true")) {
        value = 1;
        return true;
    }
    if (Same(text, "off") || Same(text, "no") || Same(text, "false")) {
        value = 0;
        return true;
    }
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 0);
    // end points at the first character strtol did not use, so anything after the number, or an
    // empty text, is refused.
    if (text.empty() || *end != '\0')
        return false;
    value = static_cast<int>(number);
    return true;
}

// Flushed at once so each line appears before the plug-in or a crash can write or end anything.
void Say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void Fail(const std::string& text) {
    std::printf("error: %s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace

// A '#' drops the rest of its line, a ';' separates commands, and spaces, tabs and CR are trimmed
// from each end. Empty pieces are skipped, so "load; start # go\n;\n" yields "load" and "start".
std::vector<std::string> SplitCommands(const std::string& script) {
    std::vector<std::string> commands;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        // Any '#' counts, so no command can carry one in an argument.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, ';');) {
            size_t first = part.find_first_not_of(" \t\r");
            if (first == std::string::npos)
                continue;
            size_t last = part.find_last_not_of(" \t\r");
            // last is never npos here, because first found a non-blank character in the same
            // piece.
            commands.push_back(part.substr(first, last - first + 1));
        }
    }
    return commands;
}

// Nothing is loaded here; the plug-in waits for a 'load' command, and the store only records
// settingsPath.
HostSession::HostSession(const std::string& defaultPlugin, const std::string& settingsPath,
                         VirtualOutputs* outputs)
    : m_defaultPlugin(defaultPlugin), m_store(settingsPath), m_outputs(outputs) {}

std::string HostSession::help() {
    return "commands:\n"
           "  load [PATH]        load the plug-in, hand it the callback and load its settings\n"
           "  describe           the plug-in's description\n"
           "  enable [on|off]    query or set the enable switch (not stored)\n"
           "  set KEY VALUE      store a setting (Enabled, Save, HKVolUp, HKVolDown, HKVolMin,\n"
           "                     HKVolMax, HKVolMute; hot keys by name, e.g. F9, or as a\n"
           "                     number, e.g. 0x78, 0 for none) and reload\n"
           "  settings           the settings in the host's store\n"
           "  configure          the settings dialog\n"
           "  changed            whether the dialog changed the settings\n"
           "  save               store the settings, if they changed\n"
           "  start              start the plug-in (opens the output device)\n"
           "  key up|down|max|min|mute|NAME|CODE   report a key press\n"
           "  volume             the master level and mute state of the default output\n"
           "  outputs            both outputs of the virtual device (--audio virtual)\n"
           "  move [1|2]         make the other output, or the one given, the default\n"
           "                     (--audio virtual)\n"
           "  unplug             unplug output 1; output 2 becomes the default\n"
           "                     (--audio virtual)\n"
           "  replug             plug output 1 in again; it becomes the default\n"
           "                     (--audio virtual)\n"
           "  listen [STOPKEY] [SECONDS]   report real key presses until STOPKEY (Escape)\n"
           "  stop               stop the plug-in\n"
           "  unload             unload the plug-in\n"
           "  crash              end the host at once, as a crash does: no stop, no unload\n"
           "  help               this text\n";
}

// The saved state of the outputs is updated even when the command fails, since a failure may
// follow a change of level.
bool HostSession::execute(const std::string& line) {
    bool ok = run(line);
    // The outputs are hardware: what a command did to their levels outlives a host that is
    // ended from outside.
    if (m_outputs)
        m_outputs->save();
    return ok;
}

// An empty or blank line succeeds without an echo. Any other line is echoed as "> line" before its
// result, and an unknown first word fails.
bool HostSession::run(const std::string& line) {
    std::vector<std::string> words = Words(line);
    if (words.empty())
        return true;
    std::string command = words[0];
    std::vector<std::string> args(words.begin() + 1, words.end());
    std::printf("> %s\n", line.c_str());
    if (Same(command, "load"))
        return load(args);
    if (Same(command, "describe"))
        return describe();
    if (Same(command, "enable"))
        return enable(args);
    if (Same(command, "set"))
        return set(args);
    if (Same(command, "settings"))
        return settings();
    if (Same(command, "configure"))
        return configure();
    if (Same(command, "changed"))
        return changed();
    if (Same(command, "save"))
        return save();
    if (Same(command, "start"))
        return start();
    if (Same(command, "stop"))
        return stop();
    if (Same(command, "key"))
        return key(args);
    if (Same(command, "listen"))
        return listen(args);
    if (Same(command, "volume")) {
        Say(DescribeMasterVolume());
        return true;
    }
    if (Same(command, "outputs"))
        return outputs();
    if (Same(command, "move"))
        return move(args);
    if (Same(command, "unplug"))
        return unplug();
    if (Same(command, "replug"))
        return replug();
    if (Same(command, "unload"))
        return unload();
    if (Same(command, "crash"))
        return crash();
    if (Same(command, "help")) {
        std::printf("%s", help().c_str());
        return true;
    }
    Fail("unknown command '" + command + "' (try 'help')");
    return false;
}

// The name given is only used in the error text.
bool HostSession::requireLoaded(const char* command) {
    if (m_plugin.loaded())
        return true;
    Fail(std::string(command) + ": no plug-in is loaded (use 'load')");
    return false;
}

// Without a path the plug-in given at construction is loaded.
bool HostSession::load(const std::vector<std::string>& args) {
    std::string path = args.empty() ? m_defaultPlugin : args[0];
    std::string error;
    if (!m_plugin.load(path, &error)) {
        Fail(error);
        return false;
    }
    // The order a host keeps: the callback first, then the settings.
    m_plugin.send(host_protocol::kSetCallback, reinterpret_cast<WPARAM>(HostStore::callback()));
    // The plug-in reads its settings through the callback just handed over, so the two sends must
    // stay in this order.
    m_plugin.send(host_protocol::kLoadSettings);
    Say("loaded " + path + " (query answers " +
        std::to_string(m_plugin.send(host_protocol::kQuery)) + "), settings from " +
        m_store.path());
    return true;
}

bool HostSession::describe() {
    if (!requireLoaded("describe"))
        return false;
    // The plug-in fills the buffer. The last byte is forced to zero afterwards so that Say stops
    // within 256 bytes whatever was written.
    char buffer[256] = {};
    m_plugin.send(host_protocol::kGetDescription, reinterpret_cast<WPARAM>(buffer));
    buffer[sizeof buffer - 1] = '\0';
    Say(std::string("description: ") + buffer);
    return true;
}

bool HostSession::enable(const std::vector<std::string>& args) {
    if (!requireLoaded("enable"))
        return false;
    int answer;
    if (args.empty()) {
        // With no argument the switch is only queried (0, 0); with one it is set (1, value).
        answer = m_plugin.send(host_protocol::kEnable, 0, 0);
    } else {
        int value;
        if (!ParseNumber(args[0], value)) {
            Fail("enable: say on or off");
            return false;
        }
        answer = m_plugin.send(host_protocol::kEnable, 1, value);
    }
    Say(answer - 1 ? "plug-in enabled" : "plug-in disabled");
    return true;
}

// Writes the store first and only then asks a loaded plug-in to reload, so the plug-in sees the
// new value at once. With no plug-in loaded the value waits in the store for the next load.
bool HostSession::set(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        Fail("set: say a setting and a value, e.g. 'set HKVolUp F9'");
        return false;
    }
    const char* setting = nullptr;
    bool hotKey = false;
    // No break, so the last name that matches wins, and the spelling from SettingKeys is the one
    // stored.
    for (const SettingKey& key : SettingKeys())
        if (Same(args[0], key.name)) {
            setting = key.name;
            hotKey = key.hotKey;
        }
    if (setting == nullptr) {
        Fail("set: unknown setting '" + args[0] + "'");
        return false;
    }
    int value;
    // A hot key by name (F9, A, Pause) or as the stored number itself (0x0241 keeps its
    // modifier flags; 0 is no key).
    bool keyName = hotKey && !(args[1][0] >= '0' && args[1][0] <= '9');
    if (keyName && ParseKey(args[1]) >= 0)
        value = ParseKey(args[1]);
    else if (keyName || !ParseNumber(args[1], value)) {
        Fail("set: '" + args[1] + "' is not a value for " + setting);
        return false;
    }
    if (!m_store.write(kSection, setting, value)) {
        Fail("set: cannot write " + m_store.path());
        return false;
    }
    if (m_plugin.loaded())
        m_plugin.send(host_protocol::kLoadSettings);
    Say(std::string(setting) + " = " +
        (hotKey ? (value ? KeyName(value & 0xFF) : "none") : std::to_string(value)));
    return true;
}

bool HostSession::settings() {
    // What the plug-in will use: a value the store does not hold is the plug-in's default.
    for (const SettingKey& key : SettingKeys()) {
        // Asked separately from the read, because read returns the default for both a missing
        // entry and a stored default.
        bool stored = m_store.holds(kSection, key.name);
        int value = m_store.read(kSection, key.name, key.nDefault);
        Say(std::string("  ") + key.name + " = " +
            (key.hotKey ? (value ? KeyName(value & 0xFF) : "none") : std::to_string(value)) +
            (stored ? "" : " (the plug-in's default)"));
    }
    return true;
}

bool HostSession::configure() {
    if (!requireLoaded("configure"))
        return false;
    int answer =
        m_plugin.send(host_protocol::kConfigure, reinterpret_cast<WPARAM>(GetConsoleWindow()));
    Say(answer ? "settings dialog: OK" : "settings dialog: cancelled");
    return true;
}

bool HostSession::changed() {
    if (!requireLoaded("changed"))
        return false;
    Say(m_plugin.send(host_protocol::kSettingsChanged) ? "settings changed" : "settings unchanged");
    return true;
}

bool HostSession::save() {
    if (!requireLoaded("save"))
        return false;
    // kSaveSettings is sent only when the plug-in reports a change, so "save" after an unchanged
    // dialog leaves the store alone.
    if (!m_plugin.send(host_protocol::kSettingsChanged)) {
        Say("nothing to save");
        return true;
    }
    m_plugin.send(host_protocol::kSaveSettings);
    Say("settings saved to " + m_store.path());
    return true;
}

bool HostSession::start() {
    if (!requireLoaded("start"))
        return false;
    m_plugin.send(host_protocol::kStart);
    Say("started");
    return true;
}

bool HostSession::stop() {
    if (!requireLoaded("stop"))
        return false;
    m_plugin.send(host_protocol::kStop);
    Say("stopped");
    return true;
}

// An action word is looked up in the store. A setting of 0x0278 for "up" sends 0x78, and a missing
// setting gives 0. Any other word goes to ParseKey.
bool HostSession::key(const std::vector<std::string>& args) {
    if (!requireLoaded("key"))
        return false;
    if (args.size() != 1) {
        Fail("key: say which key, e.g. 'key up' or 'key F9'");
        return false;
    }
    int vk = -1;
    for (const Action& action : kActions)
        if (Same(args[0], action.name))
            vk = m_store.read(kSection, action.setting, 0) & 0xFF;
    if (vk < 0)
        vk = ParseKey(args[0]);
    if (vk < 0) {
        Fail("key: unknown key '" + args[0] + "'");
        return false;
    }
    HWND display = FindLevelDisplay();
    // The display text is taken before the send, so AwaitLevelDisplay can tell the new text from
    // the old.
    std::string before = display ? LevelDisplayText(display) : std::string();
    int matched = m_plugin.send(host_protocol::kHotKey, static_cast<WPARAM>(vk));
    Say("key " + KeyName(vk) + ": " + (matched ? "hot key" : "no hot key") + "; " +
        DescribeMasterVolume());
    // What the plug-in's level display shows, drawn on its own thread a moment later.
    if (matched) {
        // Empty when no new text was seen, and then nothing is printed.
        std::string shown = AwaitLevelDisplay(before);
        if (!shown.empty())
            Say("display: " + shown);
    }
    return true;
}

bool HostSession::listen(const std::vector<std::string>& args) {
    if (!requireLoaded("listen"))
        return false;
    int stopKey = VK_ESCAPE;
    int seconds = 60;
    // With an argument, the stop key is both parsed and assigned in the condition. A bad key name
    // fails before any listening starts.
    if (!args.empty() && (stopKey = ParseKey(args[0])) < 0) {
        Fail("listen: unknown stop key '" + args[0] + "'");
        return false;
    }
    if (args.size() > 1 && (!ParseNumber(args[1], seconds) || seconds <= 0)) {
        Fail("listen: the time-out is a number of seconds");
        return false;
    }
    Say("listening until " + KeyName(stopKey) + " or " + std::to_string(seconds) + " s");
    std::string error;
    // Blocks until the stop key, the time-out or an error. For example, 60 s becomes 60000 ms.
    // Each key seen is sent to the plug-in, but only hot-key matches are printed.
    bool ok = ListenForKeys(
        stopKey, static_cast<DWORD>(seconds) * 1000,
        [this](int vk) {
            int matched = m_plugin.send(host_protocol::kHotKey, static_cast<WPARAM>(vk));
            if (matched)
                Say("key " + KeyName(vk) + ": hot key; " + DescribeMasterVolume());
        },
        error);
    if (!ok)
        Fail("listen: " + error);
    return ok;
}

bool HostSession::unload() {
    if (!requireLoaded("unload"))
        return false;
    // What unload does with a started plug-in is left to m_plugin; no kStop is sent here.
    m_plugin.unload();
    Say("unloaded");
    return true;
}

bool HostSession::requireVirtual(const char* command) {
    if (m_outputs)
        return true;
    Fail(std::string(command) + ": only the virtual output device has outputs to move or "
                                "unplug (use --audio virtual)");
    return false;
}

bool HostSession::outputs() {
    if (!requireVirtual("outputs"))
        return false;
    Say(m_outputs->describe());
    return true;
}

bool HostSession::move(const std::vector<std::string>& args) {
    if (!requireVirtual("move"))
        return false;
    // Without an argument the target is the output that is not the default now: 1 gives 2, and
    // anything else gives 1.
    int output = m_outputs->defaultOutput() == 1 ? 2 : 1;
    if (!args.empty() && (!ParseNumber(args[0], output) || (output != 1 && output != 2))) {
        Fail("move: the outputs are 1 and 2");
        return false;
    }
    // moveDefault refuses an unplugged output.
    if (!m_outputs->moveDefault(output)) {
        Fail("move: output " + std::to_string(output) + " is unplugged");
        return false;
    }
    Say("the default output is now output " + std::to_string(output));
    return true;
}

bool HostSession::unplug() {
    if (!requireVirtual("unplug"))
        return false;
    // Refused when output 1 is already unplugged; replug below is its inverse.
    if (!m_outputs->unplugFirst()) {
        Fail("unplug: output 1 is unplugged already");
        return false;
    }
    Say("output 1 unplugged; the default output is now output 2");
    return true;
}

bool HostSession::replug() {
    if (!requireVirtual("replug"))
        return false;
    if (!m_outputs->replugFirst()) {
        Fail("replug: output 1 is plugged in");
        return false;
    }
    Say("output 1 plugged in again; the default output is now output 1");
    return true;
}

// The outputs are saved first, because TerminateProcess ends the process at once, and execute's
// own save after run never happens.
bool HostSession::crash() {
    if (m_outputs)
        m_outputs->save();
    Say("crashed: the host ends now, without a stop or an unload");
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    // Never reached; the return only satisfies the signature.
    return false;
}
