// Paths of the built artefacts, found relative to the running test program.
#pragma once

#include <string>

#include "host/support/ProgramFolder.h"

// The built plug-in: Velkora.kpl in the build folder, one level above the test programs.
std::string PluginPath();
