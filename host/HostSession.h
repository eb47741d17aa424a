// The host's part: one plug-in, its settings store, and the commands a user gives.
#pragma once

#include <string>
#include <vector>

#include "HostStore.h"
#include "VirtualOutputs.h"
#include "support/PluginModule.h"

// The exit status of a host ended by the crash command.
constexpr unsigned kCrashExitCode = 3;

class HostSession {
  public:
    // `outputs`: the virtual audio device the session plays on, or null for the system's.
    HostSession(const std::string& defaultPlugin, const std::string& settingsPath,
                VirtualOutputs* outputs);

    // Runs one command line; prints what it did. False when the command failed.
    bool execute(const std::string& line);

    static std::string help();

  private:
    bool run(const std::string& line);
    bool load(const std::vector<std::string>& args);
    bool describe();
    bool enable(const std::vector<std::string>& args);
    bool set(const std::vector<std::string>& args);
    bool configure();
    bool changed();
    bool save();
    bool start();
    bool stop();
    bool key(const std::vector<std::string>& args);
    bool listen(const std::vector<std::string>& args);
    bool unload();
    bool settings();
    bool outputs();
    bool move(const std::vector<std::string>& args);
    bool unplug();
    bool replug();
    bool crash();
    bool requireVirtual(const char* command);
    bool requireLoaded(const char* command);

    std::string m_defaultPlugin;
    HostStore m_store;
    PluginModule m_plugin;
    VirtualOutputs* m_outputs;
};

// Splits a script into command lines: by newlines and ';', without '#' comments.
std::vector<std::string> SplitCommands(const std::string& script);
