// The field check's report: every line printed as it comes and kept for the report file, each
// step's outcome counted for the verdict; and what it says of the machine and the plug-in.
#pragma once

#include <string>
#include <vector>

class Report {
  public:
    enum Outcome { kOk, kFailed, kPlatform, kSkipped };

    void say(const std::string& line);
    void step(Outcome outcome, const std::string& name, const std::string& detail);
    int count(Outcome outcome) const { return m_counts[outcome]; }
    bool write(const std::string& path) const;

  private:
    std::vector<std::string> m_lines;
    int m_counts[4] = {};
};

// The file version of the module at `path` ("1.3.0.0"), or "none".
std::string FileVersion(const std::string& path);
// The version Windows really is, the one it reports to programs, and Wine's when under Wine.
std::string WindowsDescription();
// Whether the host runs under WOW64.
std::string Wow64Description();
