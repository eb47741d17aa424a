// A host's callback that keeps settings in memory and records every request it receives.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/Protocol.h"

struct RecordedRequest {
    int code = 0;
    std::array<unsigned char, sizeof(SettingRecord)> bytes{}; // as received
    std::string section;
    std::string entry;
    std::string tag;  // log requests
    std::string line; // log requests
    LPARAM lParam2 = 0;
};

class RecordingHost {
  public:
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The callback to hand to the plug-in with message 3. One recording host at a time.
    static HostCallback callback();

    std::map<std::string, int> store; // key "Section/Entry"
    std::vector<RecordedRequest> requests;
    std::vector<std::string> logLines;
    bool answerReads = true;       // false: leave every read request untouched
    int callbackResult = 0;        // what the callback returns
    bool scribbleReserved = false; // write garbage into the reserved bytes of every request
    // Called for every request once it is recorded: a host that acts from inside its callback.
    std::function<void(const RecordedRequest&)> onRequest;

    std::vector<std::string> keysOf(int code) const;

    // The eight settings in the store, in the order of every load and save: Enabled, Save,
    // HKVolUp, HKVolDown, HKVolMin, HKVolMax, HKVolMute, ShowLevel. putSettings with seven values
    // leaves ShowLevel out of the store, as an older host's store has it.
    static const char* const kSettingKeys[8];
    void putSettings(const std::vector<int>& values);
    // The eight values, -1 for a key the store does not hold.
    std::vector<int> settings();

  private:
    static int CALLBACK Callback(int nRequest, LPARAM lParam1, LPARAM lParam2);
};
