// Hostile input and a hostile platform: random messages, stores that refuse writes, and module
// paths that ANSI functions cannot carry. Nothing may crash and nothing may be lost.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/PluginSession.h"

namespace {

// A host store that answers reads with what was last written, and counts log lines.
struct StoreHost {
    static std::map<std::string, int> store;
    static long logLines;
    static int CALLBACK Callback(int code, LPARAM lParam1, LPARAM) {
        if (code == CB_LOG) {
            ++logLines;
            return 0;
        }
        auto* r = reinterpret_cast<SettingRecord*>(lParam1);
        if (code == CB_WRITE_SETTING)
            store[r->lpszEntry] = r->nValue;
        else if (code == CB_READ_SETTING) {
            auto it = store.find(r->lpszEntry);
            r->nValue = it == store.end() ? r->nDefault : it->second;
        }
        return 0;
    }
};
std::map<std::string, int> StoreHost::store;
long StoreHost::logLines = 0;

// From now on the plug-in's keys cannot be created or opened: a volatile parent cannot hold
// lasting keys. Everything of the plug-in's below it is gone.
bool MakeTheRegistryRefuse() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "software\\Quorvin");
    HKEY company = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "software\\Quorvin", 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &company, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(company);
    return true;
}

TEST(Faults, AMillionRandomMessagesKeepTheFixedAnswers) {
    ForgetRememberedLevels();
    ComApartment com;
    VirtualAudioDevice device;
    device.state().record = false;
    PluginModule plugin{PluginPath()};
    ASSERT_TRUE(plugin.loaded());
    StoreHost::store = {{"Enabled", 1}, {"Save", 1}, {"HKVolUp", 0x41}, {"HKVolMute", 0x42}};

    std::mt19937 random(20261212);
    const UINT protocol[] = {1, 2, 3, 4, 6, 7, 8, 9, 22, 28, 40};
    char buffer[64];
    bool callbackSet = false;
    int enabled = 0;
    // Message 5 is left out: it runs a modal dialog until a user closes it.
    for (int i = 0; i < 1000000; ++i) {
        UINT code = (random() % 10 < 7) ? protocol[random() % 11] : static_cast<UINT>(random());
        if (code == MSG_CONFIGURE)
            continue;
        WPARAM wParam = random();
        LPARAM lParam = static_cast<LPARAM>(random());
        if (code == MSG_GET_DESCRIPTION)
            wParam = (random() & 1) ? reinterpret_cast<WPARAM>(buffer) : 0;
        if (code == MSG_SET_CALLBACK) {
            callbackSet = random() & 1;
            wParam = callbackSet ? reinterpret_cast<WPARAM>(&StoreHost::Callback) : 0;
        }
        if (code == MSG_HOTKEY && (random() & 1))
            wParam = 0x41 + random() % 2;
        if (code == MSG_ENABLE && (random() & 1))
            wParam = 0;
        if (code == MSG_SAVE_SETTINGS && callbackSet)
            StoreHost::store["Enabled"] = enabled;
        plugin.send(code, wParam, lParam);
        // What the plug-in's enable switch must now be.
        if (code == MSG_ENABLE && wParam != 0)
            enabled = static_cast<int>(lParam);
        if (code == MSG_LOAD_SETTINGS)
            enabled = callbackSet ? StoreHost::store["Enabled"] : 0;

        if (i % 997 == 0) {
            ASSERT_EQ(256, plugin.send(MSG_QUERY, random(), random())) << "message " << i;
            ASSERT_EQ(0, plugin.send(MSG_QUERY_ITEM, 0)) << "message " << i;
            ASSERT_EQ(0x10002, plugin.send(MSG_QUERY_ITEM, 2)) << "message " << i;
            ASSERT_EQ(-1, plugin.send(MSG_QUERY_ITEM, 7)) << "message " << i;
            ASSERT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED)) << "message " << i;
            ASSERT_EQ(static_cast<int>(static_cast<unsigned>(enabled) + 1u),
                      plugin.send(MSG_ENABLE, 0, random()))
                << "message " << i;
        }
    }
    plugin.send(MSG_ENABLE, 1, 1);
    plugin.send(MSG_STOP);
    EXPECT_EQ(0, device.state().references);
    plugin.unload();
    ForgetRememberedLevels();
}

TEST(Faults, ARegistryThatRefusesTheKeysStillGetsTheSystemLevelBack) {
    ASSERT_TRUE(MakeTheRegistryRefuse());
    {
        PluginSession s;
        s.audio().level = 0.3f;
        s.configure(true, true);
        s.start();
        s.key(KEY_MAX);
        s.stop();
        // Every level is logged as stored. The host's level is not there to restore at the
        // start; the system's own, read at the start, goes back at the stop all the same.
        EXPECT_EQ((std::vector<std::string>{"Volume Saved: 3000", "Exit Volume Saved: 10000",
                                            "Exit Volume Restored: 3000"}),
                  s.host.logLines);
        EXPECT_EQ(0.3f, s.audio().level);
        EXPECT_EQ(0, s.audio().references);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, "software\\Quorvin");
}

TEST(Faults, ARegistryThatRefusesTheMovesWritesLeavesEachOutputAtItsOwnLevel) {
    // The registry works at the start and refuses everything from the move on: the second
    // output's own level cannot be stored, nor anything read back.
    ForgetRememberedLevels();
    {
        PluginSession s;
        s.audio().level = 0.3f;
        s.audio().secondLevel = 0.6f;
        s.configure(true, true);
        s.start();
        ASSERT_TRUE(MakeTheRegistryRefuse());
        s.key(KEY_MAX);
        s.device.moveDefault(1);
        s.key(KEY_MAX);
        s.stop();
        EXPECT_EQ(
            (std::vector<std::string>{"Volume Saved: 3000", "Exit Volume Saved: 10000",
                                      "Exit Volume Restored: 3000", "Volume Saved: 6000",
                                      "Exit Volume Saved: 10000", "Exit Volume Restored: 6000"}),
            s.host.logLines);
        EXPECT_EQ(0.3f, s.audio().level);
        EXPECT_EQ(0.6f, s.audio().secondLevel);
        EXPECT_EQ(0, s.audio().references);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, "software\\Quorvin");
}

TEST(Faults, AnInitialisationFileThatCannotBeWritten) {
    ForgetRememberedLevels();
    std::string ini = IniPath();
    ASSERT_TRUE(CreateDirectoryA(ini.c_str(), nullptr)); // a folder where the file would go
    {
        PluginSession s;
        s.configure(true, true);
        s.stop(); // before any start, the only time the file store could be chosen
        EXPECT_TRUE(s.host.logLines.empty());
    }
    EXPECT_NE(0u, GetFileAttributesA(ini.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryA(ini.c_str());
}

// Copies the plug-in to a path given in UTF-16 and loads it with the wide function.
class WidePathPlugin {
  public:
    WidePathPlugin(const std::wstring& folder, const std::wstring& file) {
        std::wstring path = folder;
        for (size_t at = 4; (at = path.find(L'\\', at + 1)) != std::wstring::npos;)
            CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
        CreateDirectoryW(path.c_str(), nullptr);
        m_path = folder + L"\\" + file;
        std::string plugin = PluginPath(); // ASCII: the build folder
        std::wstring source(plugin.begin(), plugin.end());
        if (CopyFileW(source.c_str(), m_path.c_str(), FALSE))
            m_plugin.load(m_path);
    }
    ~WidePathPlugin() {
        m_plugin.unload();
        DeleteFileW(m_path.c_str());
    }
    bool loaded() const { return m_plugin.loaded(); }
    int send(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return m_plugin.send(msg, w, l); }

  private:
    std::wstring m_path;
    PluginModule m_plugin;
};

std::wstring TempFolderW() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(L"\\\\?\\") + temp;
}

TEST(Faults, ModulePathsBeyondAnsiAndMaxPath) {
    std::wstring longFolder = TempFolderW() + L"velkora";
    while (longFolder.size() < 300)
        longFolder += L"\\a-rather-long-folder-name-for-a-plug-in";
    struct Case {
        const char* name;
        std::wstring folder;
        std::wstring file;
        std::string appName; // as the ANSI functions see the module's name
    } const cases[] = {
        {"longer than MAX_PATH", longFolder, L"Velkora.kpl", "Velkora"},
        {"non-ASCII folder", TempFolderW() + L"Lautst\u00e4rke \u97f3\u91cf", L"Velkora.kpl",
         "Velkora"},
        {"non-ASCII file name", TempFolderW() + L"velkora-names", L"\u97f3\u91cf.kpl", "??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetRememberedLevels(c.appName);
        ComApartment com;
        VirtualAudioDevice device;
        device.state().level = 0.75f;
        RecordingHost host;
        {
            WidePathPlugin plugin(c.folder, c.file);
            ASSERT_TRUE(plugin.loaded());
            char description[64] = {};
            EXPECT_EQ(1, plugin.send(MSG_GET_DESCRIPTION, WPARAM(description)));
            EXPECT_STREQ("Velkora v1.3.0", description);
            host.store["VelkoraPlugIn/Enabled"] = 1;
            host.store["VelkoraPlugIn/Save"] = 1;
            plugin.send(MSG_SET_CALLBACK, WPARAM(host.callback()));
            plugin.send(MSG_LOAD_SETTINGS);
            plugin.send(MSG_STOP); // the file store, under whatever name it has
            plugin.send(MSG_START);
            plugin.send(MSG_STOP);
        }
        int level = 0;
        EXPECT_TRUE(ReadRememberedLevel("PrevVolume", &level, nullptr, nullptr, c.appName));
        EXPECT_EQ(7500, level);
        EXPECT_EQ(0, device.state().references);
        ForgetRememberedLevels(c.appName);
    }
}

} // namespace
