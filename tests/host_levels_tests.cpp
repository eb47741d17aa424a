// The host's level per output, looked at directly: the rule as a table, and the stored values in
// Wine's registry when a write is refused or two hosts store at once, the limit of sixteen
// outputs, and bad values. A registry that refuses one named value is a case no platform gives on
// demand: those writes go through a stand-in.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "audio/HostLevels.h"
#include "tests/support/PluginSession.h"

namespace {

const char kApp[] = "VelkoraLevelsTest";
const char kKey[] = "software\\Quorvin\\VelkoraLevelsTest\\RntSave";
const wchar_t kSpeakers[] = L"{0.0.0.00000000}.{speakers}";
const wchar_t kHeadphones[] = L"{0.0.0.00000000}.{headphones}";

bool InRange(int level) {
    return level >= 0 && level <= 10000;
}

TEST(HostLevelRule, AStartAndAMoveOverEveryOwnerOfVolume) {
    enum { Keep = -1 };
    struct Case {
        const char* what;
        bool atStart;
        VolumeOwner owner;
        bool ownRecord; // 2000 when there
        int expected;   // Volume is 7000
    } const cases[] = {
        {"start, Volume this output's", true, VolumeOwner::This, true, 7000},
        {"start, Volume this output's, its record older", true, VolumeOwner::This, false, 7000},
        {"start, Volume another's", true, VolumeOwner::Other, true, 2000},
        {"start, Volume another's, never played on", true, VolumeOwner::Other, false, Keep},
        {"start, values from before", true, VolumeOwner::Unknown, false, 7000},
        {"start, not known where, a record", true, VolumeOwner::Unknown, true, 2000},
        {"move, Volume this output's", false, VolumeOwner::This, true, 7000},
        {"move, Volume another's", false, VolumeOwner::Other, true, 2000},
        {"move, never played on", false, VolumeOwner::Other, false, Keep},
        {"move, values from before", false, VolumeOwner::Unknown, false, Keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostLevelFacts facts;
        facts.bAtStart = c.atStart;
        facts.owner = c.owner;
        facts.bVolume = true;
        facts.nVolume = 7000;
        facts.bOwnRecord = c.ownRecord;
        facts.nOwnRecord = 2000;
        HostLevelChoice choice = ChooseHostLevel(facts);
        EXPECT_EQ(c.expected != Keep, choice.bSet);
        if (c.expected != Keep) {
            EXPECT_EQ(c.expected, choice.nLevel);
        }
    }
    // An output that cannot be told: "Volume" at a start, as before the per-output levels.
    HostLevelFacts unnamed;
    unnamed.bIdentified = false;
    unnamed.bVolume = true;
    unnamed.nVolume = 7000;
    EXPECT_TRUE(ChooseHostLevel(unnamed).bSet);
    unnamed.bAtStart = false;
    EXPECT_FALSE(ChooseHostLevel(unnamed).bSet);
    // One output (the mixer on Windows XP): "Volume", whoever wrote it.
    HostLevelFacts mixer;
    mixer.bOneOutput = true;
    mixer.owner = VolumeOwner::Other;
    mixer.bOwnRecord = true;
    mixer.nOwnRecord = 2000;
    mixer.bVolume = true;
    mixer.nVolume = 7000;
    EXPECT_EQ(7000, ChooseHostLevel(mixer).nLevel);
    // Nothing stored at all.
    EXPECT_FALSE(ChooseHostLevel(HostLevelFacts()).bSet);
}

// The values of the section by name: their types and bytes.
struct Value {
    DWORD type;
    std::string data;
};
std::map<std::wstring, Value> Section() {
    std::map<std::wstring, Value> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        BYTE data[1024];
        DWORD chars = 512, size = sizeof data, type = 0;
        if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        values[name] = Value{type, std::string(reinterpret_cast<char*>(data), size)};
    }
    RegCloseKey(key);
    return values;
}

void WriteValue(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}
void DeleteValue(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
}

std::wstring Record(const wchar_t* output) {
    return std::wstring(L"HostVolume ") + output;
}
void WriteRecord(const std::wstring& output, int level, ULONGLONG used) {
    HostLevelRecord record = {level, {static_cast<DWORD>(used), static_cast<DWORD>(used >> 32)}};
    WriteValue((L"HostVolume " + output).c_str(), REG_BINARY, &record, sizeof record);
}
int RecordCount() {
    int count = 0;
    for (const auto& v : Section())
        count += v.first.rfind(L"HostVolume ", 0) == 0;
    return count;
}

// The stand-in registry write: refuses the value of the name given, once or always.
std::wstring g_refused;
std::atomic<int> g_refusals{0};
LONG WINAPI SetValueStandIn(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size) {
    if (!g_refused.empty() && g_refused == name && g_refusals > 0) {
        --g_refusals;
        return ERROR_ACCESS_DENIED;
    }
    return RegSetValueExW(key, name, reserved, type, data, size);
}

class HostLevelStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetRememberedLevels(kApp);
        app.SetRegistryKey("Quorvin");
        g_refused.clear();
        g_refusals = 0;
        calls.pfnSetValue = SetValueStandIn;
    }
    void TearDown() override { ForgetRememberedLevels(kApp); }

    // What a start on `output` puts back: its level, or -1 when it keeps its own.
    int atStart(const wchar_t* output, bool start = true) {
        CHostLevels levels(app);
        HostLevelChoice choice = levels.Choose(OutputId(output), start, false, InRange);
        return choice.bSet ? choice.nLevel : -1;
    }
    // "VolumeOutput" names `output` only while "Volume" holds that output's stored level.
    void expectValuesAgree(const std::map<const wchar_t*, int>& stored) {
        auto values = Section();
        auto owner = values.find(L"VolumeOutput");
        auto volume = values.find(L"Volume");
        if (owner == values.end() || volume == values.end())
            return;
        std::wstring text(reinterpret_cast<const wchar_t*>(owner->second.data.data()),
                          owner->second.data.size() / sizeof(wchar_t));
        text = text.c_str();
        DWORD volumeLevel = *reinterpret_cast<const DWORD*>(volume->second.data.data());
        size_t space = text.find(L' ');
        ASSERT_NE(std::wstring::npos, space);
        int level = std::stoi(text.substr(0, space));
        std::wstring named = text.substr(space + 1);
        for (const auto& s : stored) {
            if (named == s.first && level == static_cast<int>(volumeLevel)) {
                EXPECT_EQ(s.second, level) << "\"Volume\" passes for another output's level";
            }
        }
    }

    CWinApp app{kApp};
    HostLevelCalls calls;
};

TEST_F(HostLevelStore, EachOutputGetsItsOwnWhicheverWriteIsRefused) {
    // The speakers stored at 9000, then the headphones at 2000 with one write refused: neither
    // output may then start at the other's level.
    for (const wchar_t* refused :
         {L"", L"HostVolume {0.0.0.00000000}.{headphones}", L"Volume", L"VolumeOutput"}) {
        SCOPED_TRACE(std::wstring(L"refused: ") + refused);
        ForgetRememberedLevels(kApp);
        {
            CHostLevels levels(app, calls);
            levels.Store(OutputId(kSpeakers), 9000);
            g_refused = refused;
            g_refusals = 1;
            levels.Store(OutputId(kHeadphones), 2000);
        }
        expectValuesAgree({{kSpeakers, 9000}, {kHeadphones, 2000}});
        EXPECT_EQ(9000, atStart(kSpeakers));
        EXPECT_EQ(2000, atStart(kHeadphones));
        if (*refused) {
            EXPECT_EQ(0, g_refusals.load()) << "the write was refused";
        }
        // And the next store mends the values.
        {
            CHostLevels levels(app, calls);
            levels.Store(OutputId(kHeadphones), 2500);
        }
        EXPECT_EQ(2500, atStart(kHeadphones));
        EXPECT_EQ(9000, atStart(kSpeakers));
    }
}

TEST_F(HostLevelStore, TwoHostsStoringAtOnceLeaveValuesThatAgree) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> go{false};
        auto host = [&](const wchar_t* output, int level) {
            CWinApp own{kApp};
            own.SetRegistryKey("Quorvin");
            CHostLevels levels(own);
            while (!go) {
            }
            for (int i = 0; i < 20; ++i)
                levels.Store(OutputId(output), level);
        };
        std::thread a(host, kSpeakers, 8000 + round);
        std::thread b(host, kHeadphones, 3000 + round);
        go = true;
        a.join();
        b.join();
        expectValuesAgree({{kSpeakers, 8000 + round}, {kHeadphones, 3000 + round}});
        EXPECT_EQ(8000 + round, atStart(kSpeakers)) << "round " << round;
        EXPECT_EQ(3000 + round, atStart(kHeadphones)) << "round " << round;
    }
}

TEST_F(HostLevelStore, AnOutputNeverPlayedOnKeepsItsLevelAndTheTopAndBottomAreOwnLevels) {
    CHostLevels levels(app);
    levels.Store(OutputId(kSpeakers), 10000);
    EXPECT_EQ(-1, atStart(kHeadphones)) << "the speakers' 100% is not the headphones'";
    EXPECT_EQ(-1, atStart(kHeadphones, false));
    levels.Store(OutputId(kHeadphones), 0);
    EXPECT_EQ(10000, atStart(kSpeakers));
    EXPECT_EQ(10000, atStart(kSpeakers, false));
    EXPECT_EQ(0, atStart(kHeadphones));
}

TEST_F(HostLevelStore, ValuesFromBeforeThePerOutputLevelsPutVolumeBackAtAStart) {
    const DWORD volume = 6400;
    WriteValue(L"Volume", REG_DWORD, &volume, sizeof volume);
    EXPECT_EQ(6400, atStart(kSpeakers));
    EXPECT_EQ(-1, atStart(kSpeakers, false)) << "a move keeps the output's level";
    // The first version of the per-output levels named the output alone: nothing to check it by.
    WriteValue(L"VolumeOutput", REG_SZ, kSpeakers, sizeof kSpeakers);
    EXPECT_EQ(-1, atStart(kSpeakers));
    WriteRecord(kSpeakers, 5100, 1);
    EXPECT_EQ(5100, atStart(kSpeakers));
}

TEST_F(HostLevelStore, ABadVolumeOutputCountsAsNoneIsNeverReadPastAndIsReplaced) {
    const DWORD volume = 6400, dword = 1;
    const std::wstring tooLong = L"6400 " + std::wstring(OutputId::kMaxChars + 20, L'x');
    const wchar_t noEnd[4] = {L'6', L'4', L'0', L'0'};
    struct Case {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
    } const cases[] = {
        {"a DWORD", REG_DWORD, &dword, sizeof dword},
        {"longer than any identifier", REG_SZ, tooLong.c_str(),
         static_cast<DWORD>((tooLong.size() + 1) * sizeof(wchar_t))},
        {"without its end", REG_SZ, noEnd, sizeof noEnd},
        {"empty", REG_SZ, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetRememberedLevels(kApp);
        WriteValue(L"Volume", REG_DWORD, &volume, sizeof volume);
        WriteValue(L"VolumeOutput", c.type, c.data, c.size);
        EXPECT_EQ(6400, atStart(kSpeakers)) << "as values from before";
        WriteRecord(kSpeakers, 3300, 1);
        EXPECT_EQ(3300, atStart(kSpeakers)) << "the output's own first";
        CHostLevels levels(app);
        levels.Store(OutputId(kHeadphones), 4200);
        EXPECT_EQ(4200, atStart(kHeadphones));
        EXPECT_EQ(3300, atStart(kSpeakers));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), Section()[L"VolumeOutput"].type);
    }
}

TEST_F(HostLevelStore, SixteenOutputsAtMostTheLeastRecentlyStoredGivingWay) {
    for (int i = 1; i <= 16; ++i)
        WriteRecord(L"{old-" + std::to_wstring(i) + L"}", 1000 + i, 100 + i);
    // Already remembered: no room made, whichever two of them the keys move between.
    {
        CHostLevels levels(app);
        for (int i = 0; i < 6; ++i)
            levels.Store(OutputId(i % 2 ? L"{old-1}" : L"{old-2}"), 5000 + i);
    }
    EXPECT_EQ(16, RecordCount());
    // A new one: the least recently stored of the others gives way (old-3: the two just used are
    // newer), never the output just used.
    {
        CHostLevels levels(app);
        levels.Store(OutputId(kSpeakers), 7000);
    }
    auto values = Section();
    EXPECT_EQ(16, RecordCount());
    EXPECT_EQ(0u, values.count(L"HostVolume {old-3}"));
    EXPECT_EQ(1u, values.count(L"HostVolume {old-1}"));
    EXPECT_EQ(1u, values.count(Record(kSpeakers)));
    EXPECT_EQ(7000, atStart(kSpeakers));
}

TEST_F(HostLevelStore, ARemovedRecordMakesRoomAsANewOutputDoes) {
    // "VolumeOutput" names the speakers, whose record a program removed: sixteen others are
    // remembered, and storing on the speakers again must not make them seventeen.
    {
        CHostLevels levels(app);
        levels.Store(OutputId(kSpeakers), 7000);
    }
    DeleteValue(Record(kSpeakers).c_str());
    for (int i = 1; i <= 16; ++i)
        WriteRecord(L"{old-" + std::to_wstring(i) + L"}", 1000 + i, 100 + i);
    EXPECT_EQ(7000, atStart(kSpeakers)) << "\"Volume\" is still the speakers' own";
    {
        CHostLevels levels(app);
        levels.Store(OutputId(kSpeakers), 7100);
    }
    EXPECT_EQ(16, RecordCount());
    EXPECT_EQ(0u, Section().count(L"HostVolume {old-1}"));
}

TEST_F(HostLevelStore, AMalformedRecordOfTheOutputItselfIsWrittenOverWithoutCostingAnother) {
    for (int i = 1; i <= 15; ++i)
        WriteRecord(L"{old-" + std::to_wstring(i) + L"}", 1000 + i, 100 + i);
    const DWORD dword = 2000;
    WriteValue(Record(kSpeakers).c_str(), REG_DWORD, &dword, sizeof dword);
    EXPECT_EQ(-1, atStart(kSpeakers));
    {
        CHostLevels levels(app);
        levels.Store(OutputId(kSpeakers), 6100);
    }
    EXPECT_EQ(16, RecordCount());
    EXPECT_EQ(1u, Section().count(L"HostVolume {old-1}"));
    EXPECT_EQ(6100, atStart(kSpeakers));
}

} // namespace
