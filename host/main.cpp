// velkora-host: loads a plug-in of the message protocol and plays the host's part, from the
// command line, a script file or commands typed in.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "FieldCheck.h"
#include "support/ComApartment.h"
#include "support/ProgramFolder.h"
#include "HostSession.h"
#include "VirtualOutputs.h"

namespace {

// Printed to stderr after any option error, and for -h or --help.
const char kUsage[] =
    "usage: velkora-host [options] [-c \"CMD; CMD; ...\" | --script FILE]\n"
    "  --plugin PATH        the plug-in to load (default: Velkora.kpl beside this program)\n"
    "  --settings PATH      the host's settings file (default: velkora-host.ini beside it)\n"
    "  --audio system|virtual   the machine's output device, or a virtual device of two\n"
    "                       outputs that keeps their levels in --audio-state (default:\n"
    "                       system on Windows, virtual under Wine)\n"
    "  --audio-state PATH   (default: velkora-virtual-audio.ini beside this program)\n"
    "  --check              a short, safe session that proves the plug-in on this machine,\n"
    "                       with a report and a verdict (default audio: system)\n"
    "  --move               with --check: also asks you to switch the default output\n"
    "  --report FILE        with --check: also writes the report to FILE\n"
    "Without -c or --script, commands are read from standard input.\n";

// Wine answers to a function of its own in ntdll; Windows has none.
bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Filled by ParseOptions. An option given twice keeps its last value.
struct Options {
    std::string plugin;
    std::string settings;
    std::string audio;
    std::string audioState;
    std::string commands;
    std::string script;
    bool haveCommands = false;
    bool audioGiven = false;
    bool check = false;
    bool move = false;
    std::string report;
};

// The defaults are set before the loop, so any option can override them. Returns false with an
// empty error for help, and false with a message for anything wrong.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    std::string folder = ProgramFolder();
    options.plugin = folder + "Velkora.kpl";
    options.settings = folder + "velkora-host.ini";
    options.audioState = folder + "velkora-virtual-audio.ini";
    options.audio = RunningUnderWine() ? "virtual" : "system";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so "--plugin x.kpl"
        // consumes both arguments.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--plugin") {
            if (!value(options.plugin))
                return false;
        } else if (arg == "--settings") {
            if (!value(options.settings))
                return false;
        } else if (arg == "--audio") {
            if (!value(options.audio))
                return false;
            options.audioGiven = true;
            if (options.audio != "system" && options.audio != "virtual") {
                error = "--audio is system or virtual";
                return false;
            }
        } else if (arg == "--audio-state") {
            if (!value(options.audioState))
                return false;
        } else if (arg == "-c") {
            if (!value(options.commands))
                return false;
            options.haveCommands = true;
        } else if (arg == "--script") {
            if (!value(options.script))
                return false;
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--move") {
            options.move = true;
        } else if (arg == "--report") {
            if (!value(options.report))
                return false;
        } else if (arg == "-h" || arg == "--help") {
            // An empty error tells main that this is help, not a mistake.
            error.clear();
            return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // This is checked after the loop, so the order of --check, --move and --report on the command
    // line does not matter.
    if ((options.move || !options.report.empty()) && !options.check) {
        error = "--move and --report go with --check";
        return false;
    }
    // A check proves the plug-in on the machine's own output unless told otherwise.
    if (options.check && !options.audioGiven)
        options.audio = "system";
    return true;
}

} // namespace

// The exit status is 0 for help or a clean run, 2 for a bad command line, and 1 when setup fails
// or any command failed. A check returns RunFieldCheck's own status.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        if (!error.empty())
            std::fprintf(stderr, "velkora-host: %s\n", error.c_str());
        std::fprintf(stderr, "%s", kUsage);
        return error.empty() ? 0 : 2;
    }

    // A host initialises COM on the thread that calls the plug-in before it starts it.
    ComApartment com;
    if (!com.ok()) {
        std::fprintf(stderr, "velkora-host: cannot initialise COM\n");
        return 1;
    }
    // Declared outside the session's block, so it outlives the session.
    std::unique_ptr<VirtualOutputs> virtualAudio;
    if (options.audio == "virtual") {
        virtualAudio = std::make_unique<VirtualOutputs>(options.audioState);
        if (!virtualAudio->ok()) {
            std::fprintf(stderr, "velkora-host: cannot register the virtual audio device\n");
            return 1;
        }
        std::printf("audio: the virtual output device, two outputs (levels kept in %s)\n",
                    options.audioState.c_str());
    } else {
        std::printf("audio: the system's default output device\n");
    }

    // A check runs its own session, and no -c, --script or standard-input commands are read.
    if (options.check) {
        CheckOptions check;
        check.plugin = options.plugin;
        check.reportPath = options.report;
        check.move = options.move;
        return RunFieldCheck(check, virtualAudio.get());
    }

    int status = 0;
    {
        HostSession session(options.plugin, options.settings, virtualAudio.get());
        // With both -c and --script, the script's text replaces the -c commands.
        if (options.haveCommands || !options.script.empty()) {
            std::string text = options.commands;
            if (!options.script.empty()) {
                std::ifstream file(options.script);
                if (!file) {
                    std::printf("error: no such script: %s\n", options.script.c_str());
                    return 1;
                }
                std::stringstream content;
                content << file.rdbuf();
                text = content.str();
            }
            for (const std::string& command : SplitCommands(text)) {
                if (!session.execute(command)) {
                    status = 1;
                    break; // a script stops at its first failure
                }
            }
        } else {
            // The banner and prompt appear only when standard input is a console. Piped or
            // redirected input runs without them.
            bool console = GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;
            if (console)
                std::printf("Type 'help' for the commands, 'quit' to leave.\n");
            for (std::string line;;) {
                if (console) {
                    std::printf("velkora> ");
                    std::fflush(stdout);
                }
                // End of input ends the loop, and so does a line that is exactly "quit" or "exit".
                // A line where "quit" appears among other commands is passed on to execute.
                if (!std::getline(std::cin, line) || line == "quit" || line == "exit")
                    break;
                // Unlike a script, typed commands carry on after a failure; status only records
                // that one failed.
                for (const std::string& command : SplitCommands(line))
                    if (!session.execute(command))
                        status = 1;
            }
        }
    } // the plug-in unloads here, before the virtual device and COM go
    return status;
}
