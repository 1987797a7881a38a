// The IFC importer (import/): the mapping pinned on small hand-written IFC4 files, bad input named
// by file, entity and line, repeatable output, the host program's open and save of an IFC file,
// and real buildings from ../shared/ifc/ checked against what the file's text says by itself
// (entity classes, aggregation, storeys, type relations), never against the library's triangles.
#include "FileText.h"
#include "hostsim/ImportIfc.h"
#include "hostsim/ProjectFile.h"
#include "import/IfcImport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Json = nlohmann::json;
const std::string Data = std::string (TESSERA_SOURCE_DIR) + "/tests/data/ifc/";
const std::string Shared = std::string (TESSERA_SOURCE_DIR) + "/../shared/ifc/";

using TestSupport::ReadText;

bool Exists (const std::string& path)
{
    struct stat st;
    return stat (path.c_str (), &st) == 0;
}

struct Imported {
    HostSim::Project project;
    Import::ImportReport report;
    Json doc;   // the members kept for the project file (ifc provenance)

    const HostSim::Element& At (API_ElemTypeID type, Int32 index) const
    {
        const HostSim::Element* e = project.FindElement (type, index);
        if (e == nullptr)
            throw std::runtime_error ("no element " + std::to_string (type) + "/" + std::to_string (index));
        return *e;
    }
    const Json& Provenance (API_ElemTypeID type, Int32 index) const
    {
        for (const Json& e : doc["elements"])
            if (e["type"] == type && e["index"] == index)
                return e;
        throw std::runtime_error ("no provenance");
    }
    size_t Count (API_ElemTypeID type) const
    {
        const auto found = project.elements.find (type);
        if (found == project.elements.end ())
            return 0;
        return static_cast<size_t> (std::count_if (found->second.begin (), found->second.end (),
                                                   [] (const auto& slot) { return slot.has_value (); }));
    }
};

Imported ImportOk (const std::string& path, int threads = 1)
{
    Imported out;
    std::string error;
    Import::ImportOptions options;
    options.threads = threads;
    const Import::ImportStatus status = HostSim::ImportIfcFile (path, &out.project, &out.report, &error, options);
    EXPECT_EQ (status, Import::ImportStatus::Done) << error;
    out.doc = Json::parse (HostSim::ProjectFileText (out.project));
    return out;
}

std::string Saved (const HostSim::Project& project)
{
    char name[] = "/tmp/ifc_import_test_XXXXXX";
    const int fd = mkstemp (name);
    close (fd);
    std::string error;
    EXPECT_TRUE (HostSim::SaveProject (project, name, &error)) << error;
    std::string text = ReadText (name);
    unlink (name);
    return text;
}

const std::vector<Int32>& PartBodies (const HostSim::LibPart& part, const char* level)
{
    return part.BodiesByValue ().at (level);
}

int64_t Sum (const std::vector<Int32>& v)
{
    return std::accumulate (v.begin (), v.end (), int64_t (0));
}

// ---- the mapping on hand-written files ----------------------------------------------------

TEST (IfcImport, WallWithOpeningsAndTwoWindowsOfOneType)
{
    const Imported m = ImportOk (Data + "wall-window.ifc");
    ASSERT_EQ (m.project.stories.size (), 1u);
    EXPECT_EQ (m.project.stories[0].name, "Ground floor");
    // One wall with its two openings cut: 6 faces of the box and 4 inside each opening.
    ASSERT_EQ (m.Count (1), 1u);
    EXPECT_EQ (m.At (1, 1).bodies, (std::vector<Int32>{14}));
    EXPECT_EQ (m.Provenance (1, 1)["layer"], "A-WALL");
    // Two windows placing the one part made of their type; openings are not counted.
    ASSERT_EQ (m.Count (4), 2u);
    ASSERT_EQ (m.project.libParts.size (), 1u);
    const HostSim::LibPart& part = m.project.libParts[0];
    EXPECT_EQ (part.guid, "0TessWallWindowType001");
    EXPECT_EQ (part.name, "Casement 100x120");
    EXPECT_EQ (m.At (4, 1).libInd, 1);
    EXPECT_EQ (m.At (4, 2).libInd, 1);
    // The windows stand on the storey of the wall whose openings they fill.
    EXPECT_EQ (m.At (4, 1).story, 0);
    EXPECT_EQ (part.DetailParam (), "LevelOfDetail");
    ASSERT_EQ (part.Params ().size (), 1u);
    EXPECT_EQ (part.Params ()[0].valueList, (std::vector<std::string>{"Detailed", "Simple", "Block"}));
    EXPECT_EQ (PartBodies (part, "Detailed"), (std::vector<Int32>{6, 6}));   // frame and sill
    EXPECT_EQ (PartBodies (part, "Block"), (std::vector<Int32>{6}));
    EXPECT_TRUE (m.report.withoutGeometry.empty ());
    EXPECT_EQ (m.report.Warnings (), std::vector<std::string> ());
}

TEST (IfcImport, StairAggregateRoofsSpacesAndStoreysByElevation)
{
    const Imported m = ImportOk (Data + "stair.ifc");
    // Storeys listed upper, basement, ground come out by elevation (millimetres read as metres).
    ASSERT_EQ (m.project.stories.size (), 3u);
    const std::vector<std::tuple<Int16, std::string, double>> stories = {
        {-1, "Basement", -3.0}, {0, "Ground floor", 0.0}, {1, "Upper floor", 3.0}};
    for (size_t i = 0; i < stories.size (); ++i) {
        EXPECT_EQ (m.project.stories[i].index, std::get<0> (stories[i]));
        EXPECT_EQ (m.project.stories[i].name, std::get<1> (stories[i]));
        EXPECT_DOUBLE_EQ (m.project.stories[i].level, std::get<2> (stories[i]));
    }
    // The stair is one object with variation SYST holding its flights' and railing's bodies.
    ASSERT_EQ (m.Count (6), 3u);
    const HostSim::Element& stair = m.At (6, 1);
    EXPECT_EQ (stair.variation, 0x53595354u);
    EXPECT_EQ (stair.story, 0);
    EXPECT_EQ (m.Provenance (6, 1)["ifc"]["parts"], Json::parse ("[31, 32, 33]"));
    EXPECT_EQ (PartBodies (*const_cast<HostSim::Project&> (m.project).FindLibPart (stair.libInd), "Detailed").size (),
               3u);
    // The free-standing railing is an object of its own on the upper floor.
    EXPECT_EQ (m.At (6, 2).variation, 0u);
    EXPECT_EQ (m.At (6, 2).story, 1);
    // The table stands in a space of the basement: its storey is found through the space.
    EXPECT_EQ (m.At (6, 3).story, -1);
    EXPECT_EQ (m.At (17, 1).story, -1);
    // A roof with its slab, and a slab typed ROOF: two roofs and no slab.
    EXPECT_EQ (m.Count (9), 2u);
    EXPECT_EQ (m.Count (8), 0u);
    EXPECT_EQ (m.Provenance (9, 1)["ifc"]["parts"], Json::parse ("[51]"));
    // A round table's curved side is coarser at Simple, a box at Block.
    const HostSim::LibPart& table = m.project.libParts.at (static_cast<size_t> (m.At (6, 3).libInd - 1));
    EXPECT_LT (Sum (PartBodies (table, "Simple")), Sum (PartBodies (table, "Detailed")));
    EXPECT_EQ (PartBodies (table, "Block"), (std::vector<Int32>{6}));
}

TEST (IfcImport, AFaceSetListingEachTrianglesOwnCornersCountsTheFacesOfItsShape)
{
    // A box written as 12 triangles with 36 positions, copies up to 85 µm apart: 6 faces, not 12.
    const Imported m = ImportOk (Data + "repeated-positions.ifc");
    ASSERT_EQ (m.Count (8), 1u);
    EXPECT_EQ (m.At (8, 1).bodies, (std::vector<Int32>{6}));
}

TEST (IfcImport, AnOpeningThatCannotBeCutIsReportedAndItsWallKeepsTheBodyWithoutIt)
{
    // Opening 2 is an open shell: the wall is cut by opening 1 only (6 + 4 faces), and says so.
    const Imported m = ImportOk (Data + "wall-uncut-opening.ifc");
    EXPECT_EQ (m.At (1, 1).bodies, (std::vector<Int32>{10}));
    ASSERT_EQ (m.report.uncutOpenings.size (), 1u);
    EXPECT_EQ (m.report.Warnings (), std::vector<std::string>{"1 opening could not be cut (kept uncut), first: #40 "
                                                              "(line 48) in #20 IfcWall"});
    EXPECT_EQ (m.doc["ifcImport"]["uncutOpenings"], Json::parse (R"(["#40 in #20 IfcWall"])"));
    EXPECT_TRUE (m.report.withoutGeometry.empty ());
}

TEST (IfcImport, OpeningsAsDeepAsTheirWallAndFlushWithItsBaseAreCut)
{
    // Four doors through a 0.124 m wall, flush with its base: 6 faces, the base split in 5, and
    // 3 faces in each door.
    const std::string path = Shared + "wall-four-flush-openings.ifc";
    if (!Exists (path)) {
        GTEST_SKIP () << "../shared/ifc/ is not beside the project; not checked";
    }
    for (const int threads : {1, 2}) {
        const Imported m = ImportOk (path, threads);
        EXPECT_EQ (m.At (1, 1).bodies, (std::vector<Int32>{22}));
        EXPECT_TRUE (m.report.uncutOpenings.empty ());
    }
}

TEST (IfcImport, UntypedPlacementsShareAPartByClassNameAndBodies)
{
    const Imported m = ImportOk (Data + "untyped-placements.ifc");
    ASSERT_EQ (m.Count (6), 5u);
    // Three KOLOM columns of one body (two sharing a representation, one with a copy of it) place
    // one part, named and identified by the first; the round KOLOM and the STUT get parts of
    // their own.
    ASSERT_EQ (m.project.libParts.size (), 3u);
    const std::vector<Int32> places = {m.At (6, 1).libInd, m.At (6, 2).libInd, m.At (6, 3).libInd, m.At (6, 4).libInd,
                                       m.At (6, 5).libInd};
    EXPECT_EQ (places, (std::vector<Int32>{1, 1, 1, 2, 3}));
    EXPECT_EQ (m.project.libParts[0].name, "KOLOM");
    EXPECT_EQ (m.project.libParts[0].guid, "0TessUntypedPlProx001");
    EXPECT_EQ (m.project.libParts[1].name, "KOLOM");
    EXPECT_EQ (m.project.libParts[1].guid, "0TessUntypedPlProx004");
    EXPECT_EQ (m.project.libParts[2].name, "STUT");
    EXPECT_EQ (PartBodies (m.project.libParts[0], "Detailed"), (std::vector<Int32>{6}));
    EXPECT_EQ (PartBodies (m.project.libParts[1], "Detailed"), (std::vector<Int32>{16}));
}

TEST (IfcImport, APrismOfManySidesCountsItsSidesAndEnds)
{
    // The round KOLOM of untyped-placements.ifc given a profile of N straight sides instead.
    const std::string text = ReadText (Data + "untyped-placements.ifc");
    for (const int sides : {14, 500, 1000}) {
        std::string profile = "#32=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#999);\n#999=IFCPOLYLINE((";
        std::string points;
        for (int i = 0; i <= sides; ++i) {
            profile += (i == 0 ? "#" : ",#") + std::to_string (1000 + i % sides);
            if (i < sides) {
                char point[128];
                const double a = 2.0 * std::acos (-1.0) * i / sides;
                std::snprintf (point, sizeof point, "#%d=IFCCARTESIANPOINT((%.9f,%.9f));\n", 1000 + i,
                               0.5 * std::cos (a), 0.5 * std::sin (a));
                points += point;
            }
        }
        std::string prism = text;
        const std::string circle = "#32=IFCCIRCLEPROFILEDEF(.AREA.,$,#24,0.15);";
        prism.replace (prism.find (circle), circle.size (), profile + "));\n" + points);
        Imported m;
        std::string error;
        ASSERT_EQ (HostSim::ImportIfcText ("prism.ifc", prism, &m.project, &m.report, &error),
                   Import::ImportStatus::Done)
            << error;
        EXPECT_EQ (PartBodies (m.project.libParts.at (1), "Detailed"), (std::vector<Int32>{sides + 2})) << sides;
    }
}

TEST (IfcImport, MissingReferenceIsNamedAndItsProductHasNoGeometry)
{
    const Imported m = ImportOk (Data + "bad-reference.ifc");
    EXPECT_EQ (m.report.missingReferences, 1u);
    EXPECT_EQ (m.report.firstMissingReference, "line 23, #22 IFCSHAPEREPRESENTATION refers to #99");
    ASSERT_EQ (m.report.withoutGeometry.size (), 1u);
    EXPECT_EQ (m.report.Summary (), "1 product without geometry, first: #20 IfcWall (line 21)");
    EXPECT_FALSE (m.At (1, 1).has3D);
    EXPECT_TRUE (m.At (8, 1).has3D);
    EXPECT_EQ (m.doc["ifcImport"]["withoutGeometry"], Json::parse (R"(["#20 IfcWall"])"));
}

TEST (IfcImport, EntitiesTheLibraryDoesNotReadAreNamed)
{
    std::string text = ReadText (Data + "wall-window.ifc");
    text.insert (text.find ("#90="), "#91=IFCNOSUCHTHING(1.,$);\n");
    Imported m;
    std::string error;
    ASSERT_EQ (HostSim::ImportIfcText ("w.ifc", text, &m.project, &m.report, &error), Import::ImportStatus::Done)
        << error;
    EXPECT_EQ (m.report.Warnings (),
               std::vector<std::string>{"1 entity the IFC library does not read, first: line 78, #91 IFCNOSUCHTHING"});
    EXPECT_EQ (m.Count (1), 1u);
}

// ---- bad input ----------------------------------------------------------------------------

TEST (IfcImport, BadInputNamesFileEntityLineAndWhatIsWrong)
{
    const std::string good = ReadText (Data + "wall-window.ifc");
    auto replaced = [&] (const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find (from);
        EXPECT_NE (at, std::string::npos) << from;
        return text.replace (at, from.size (), to);
    };
    struct Case {
        std::string text;
        std::string message;   // after "w.ifc: "
    };
    const Case cases[] = {
        {"{ \"version\": 1 }", "not an IFC file: it does not start with the STEP header ISO-10303-21;"},
        {"", "the file is empty (0 bytes); expected an IFC file"},
        {good.substr (0, good.find ("#44=")),
         "line 52: the file ends before the data section's ENDSEC; (is the file truncated?)"},
        {good.substr (0, good.find ("#44=") + 30),
         "line 52, #44 IFCRELVOIDSELEMENT: a text in quotes is not closed before the end of the file (is the file "
         "truncated?)"},
        {replaced ("FILE_SCHEMA(('IFC4'))", "FILE_SCHEMA(('IFC4X3_ADD2'))"),
         "schema IFC4X3_ADD2 is not read; this importer reads IFC2X3 and IFC4"},
        {replaced ("FILE_SCHEMA(('IFC4'));\n", ""),
         "line 5: the header names no schema (FILE_SCHEMA); expected IFC2X3 or IFC4"},
        {replaced ("FILE_DESCRIPTION(('ViewDefinition [DesignTransferView]'),'2;1');\n", ""),
         "line 5: the header lacks FILE_DESCRIPTION; expected FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA"},
        {replaced ("#21=IFCLOCALPLACEMENT(#15,", "#21=IFCLOCALPLACEMENT(#31,"),
         "line 39, #31 IFCLOCALPLACEMENT: refers to #21, which leads back to it (a reference cycle)"},
        {replaced ("#45=", "#44="), "line 53, #44 IFCRELVOIDSELEMENT: #44 is defined twice (first at line 52)"},
        {[&] {   // ids far apart, indexed another way
             std::string text = replaced ("#44=", "#2000000000=");
             return text.replace (text.find ("#45="), 4, "#2000000000=");
         }(),
         "line 53, #2000000000 IFCRELVOIDSELEMENT: #2000000000 is defined twice (first at line 52)"},
        {replaced ("'Outer wall'", "'Outer wall"), "line 30, #20 IFCWALL: expected ',' or ')', found 'B'"},
        {replaced ("#24=IFCEXTRUDEDAREASOLID(#25,", "#24=IFCEXTRUDEDAREASOLID(#25 #26,"),
         "line 31, #24 IFCEXTRUDEDAREASOLID: expected ',' or ')', found '#'"},
        {replaced ("(2.5,0.1)", std::string (40, '(') + "2.5" + std::string (40, ')')),
         "line 35, #28 IFCCARTESIANPOINT: lists are nested more than 32 deep"},
        {replaced ("#6=", "#99999999999="), "line 14: entity id #99999999999 is out of range (1 to 2147483647)"},
    };
    for (const Case& c : cases) {
        HostSim::Project project;
        project.path = "untouched";
        Import::ImportReport report;
        std::string error;
        EXPECT_EQ (HostSim::ImportIfcText ("w.ifc", c.text, &project, &report, &error), Import::ImportStatus::BadInput)
            << c.message;
        EXPECT_EQ (error, "w.ifc: " + c.message);
        EXPECT_EQ (project.path, "untouched");
    }
}

TEST (IfcImport, FileThatCannotBeReadIsNamedWithItsReason)
{
    const std::pair<std::string, std::string> cases[] = {
        {Data, "it is a folder"},
        {Data + "missing.ifc", std::strerror (ENOENT)},
    };
    for (const auto& [path, why] : cases) {
        HostSim::Project project;
        project.path = "untouched";
        Import::ImportReport report;
        std::string error;
        EXPECT_EQ (HostSim::ImportIfcFile (path, &project, &report, &error), Import::ImportStatus::BadInput) << path;
        EXPECT_EQ (error, path + ": cannot be read: " + why);
        EXPECT_EQ (project.path, "untouched");
    }
}

// ---- repeatable output --------------------------------------------------------------------

TEST (IfcImport, SameFileGivesTheSameProjectFileWhateverTheThreads)
{
    for (const std::string& path : {Data + "wall-window.ifc", Data + "stair.ifc", Shared + "house-ifc4.ifc"}) {
        if (!Exists (path))
            continue;
        const std::string once = Saved (ImportOk (path, 1).project);
        EXPECT_EQ (Saved (ImportOk (path, 1).project), once) << path;
        EXPECT_EQ (Saved (ImportOk (path, 2).project), once) << path;
    }
}

// `copies` copies of a file's entities side by side, copy k's ids (and references) shifted by k
// times the largest id: a larger model whose products the importer converts in several parts.
// `copies` copies of a file's entities side by side, the ids of copy k shifted by k times the largest.
// `distinct`: each copy's representation context gets its own name, so no two copies' bodies are
// written alike and each is converted on its own.
std::string Copies (const std::string& text, int copies, bool distinct = false)
{
    const size_t data = text.find ("DATA;\n") + 6, end = text.rfind ("ENDSEC;");
    std::vector<std::string> lines;
    std::istringstream in (text.substr (data, end - data));
    int64_t largest = 0;
    for (std::string line; std::getline (in, line);)
        if (line.rfind ("#", 0) == 0) {
            largest = std::max<int64_t> (largest, std::stoll (line.substr (1)));
            lines.push_back (line);
        }
    std::string out = text.substr (0, data);
    for (int k = 0; k < copies; ++k)
        for (const std::string& line : lines) {
            bool quoted = false;
            for (size_t i = 0; i < line.size (); ++i) {
                quoted = quoted != (line[i] == '\'');
                if (quoted || line[i] != '#') {
                    out += line[i];
                    continue;
                }
                size_t digits = i + 1;
                while (digits < line.size () && std::isdigit (static_cast<unsigned char> (line[digits])))
                    ++digits;
                out += "#" + std::to_string (std::stoll (line.substr (i + 1, digits - i - 1)) + k * largest);
                i = digits - 1;
            }
            const std::string unnamed = "=IFCGEOMETRICREPRESENTATIONCONTEXT($";
            if (const size_t at = out.rfind (unnamed); distinct && at != std::string::npos && at > out.rfind ('\n'))
                out.replace (at + unnamed.size () - 1, 1, "'copy " + std::to_string (k) + "'");
            out += '\n';
        }
    return out + "ENDSEC;\nEND-ISO-10303-21;\n";
}

TEST (IfcImport, APartCountedAsAPlacementOnlyThroughItsAggregateHasItsCoarseBodies)
{
    // A round member is converted at the coarse tessellation only as a part of a placement (here
    // the stair), which only the model's walk finds out: the stair gets the same levels as with a
    // round railing, a placement by its class, in that place.
    std::string railingText = ReadText (Data + "stair.ifc");
    railingText.replace (railingText.find ("#11,#23,$,.HANDRAIL.);"), 22, "#11,#27,$,.HANDRAIL.);");
    std::string memberText = railingText;
    memberText.replace (memberText.find ("#33=IFCRAILING("), 15, "#33=IFCMEMBER(");
    memberText.replace (memberText.find (",.HANDRAIL.);"), 13, ",.MEMBER.);");
    Imported member, railing;
    std::string error;
    ASSERT_EQ (HostSim::ImportIfcText ("stair.ifc", memberText, &member.project, &member.report, &error),
               Import::ImportStatus::Done)
        << error;
    ASSERT_EQ (HostSim::ImportIfcText ("stair.ifc", railingText, &railing.project, &railing.report, &error),
               Import::ImportStatus::Done)
        << error;
    auto stairPart = [] (const Imported& m) {
        return *const_cast<HostSim::Project&> (m.project).FindLibPart (m.At (6, 1).libInd);
    };
    for (const char* level : {"Detailed", "Simple", "Block"})
        EXPECT_EQ (PartBodies (stairPart (member), level), PartBodies (stairPart (railing), level)) << level;
    EXPECT_LT (Sum (PartBodies (stairPart (member), "Simple")), Sum (PartBodies (stairPart (member), "Detailed")));
}

TEST (IfcImport, FarApartIdsAreReadLikeCloseOnes)
{
    // Ids far beyond the number of entities are indexed another way than the usual dense ones.
    std::string text = ReadText (Data + "wall-window.ifc");
    text.replace (text.find ("#90="), 4, "#2000000000=");
    Imported far;
    std::string error;
    ASSERT_EQ (HostSim::ImportIfcText ("wall-window.ifc", text, &far.project, &far.report, &error),
               Import::ImportStatus::Done)
        << error;
    EXPECT_EQ (Saved (far.project), Saved (ImportOk (Data + "wall-window.ifc").project));
}

TEST (IfcImport, ProductsConvertedInPartsOfTheFileOrSharingABodyGiveWhatTheyGiveAlone)
{
    // 70 copies of the wall with two windows: 210 products. Distinct, they are converted in several
    // parts of the file whose boundaries fall between a wall and the windows in its openings; alike,
    // each body is converted once, in the first copy, and given to the 69 others.
    for (const bool distinct : {true, false})
        for (const int threads : {1, 2}) {
            SCOPED_TRACE (distinct ? "distinct" : "alike");
            const std::string text = Copies (ReadText (Data + "wall-window.ifc"), 70, distinct);
            Imported m;
            std::string error;
            Import::ImportOptions options;
            options.threads = threads;
            ASSERT_EQ (HostSim::ImportIfcText ("copies.ifc", text, &m.project, &m.report, &error, options),
                       Import::ImportStatus::Done)
                << error;
            ASSERT_EQ (m.Count (1), 70u);
            ASSERT_EQ (m.Count (4), 140u);
            for (Int32 i = 1; i <= 70; ++i)
                EXPECT_EQ (m.At (1, i).bodies, (std::vector<Int32>{14})) << "wall " << i << " with its openings cut";
            ASSERT_EQ (m.project.libParts.size (), 70u);
            for (const HostSim::LibPart& part : m.project.libParts)
                EXPECT_EQ (PartBodies (part, "Detailed"), (std::vector<Int32>{6, 6})) << part.guid;
            EXPECT_TRUE (m.report.withoutGeometry.empty ());
        }
}

TEST (IfcImport, WallsWrittenAlikeWithAnOpeningNotCutEachNameTheirOwn)
{
    // Three copies of the wall: the first's uncut opening is its own, so the others are converted
    // themselves and each wall is named with its opening (#40 in #20, and so on in each copy).
    std::string error;
    Imported m;
    ASSERT_EQ (HostSim::ImportIfcText ("copies.ifc", Copies (ReadText (Data + "wall-uncut-opening.ifc"), 3), &m.project,
                                       &m.report, &error),
               Import::ImportStatus::Done)
        << error;
    ASSERT_EQ (m.Count (1), 3u);
    ASSERT_EQ (m.report.uncutOpenings.size (), 3u);
    std::set<int32_t> walls;
    for (const Import::UncutOpening& u : m.report.uncutOpenings) {
        EXPECT_EQ (u.opening - u.element, 20) << "#" << u.opening << " in #" << u.element;
        walls.insert (u.element);
    }
    EXPECT_EQ (walls.size (), 3u);
    for (Int32 i = 1; i <= 3; ++i)
        EXPECT_EQ (m.At (1, i).bodies, (std::vector<Int32>{10}));
}

// ---- the programs -------------------------------------------------------------------------

int RunCommand (const std::string& command)
{
    const int status = std::system ((command + " >/dev/null 2>/tmp/ifc_import_test.err").c_str ());
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

TEST (IfcImportPrograms, HostOpensIfcByContentSavesAsProjectFileAndRefusesToOverwriteIt)
{
    char dir[] = "/tmp/ifc_programs_XXXXXX";
    ASSERT_NE (mkdtemp (dir), nullptr);
    const std::string folder = dir;
    // Any extension: the STEP header decides.
    ASSERT_EQ (RunCommand ("cp " + Data + "wall-window.ifc " + folder + "/model.step"), 0);
    const std::string original = ReadText (folder + "/model.step");
    EXPECT_EQ (RunCommand (std::string (TESSERA_IMPORT) + " " + folder + "/model.step " + folder + "/imported.json"),
               0);
    EXPECT_EQ (
        RunCommand (std::string (TESSERA_HOST) + " " + folder + "/model.step --save-as " + folder + "/saved.json"), 0);
    // The host's project after a session is the converter's, plus what the add-on stored.
    Json saved = Json::parse (ReadText (folder + "/saved.json"));
    EXPECT_TRUE (saved["moduleData"].contains ("Tessera"));
    saved["moduleData"] = Json::object ();
    EXPECT_EQ (saved, Json::parse (ReadText (folder + "/imported.json")));
    HostSim::Project reopened;
    std::string error;
    EXPECT_TRUE (HostSim::LoadProject (folder + "/saved.json", &reopened, &error)) << error;
    EXPECT_EQ (reopened.libParts.size (), 1u);
    // --save would overwrite the IFC file: refused before anything runs.
    EXPECT_EQ (RunCommand (std::string (TESSERA_HOST) + " " + folder + "/model.step --save"), 2);
    EXPECT_NE (ReadText ("/tmp/ifc_import_test.err")
                   .find ("is an IFC file, which --save would overwrite; use --save-as OUT.json"),
               std::string::npos);
    EXPECT_EQ (ReadText (folder + "/model.step"), original);
    EXPECT_EQ (RunCommand (std::string (TESSERA_IMPORT) + " " + Data + "../e2e/office.json " + folder + "/x.json"), 2);
    EXPECT_FALSE (Exists (folder + "/x.json"));
    RunCommand ("rm -rf " + folder);
}

// ---- real buildings -----------------------------------------------------------------------

// What the IFC text says by itself: classes by id, aggregation, storeys, type relations.
struct TextFacts {
    std::map<int, std::string> classOf;             // upper case
    std::map<int, std::vector<std::string>> args;   // top-level arguments as written
    std::map<int, int> parentOf;                    // IfcRelAggregates: part -> whole
    std::map<int, int> typeOf;                      // IfcRelDefinesByType: object -> type
};

std::vector<int> Ids (const std::string& list)
{
    std::vector<int> ids;
    for (size_t i = 0; i < list.size (); ++i)
        if (list[i] == '#')
            ids.push_back (std::atoi (list.c_str () + i + 1));
    return ids;
}

// The arguments of "A,(B,C),'x,y'" at the top level: A, (B,C), 'x,y'.
std::vector<std::string> TopLevel (const std::string& text)
{
    std::vector<std::string> out (1);
    int depth = 0;
    bool quoted = false;
    for (const char c : text) {
        quoted = c == '\'' ? !quoted : quoted;
        if (!quoted && (c == '(' || c == ')'))
            depth += c == '(' ? 1 : -1;
        if (!quoted && depth == 0 && c == ',')
            out.emplace_back ();
        else
            out.back () += c;
    }
    return out;
}

std::string Unquoted (const std::string& text)
{
    return text.size () >= 2 && text.front () == '\'' ? text.substr (1, text.size () - 2) : text;
}

TextFacts ReadFacts (const std::string& text)
{
    TextFacts f;
    std::string statement;
    bool quoted = false;
    for (const char c : text.substr (text.find ("DATA;") + 5)) {
        quoted = c == '\'' ? !quoted : quoted;
        if (quoted || c != ';') {
            if (c != '\n' && c != '\r')
                statement += c;
            continue;
        }
        const size_t hash = statement.find ('#'), equals = statement.find ('='), open = statement.find ('(');
        if (hash != std::string::npos && equals != std::string::npos && open != std::string::npos && hash < equals &&
            equals < open) {
            const int id = std::atoi (statement.c_str () + hash + 1);
            std::string cls;
            for (size_t i = equals + 1; i < open; ++i)
                if (statement[i] != ' ')
                    cls += statement[i];
            f.classOf[id] = cls;
            f.args[id] = TopLevel (statement.substr (open + 1, statement.rfind (')') - open - 1));
        }
        statement.clear ();
    }
    for (const auto& [id, cls] : f.classOf) {
        const std::vector<std::string>& a = f.args[id];
        if (a.size () < 6)
            continue;
        if (cls == "IFCRELAGGREGATES")
            for (const int part : Ids (a[5]))
                f.parentOf[part] = Ids (a[4]).at (0);
        if (cls == "IFCRELDEFINESBYTYPE")
            for (const int object : Ids (a[4]))
                f.typeOf[object] = Ids (a[5]).at (0);
    }
    return f;
}

// The element kind of a class (docs/ifc-import.md), for the classes these files hold.
int KindOfClass (const std::string& cls, const std::vector<std::string>& args)
{
    static const std::map<std::string, int> kinds = {{"IFCWALL", 1},
                                                     {"IFCWALLSTANDARDCASE", 1},
                                                     {"IFCCURTAINWALL", 1},
                                                     {"IFCCOLUMN", 2},
                                                     {"IFCBEAM", 3},
                                                     {"IFCMEMBER", 3},
                                                     {"IFCWINDOW", 4},
                                                     {"IFCDOOR", 5},
                                                     {"IFCBUILDINGELEMENTPROXY", 6},
                                                     {"IFCFURNISHINGELEMENT", 6},
                                                     {"IFCFURNITURE", 6},
                                                     {"IFCRAILING", 6},
                                                     {"IFCSTAIR", 6},
                                                     {"IFCSLAB", 8},
                                                     {"IFCCOVERING", 8},
                                                     {"IFCFOOTING", 8},
                                                     {"IFCROOF", 9},
                                                     {"IFCSPACE", 17}};
    const auto found = kinds.find (cls);
    if (found == kinds.end ())
        return 0;
    if (cls == "IFCSLAB" && !args.empty () && args.back () == ".ROOF.")
        return 9;
    return found->second;
}

void CheckRealBuilding (const std::string& file)
{
    const std::string path = Shared + file;
    if (!Exists (path)) {
        GTEST_SKIP () << "../shared/ifc/" << file << " is not beside the project; the real buildings are not checked";
    }
    const TextFacts f = ReadFacts (ReadText (path));
    const Imported m = ImportOk (path);

    // Elements of each kind: counted classes, less the parts of a counted aggregate.
    std::map<int, size_t> expected;
    std::set<int> elementIds;
    for (const auto& [id, cls] : f.classOf) {
        const int kind = KindOfClass (cls, f.args.at (id));
        if (kind == 0)
            continue;
        const auto parent = f.parentOf.find (id);
        if (parent != f.parentOf.end () && KindOfClass (f.classOf.at (parent->second), f.args.at (parent->second)) != 0)
            continue;
        ++expected[kind];
        elementIds.insert (id);
    }
    for (const auto& [kind, n] : expected)
        EXPECT_EQ (m.Count (kind), n) << file << ": elements of type " << kind;
    std::set<int> imported;
    for (const Json& e : m.doc["elements"])
        imported.insert (e["ifc"]["id"].get<int> ());
    EXPECT_EQ (imported, elementIds) << file;

    // Storeys: all of them, ordered by elevation, every element on one of them.
    std::vector<std::pair<double, std::string>> storeys;
    for (const auto& [id, cls] : f.classOf)
        if (cls == "IFCBUILDINGSTOREY")
            storeys.push_back ({std::atof (f.args.at (id).back ().c_str ()), Unquoted (f.args.at (id).at (2))});
    std::stable_sort (storeys.begin (), storeys.end (),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_EQ (m.project.stories.size (), storeys.size ()) << file;
    for (size_t i = 0; i < storeys.size (); ++i)
        EXPECT_EQ (m.project.stories[i].name, storeys[i].second) << file;
    std::set<Int16> storyIndexes;
    for (const HostSim::Story& s : m.project.stories)
        storyIndexes.insert (s.index);
    for (const auto& [type, slots] : m.project.elements) {
        for (const auto& e : slots) {
            if (e) {
                EXPECT_EQ (storyIndexes.count (e->story), 1u) << file << ": element " << type << "/" << e->index;
            }
        }
    }
    EXPECT_EQ (m.report.withoutStorey, 0u) << file;

    // Library parts: each placement places the part of its type object, named by the type.
    for (const Json& e : m.doc["elements"]) {
        const int type = e["type"];
        if (type < 4 || type > 7)
            continue;
        const int id = e["ifc"]["id"];
        const HostSim::LibPart& part = m.project.libParts.at (static_cast<size_t> (m.At (type, e["index"]).libInd - 1));
        const auto typed = f.typeOf.find (id);
        if (typed != f.typeOf.end ()) {
            EXPECT_EQ (part.guid.substr (0, 22), Unquoted (f.args.at (typed->second).at (0))) << file << ": #" << id;
        }
    }

    // Detail levels: Block never gives more polygons than Detailed, nor Simple.
    for (const HostSim::LibPart& part : m.project.libParts) {
        EXPECT_LE (Sum (PartBodies (part, "Block")), Sum (PartBodies (part, "Detailed"))) << part.name;
        EXPECT_LE (Sum (PartBodies (part, "Simple")), Sum (PartBodies (part, "Detailed"))) << part.name;
    }

    // Products without geometry: each is a counted product, and elements without a body are named.
    std::set<int> missing;
    for (const Import::MissingGeometry& g : m.report.withoutGeometry) {
        EXPECT_NE (KindOfClass (f.classOf.at (g.id), f.args.at (g.id)), 0) << file << ": #" << g.id;
        missing.insert (g.id);
    }
    for (const Json& e : m.doc["elements"]) {
        const HostSim::Element& element = m.At (e["type"], e["index"]);
        if (!element.has3D && !e["ifc"].contains ("parts")) {
            EXPECT_EQ (missing.count (e["ifc"]["id"].get<int> ()), 1u) << file << ": " << e.dump ();
        }
    }
    if (!missing.empty ()) {
        EXPECT_EQ (m.report.Summary ().find (std::to_string (missing.size ()) + " product"), 0u) << m.report.Summary ();
    }
}

TEST (IfcImportRealBuildings, StructureIfc2x3)
{
    CheckRealBuilding ("structure-ifc2x3.ifc");
}

TEST (IfcImportRealBuildings, HouseIfc4)
{
    CheckRealBuilding ("house-ifc4.ifc");
}

TEST (IfcImportRealBuildings, RoadIfc4x3IsRefusedNamingItsSchema)
{
    const std::string path = Shared + "road-ifc4x3.ifc";
    if (!Exists (path)) {
        GTEST_SKIP () << "../shared/ifc/road-ifc4x3.ifc is not beside the project; not checked";
    }
    HostSim::Project project;
    Import::ImportReport report;
    std::string error;
    EXPECT_EQ (HostSim::ImportIfcFile (path, &project, &report, &error), Import::ImportStatus::BadInput);
    EXPECT_EQ (error, path + ": schema IFC4X3_RC2 is not read; this importer reads IFC2X3 and IFC4");
}

}   // namespace
