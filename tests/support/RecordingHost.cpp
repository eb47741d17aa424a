/*
 * Records the plug-in's callback requests. A static function finds its host through a file-level
 * pointer, which the most recent constructor sets and only that host's destructor clears. Log
 * requests keep their tag and line. Setting requests are copied byte for byte; writes go into the
 * store under "Section/Entry", and reads, when answered, come from the store or from the record's
 * default.
 */
#include "RecordingHost.h"

#include <cstring>

namespace {
RecordingHost* g_current = nullptr;
}

RecordingHost::RecordingHost() {
    g_current = this;
}

RecordingHost::~RecordingHost() {
    // If an older host is destroyed after a newer one was built, the pointer keeps the newer one.
    if (g_current == this)
        g_current = nullptr;
}

HostCallback RecordingHost::callback() {
    return &RecordingHost::Callback;
}

const char* const RecordingHost::kSettingKeys[8] = {
    "Enabled", "Save", "HKVolUp", "HKVolDown", "HKVolMin", "HKVolMax", "HKVolMute", "ShowLevel"};

void RecordingHost::putSettings(const std::vector<int>& values) {
    // Values beyond eight are ignored; fewer than eight leave the later keys out of the store.
    for (size_t i = 0; i < 8 && i < values.size(); ++i)
        store[std::string("VelkoraPlugIn/") + kSettingKeys[i]] = values[i];
}

std::vector<int> RecordingHost::settings() {
    std::vector<int> values;
    for (const char* key : kSettingKeys) {
        auto it = store.find(std::string("VelkoraPlugIn/") + key);
        values.push_back(it != store.end() ? it->second : -1);
    }
    return values;
}

std::vector<std::string> RecordingHost::keysOf(int code) const {
    std::vector<std::string> keys;
    for (const RecordedRequest& r : requests)
        if (r.code == code)
            keys.push_back(r.entry);
    return keys;
}

int CALLBACK RecordingHost::Callback(int nRequest, LPARAM lParam1, LPARAM lParam2) {
    RecordingHost* host = g_current;
    // With no host alive, the callback answers 0 and records nothing.
    if (host == nullptr)
        return 0;
    RecordedRequest rec;
    rec.code = nRequest;
    rec.lParam2 = lParam2;
    if (nRequest == CB_LOG) {
        rec.tag = reinterpret_cast<const char*>(lParam1);
        rec.line = reinterpret_cast<const char*>(lParam2);
        host->logLines.push_back(rec.line);
    } else {
        auto* request = reinterpret_cast<SettingRecord*>(lParam1);
        // The copy is taken before any answer or scribble, so bytes holds the record exactly as
        // the plug-in sent it.
        std::memcpy(rec.bytes.data(), request, sizeof *request);
        rec.section = request->lpszSection;
        rec.entry = request->lpszEntry;
        std::string key = rec.section + "/" + rec.entry;
        if (nRequest == CB_WRITE_SETTING) {
            host->store[key] = request->nValue;
        } else if (nRequest == CB_READ_SETTING && host->answerReads) {
            auto it = host->store.find(key);
            // Only nValue is written back; a key missing from the store is answered with the
            // record's own nDefault.
            request->nValue = it != host->store.end() ? it->second : request->nDefault;
        }
        if (host->scribbleReserved) {
            request->dwReserved1 = request->dwReserved2 = 0xDEADBEEF;
            request->nDefault = 0x5A5A5A5A;
            request->nType = 99;
        }
    }
    host->requests.push_back(rec);
    if (host->onRequest)
        host->onRequest(rec);
    return host->callbackResult;
}
