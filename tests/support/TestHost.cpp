#include "TestHost.h"

#include "census/RefreshData.h"

#include <fstream>

namespace TestSupport {

std::string SourceDir () { return TESSERA_SOURCE_DIR; }
std::string BuildDir () { return TESSERA_BUILD_DIR; }
std::string ResourcePath () { return SourceDir () + "/resources/Tessera.rsrc"; }

std::string AddonString (Int32 listId, Int32 index)
{
    static RSRC::ResourceFile file;
    // Loaded once per test program; if the load fails, every lookup answers an empty string.
    static bool loaded = file.Load (ResourcePath (), nullptr);
    const std::string* text = loaded ? file.GetString (listId, index) : nullptr;
    return text != nullptr ? *text : std::string ();
}

void AddonTest::SetUp ()
{
    // Reset before binding, so the add-on starts each test as if just loaded.
    RefreshData::ResetSessionFlags ();
    std::string error;
    client = host.Bind (&GetExportedFuncAddrs, &SetImportedFuncAddrs, BuildDir () + "/Tessera.apx",
                        ResourcePath (), &error);
    ASSERT_NE (client, nullptr) << error;
}

void AddonTest::TearDown ()
{
    // Clears the add-on's host table before unbinding, so no later test reaches this test's host.
    SetImportedFuncAddrs (nullptr, nullptr);
    if (client != nullptr)
        host.Unbind (client);
}

void ScratchModule::Open (const std::string& fileName, const std::string& text)
{
    const std::string path = ::testing::TempDir () + fileName;
    std::ofstream (path) << text;
    std::string error;
    module = RSRC::OpenModule (path, &error);
    ASSERT_NE (module, 0) << error;
    previous = RSRC::SetActiveModule (module);
}

void ScratchModule::Close ()
{
    RSRC::SetActiveModule (previous);
    RSRC::CloseModule (module);
}

}   // namespace TestSupport
