/*
 * The VELKORA_PLUGIN environment variable, when set, overrides the build-folder path.
 */
#include "TestPaths.h"

#include <cstdlib>

std::string PluginPath() {
    if (const char* path = std::getenv("VELKORA_PLUGIN"))
        return path;
    return ProgramFolder() + "..\\Velkora.kpl";
}
