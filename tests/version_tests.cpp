// The description and the module's identifying resources: on the built DLL, and the version
// reader on small modules built with resources of their own.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/Protocol.h"
#include "framework/ScopedWin.h"
#include "host/support/PluginModule.h"
#include "tests/support/TestPaths.h"
#include "version/Description.h"
#include "version/ModuleVersion.h"

namespace {

TEST(Description, MessageTwoWritesTheVersionAndItsZeroByteOnly) {
    PluginModule plugin{PluginPath()};
    ASSERT_TRUE(plugin.loaded());
    char buffer[64];
    // Filling with 0xCC exposes every byte the plug-in writes: only the first fifteen, "Velkora
    // v1.3.0" and its zero, may change.
    std::memset(buffer, 0xCC, sizeof buffer);
    EXPECT_EQ(1, plugin.send(MSG_GET_DESCRIPTION, WPARAM(buffer)));
    EXPECT_STREQ("Velkora v1.3.0", buffer);
    for (size_t i = 15; i < sizeof buffer; ++i)
        ASSERT_EQ(static_cast<char>(0xCC), buffer[i]) << "byte " << i;
    // Without a buffer there is nothing to write to.
    EXPECT_EQ(0, plugin.send(MSG_GET_DESCRIPTION, 0));
}

// The test modules lie beside this program.
class TestModule {
  public:
    // loaded() reports whether LoadLibraryA found the named module beside the test program.
    explicit TestModule(const std::string& name)
        : m_name(name), m_module(LoadLibraryA((ProgramFolder() + name).c_str())) {}
    const char* name() const { return m_name.c_str(); }
    bool loaded() const { return static_cast<bool>(m_module); }

  private:
    std::string m_name;
    UniqueModule m_module;
};

// Runs WriteDescription on a 0xCC-filled buffer and checks that nothing from index 27 on was
// touched, then reads the buffer back as a C string.
std::string DescriptionOf(const char* module) {
    char buffer[64];
    std::memset(buffer, 0xCC, sizeof buffer);
    WriteDescription(buffer, module);
    for (size_t i = 27; i < sizeof buffer; ++i) // the longest description and its zero byte
        EXPECT_EQ(static_cast<char>(0xCC), buffer[i]) << "byte " << i;
    return buffer;
}

TEST(ModuleVersion, ReadsTheProductVersionOfANamedModule) {
    struct Case {
        const char* module;
        BOOL read;
        const char* description;
        WORD language;
        WORD codePage;
    } const cases[] = {
        {"product_2_10_7_9.dll", TRUE, "Velkora v2.10.7", 0x0407, 0x04B0},
        {"product_max.dll", TRUE, "Velkora v65535.65535.65535", 0x0409, 0x04B0},
        {"no_translation.dll", TRUE, "Velkora v3.1.4", 0xFFFF, 1252},
        {"no_version.dll", FALSE, "Velkora Unknown version", 0xFFFF, 1252},
        {"wrong_signature.dll", FALSE, "Velkora Unknown version", 0xFFFF, 1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        TestModule module(c.module);
        ASSERT_TRUE(module.loaded());
        CModuleVersion version;
        // The cases without a translation expect 0xFFFF and 1252 back, so 1252 is the code page
        // the object holds when no translation is read.
        version.m_translation.wLanguage = 0xFFFF; // left alone without a translation list
        EXPECT_EQ(c.read, version.ReadVersion(module.name()));
        EXPECT_EQ(c.language, version.m_translation.wLanguage);
        EXPECT_EQ(c.codePage, version.m_translation.wCodePage);
        // A failed read gives the fallback "Velkora Unknown version" rather than a number.
        EXPECT_EQ(c.description, DescriptionOf(module.name()));
    }
    // The longest description the plug-in can write: 26 characters and the zero byte.
    TestModule longest("product_max.dll");
    EXPECT_EQ(26u, DescriptionOf(longest.name()).size());
}

TEST(ModuleVersion, KeepsTheFieldsItCopiedWhenTheSignatureIsWrong) {
    TestModule module("wrong_signature.dll");
    CModuleVersion version;
    EXPECT_FALSE(version.ReadVersion(module.name()));
    // 0xFEEF04BE differs from the signature 0xFEEF04BD that VS_FIXEDFILEINFO carries, so
    // ReadVersion rejects it, but only after the fields are copied.
    EXPECT_EQ(0xFEEF04BEu, version.dwSignature);
    EXPECT_EQ(0x00040002u, version.dwProductVersionMS);
    EXPECT_NE(nullptr, version.m_pVersionData);
}

TEST(ModuleVersion, AModuleThatIsNotLoadedIsNotRead) {
    CModuleVersion version;
    // No TestModule holds this module at this point, so nothing is read and the fields keep their
    // zero and null values.
    EXPECT_FALSE(version.ReadVersion("product_2_10_7_9.dll")); // not loaded right now
    EXPECT_EQ(nullptr, version.m_pVersionData);
    EXPECT_EQ(0u, version.dwSignature);
    // A name that is not loaded gives the fallback description.
    EXPECT_EQ("Velkora Unknown version", DescriptionOf("not_there.dll"));
}

// The DLL's own resources, read back with the platform's version and resource functions.
std::string StringValue(const std::vector<BYTE>& data, const char* key) {
    char path[128];
    // Block 040904b0 is US English with code page 0x04B0 (1200, UTF-16), the same pair that
    // VersionResource checks in the translation table.
    wsprintfA(path, "\\StringFileInfo\\040904b0\\%s", key);
    char* value = nullptr;
    UINT length = 0;
    // A missing key or a null value gives "<missing>", which no expected text equals, so the
    // comparison fails and names the key.
    if (!VerQueryValueA(data.data(), path, reinterpret_cast<void**>(&value), &length) || !value)
        return "<missing>";
    return value;
}

TEST(PluginResources, VersionResource) {
    std::string path = PluginPath();
    DWORD handle = 0;
    // GetFileVersionInfoSizeA returns 0 when the file has no version resource or cannot be read.
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_NE(0u, size);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(sizeof(VS_FIXEDFILEINFO), length);
    EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
    EXPECT_EQ(0x00010000u, fixed->dwStrucVersion);
    // 0x00010003 packs major 1 in the high word and minor 3 in the low word; with a zero LS word
    // the version is 1.3.0.0.
    EXPECT_EQ(0x00010003u, fixed->dwFileVersionMS);
    EXPECT_EQ(0u, fixed->dwFileVersionLS);
    EXPECT_EQ(0x00010003u, fixed->dwProductVersionMS);
    EXPECT_EQ(0u, fixed->dwProductVersionLS);
    // Mask 0x3F covers the standard VS_FF flags. Flags 0 means no debug, prerelease or patched
    // build. dwFileOS 0x4 is VOS__WINDOWS32 and dwFileType 0x2 is VFT_DLL.
    EXPECT_EQ(0x3Fu, fixed->dwFileFlagsMask);
    EXPECT_EQ(0u, fixed->dwFileFlags);
    EXPECT_EQ(0x4u, fixed->dwFileOS);
    EXPECT_EQ(0x2u, fixed->dwFileType);
    EXPECT_EQ(0u, fixed->dwFileSubtype);
    EXPECT_EQ(0u, fixed->dwFileDateMS);
    EXPECT_EQ(0u, fixed->dwFileDateLS);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes make exactly one pair of WORDs: language 0x0409 (US English) and code page
    // 0x04B0.
    ASSERT_EQ(4u, length);
    EXPECT_EQ(0x0409, translation[0]);
    EXPECT_EQ(0x04B0, translation[1]);

    const std::pair<const char*, const char*> fixedTexts[] = {
        {"FileDescription", "Velkora PlugIn"}, {"FileVersion", "1.3.0.0"},
        {"InternalName", "Velkora PlugIn"},    {"OriginalFilename", "Velkora.kpl"},
        {"ProductName", "Velkora PlugIn"},     {"ProductVersion", "1.3.0.0"},
    };
    for (const auto& [key, text] : fixedTexts)
        EXPECT_EQ(text, StringValue(data, key)) << key;
    // These three need only mention the product name, so their exact wording is free to change.
    for (const char* key : {"Comments", "CompanyName", "LegalCopyright"})
        EXPECT_NE(std::string::npos, StringValue(data, key).find("Velkora")) << key;
}

TEST(PluginResources, ManifestAndLanguages) {
    // Loaded as a data file, so the resources can be read without running the DLL's entry point.
    HMODULE module = LoadLibraryExA(PluginPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module);
    // Each resource must exist in the US English language: version block 1, manifest 2 and dialog
    // 1000.
    for (auto [type, id] : {std::pair{RT_VERSION, 1}, {RT_MANIFEST, 2}, {RT_DIALOG, 1000}})
        EXPECT_NE(nullptr, FindResourceExA(module, type, MAKEINTRESOURCEA(id),
                                           MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)))
            << "resource " << id;

    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(2), RT_MANIFEST);
    ASSERT_NE(nullptr, resource);
    // SizeofResource bounds the string, since the resource data need not end with a zero byte.
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    std::string manifest(bytes, SizeofResource(module, resource));
    EXPECT_EQ(0, manifest.compare(0, 3, "\xEF\xBB\xBF")) << "a UTF-8 byte-order mark";
    // Each part is searched for anywhere in the text, so the order and spacing between parts are
    // not checked; dpiAware must read true.
    for (const char* part : {
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
             "manifestVersion=\"1.0\"",
             "xmlns=\"urn:schemas-microsoft-com:asm.v1\"",
             "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
             ">true</dpiAware>",
         })
        EXPECT_NE(std::string::npos, manifest.find(part)) << part;
    FreeLibrary(module);
}

} // namespace
