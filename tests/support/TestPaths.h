// Paths of the built artefacts, found relative to the running test program.
#pragma once

#include <string>

// The folder that holds the running program, with a trailing backslash.
std::string ProgramFolder();

// The built plug-in: Velkora.kpl in the build folder, one level above the test programs.
std::string PluginPath();
