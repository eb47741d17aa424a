// Where the running program lies: the host, the tests and the benchmarks find the plug-in and
// their files from there.
#pragma once

#include <string>

// The folder of the running program, with a trailing backslash.
std::string ProgramFolder();
