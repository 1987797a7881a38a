// Test support: an in-process stand-in host with the add-on (linked into the test program)
// bound to it, the way the real host binds the module. Each test gets a fresh host and the add-on's
// once-per-session flags as at load; the add-on's binding is cleared again at the end so no test
// sees another's host. Tests run in any order.
#pragma once

#include "hostsim/Host.h"
#include "rsrc/ResourceModules.h"

#include <gtest/gtest.h>

#include <string>

extern "C" GSErrCode GetExportedFuncAddrs (API_ExportedFuncs* record);
extern "C" GSErrCode SetImportedFuncAddrs (const API_HostTable* table, API_Client client);

namespace TestSupport {

std::string SourceDir ();
std::string BuildDir ();       // the build folder of this test program: the module and its files
std::string ResourcePath ();   // the add-on's resource file in the source tree

// A resource string of the add-on's resource file, for comparing with what the add-on shows.
std::string AddonString (Int32 listId, Int32 index);

class AddonTest : public ::testing::Test {
public:
    void SetUp () override;
    void TearDown () override;

    HostSim::Host host;
    HostSim::AddonClient* client = nullptr;
};

// A resource module of the test's own, made active: `text` (resource file format) written to
// `fileName` in the test's temporary folder and opened. Close makes the caller's module active
// again and closes this one.
struct ScratchModule {
    void Open (const std::string& fileName, const std::string& text);
    void Close ();

    GSResModule module = 0, previous = 0;
};

}   // namespace TestSupport
