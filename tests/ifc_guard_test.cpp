// The IFC importer's guards against hostile geometry: a body that expands exponentially through
// shared entities, or that writes lengths no building has, is counted without its body, named in
// the report and the project file, and the import finishes at once; what is within the limits
// converts as before. The files are hand-written in tests/data/ifc/ and seed the ifc_import fuzz
// target.
#include "import/IfcImport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

const std::string Data = std::string (TESSERA_SOURCE_DIR) + "/tests/data/ifc/";

struct Result {
    Import::ImportStatus status;
    Import::ImportReport report;
    nlohmann::json doc;
    std::string error;
};

Result Import1 (const std::string& file)
{
    Result r;
    HostSim::Project project;
    r.status = Import::ImportIfcFile (Data + file, &project, &r.report, &r.error);
    if (r.status == Import::ImportStatus::Done)
        r.doc = nlohmann::json::parse (project.fileText.view ());
    return r;
}

TEST (IfcGuard, BodiesBeyondTheLimitsAreCountedWithoutThemAndNamed)
{
    struct Case {
        const char* file;
        int32_t product;      // the product left without its body
        const char* reason;   // its reason, in full or its start
    };
    const Case cases[] = {
        {"mapped-items-20-levels.ifc", 90,
         "its body expands to 36700142 entities, shared ones counted each time they are used (more than 2000000); "
         "not converted"},
        {"boolean-operands-16-levels.ifc", 90,
         "its body needs 65535 boolean operations, shared ones counted each time (more than 2000); not converted"},
        // The kernel's point classification never ended on this wall with its openings.
        {"huge-extent.ifc", 20,
         "line 32, #25 IFCRECTANGLEPROFILEDEF writes 1e+300, and a body's lengths and coordinates stay within "
         "1e+08 m; not converted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.file);
        const Result r = Import1 (c.file);
        ASSERT_EQ (r.status, Import::ImportStatus::Done) << r.error;
        ASSERT_FALSE (r.report.withoutGeometry.empty ());
        EXPECT_EQ (r.report.withoutGeometry.front ().id, c.product);
        EXPECT_EQ (r.report.withoutGeometry.front ().reason, c.reason);
        const std::string listed = "#" + std::to_string (c.product);
        bool inFile = false;
        for (const auto& entry : r.doc["ifcImport"]["withoutGeometry"])
            inFile = inFile || entry.get<std::string> ().rfind (listed + " ", 0) == 0;
        EXPECT_TRUE (inFile) << r.doc["ifcImport"].dump ();
    }
}

TEST (IfcGuard, SharedBodiesAndFaceSetsWithinTheLimitsConvert)
{
    // Three levels of mapped items are 8 boxes; a cube of 12 triangles is 6 planar faces.
    const std::pair<const char*, std::vector<Int32>> cases[] = {
        {"mapped-items-3-levels.ifc", std::vector<Int32> (8, 6)},
        {"triangulated-cube.ifc", {6}},
    };
    for (const auto& [file, bodies] : cases) {
        SCOPED_TRACE (file);
        const Result r = Import1 (file);
        ASSERT_EQ (r.status, Import::ImportStatus::Done) << r.error;
        EXPECT_TRUE (r.report.withoutGeometry.empty ()) << r.report.Summary ();
        ASSERT_EQ (r.doc["libParts"].size (), 1u);
        EXPECT_EQ (r.doc["libParts"][0]["bodiesByValue"]["Detailed"].get<std::vector<Int32>> (), bodies);
    }
}

}   // namespace
