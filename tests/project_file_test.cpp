// The stand-in host's project file: what a load puts in the model, the message each kind of bad
// file gets (and that the model stays as it was), saving and loading back, members the host does
// not read surviving a save, atomic replacement, and the sample building in examples/.
#include "ProjectDump.h"
#include "TestHost.h"

#include "FileText.h"
#include "hostsim/ProjectFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using HostSim::Element;
using HostSim::LibPart;
using HostSim::LoadProject;
using HostSim::Project;
using HostSim::SaveProject;
using Json = nlohmann::ordered_json;

// Test data files live under the source tree, and every expected load error begins with this same
// path followed by ": ", so the tests build both the path they load and the message prefix they
// compare from it.
std::string DataPath (const std::string& name)
{
    return TestSupport::SourceDir () + "/tests/data/projects/" + name;
}

using TestSupport::ReadText;

// Binary mode writes the text byte for byte, with no newline translation. The round-trip tests
// feed in a byte-order mark, CRLF and tabs and then expect exactly those bytes back after a save.
void WriteText (const std::string& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary);
    out << text;
}

// Every field of the model as text, so two models compare and a difference shows.
std::string Dump (const Project& p) { return TestSupport::DumpModel (p); }

// Each test gets its own empty folder in /tmp, removed afterwards. `error` receives the message of
// whichever load or save last failed, and the tests reuse it across calls.
class ProjectFileTest : public ::testing::Test {
public:
    void SetUp () override
    {
        // mkdtemp rewrites the six X's in place, so the pattern must be a writable array rather
        // than a string literal. On failure it returns nullptr, the assertion ends SetUp, and the
        // test body does not run.
        char pattern[] = "/tmp/tessera-project-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        folder = pattern;
    }
    // The folder goes together with anything a save left in it, including files made read-only,
    // since removing a file needs write permission on the folder only.
    void TearDown () override { std::filesystem::remove_all (folder); }

    // The names are sorted so a test can compare the folder's exact contents. An equal list is how
    // the tests show that no temporary ".name.saving-…" file was left behind.
    std::vector<std::string> FolderEntries () const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (folder))
            names.push_back (entry.path ().filename ().string ());
        std::sort (names.begin (), names.end ());
        return names;
    }

    std::string folder;
    std::string error;
};

TEST_F (ProjectFileTest, LoadFillsEveryPartOfTheModel)
{
    Project p;
    ASSERT_TRUE (LoadProject (DataPath ("full.json"), &p, &error)) << error;
    EXPECT_EQ (p.path, DataPath ("full.json"));
    // The model keeps the exact text it was read from, not a re-serialised copy.
    EXPECT_EQ (p.fileText, ReadText (DataPath ("full.json")));

    ASSERT_EQ (p.stories.size (), 3u);
    // Story indices can be negative; the first story in the file here is below ground at index -1.
    EXPECT_EQ (p.stories[0].index, -1);
    EXPECT_EQ (p.stories[0].name, "Cellar");
    EXPECT_EQ (p.stories[0].level, -2.75);
    EXPECT_TRUE (p.skipNullFloor);
    EXPECT_EQ (p.currentStory, 1);
    EXPECT_EQ (p.currentWindow, 4);
    EXPECT_EQ (p.currentDatabase.typeID, 3);
    EXPECT_EQ (p.currentDatabase.index, 2);

    ASSERT_EQ (p.libParts.size (), 2u);
    const LibPart& chair = p.libParts[0];
    EXPECT_EQ (chair.index, 1);
    EXPECT_EQ (chair.guid, "{00000000-0000-0000-0000-0000000000A1}");
    ASSERT_EQ (chair.Params ().size (), 3u);
    EXPECT_EQ (chair.Params ()[0].type, 2);
    EXPECT_EQ (chair.Params ()[0].number, 0.55);
    // A parameter written without a type loads as a text parameter.
    EXPECT_EQ (chair.Params ()[1].type, API_ParTextType) << "text is the default kind";
    EXPECT_EQ (chair.Params ()[1].typeMod, 1);
    EXPECT_EQ (chair.Params ()[1].text, "Full");
    EXPECT_EQ (chair.Params ()[2].valueList, (std::vector<std::string>{"Detailed", "Simple", "Block"}));
    EXPECT_EQ (chair.DetailParam (), "LevelOfDetail");
    EXPECT_EQ (chair.BodiesByValue ().at ("Detailed"), (std::vector<Int32>{1200, 800}));
    EXPECT_EQ (chair.Bodies (), std::vector<Int32>{12});
    // A part written without an index gets its position in the list plus one.
    EXPECT_EQ (p.libParts[1].index, 2) << "index implicit by order";

    // Elements of a type sit in index order, and a missing index is a deleted element, so
    // FindElement returns nullptr for it.
    EXPECT_EQ (p.FindElement (1, 1), nullptr) << "a gap is a deleted element";
    ASSERT_NE (p.FindElement (1, 2), nullptr);
    EXPECT_EQ (p.FindElement (1, 2)->bodies, (std::vector<Int32>{6, 6}));
    EXPECT_EQ (p.FindElement (1, 2)->story, -1);
    const Element* placed = p.FindElement (6, 1);
    ASSERT_NE (placed, nullptr);
    EXPECT_EQ (placed->libInd, 1);
    EXPECT_EQ (placed->paramValues.at ("LevelOfDetail"), "Simple");
    EXPECT_FALSE (placed->shownLayer);
    EXPECT_TRUE (placed->ownWorkspace);
    const Element* stair = p.FindElement (6, 3);
    ASSERT_NE (stair, nullptr);
    // A placement can have the stair variation and point at module instance 1, making it a member
    // of the placed module 28/1.
    EXPECT_EQ (stair->variation, API_StairVariation);
    EXPECT_FALSE (stair->ownWorkspace);
    EXPECT_EQ (stair->moduleInstance, 1);
    EXPECT_FALSE (p.FindElement (7, 1)->has3D);
    const Element* module = p.FindElement (28, 1);
    EXPECT_EQ (module->moduleKind, 1);
    EXPECT_TRUE (module->hotlinkFlag);
    EXPECT_TRUE (module->hasLinkBlock);
    EXPECT_EQ (module->linkWord, 9);
    // The link block exists only when the element's entry has a linkWord member.
    EXPECT_FALSE (p.FindElement (28, 2)->hasLinkBlock) << "no linkWord, no link block";
    EXPECT_EQ (p.FindElement (17, 1)->variation, 1234u);

    EXPECT_EQ (p.selection.kind, 2);
    EXPECT_TRUE (p.selection.multiStory);
    // The selection keeps the file's order, here a placement before a wall, not sorted by type.
    EXPECT_EQ (p.selection.elements, (std::vector<std::pair<API_ElemTypeID, Int32>>{{6, 1}, {1, 2}}));

    ASSERT_EQ (p.moduleData.count ("Tessera"), 1u);
    EXPECT_EQ (p.moduleData.at ("Tessera").version, 2);
    EXPECT_EQ (p.moduleData.at ("Tessera").platformSign, 0x4D4D);
    // The literal is split after the first "\0" so that the following "2" is not read as part of
    // an octal escape "\02". The explicit length 11 keeps the embedded zero bytes: 5 for "{ABC}",
    // 1 zero, 1 "2", 3 zeros and 1 "\xff".
    EXPECT_EQ (p.moduleData.at ("Tessera").bytes, std::string ("{ABC}\0"
                                                               "2\0\0\0\xff",
                                                               11));
    // A block without platformSign reads as 0, and an empty hex text gives an empty byte string.
    EXPECT_EQ (p.moduleData.at ("Other Add-On").platformSign, 0);
    EXPECT_EQ (p.moduleData.at ("Other Add-On").bytes, "");
}

// Dump covers every field, so equality with a default-built Project shows that every member
// minimal.json leaves out takes its default value.
TEST_F (ProjectFileTest, MembersLeftOutTakeTheirDefaults)
{
    Project p;
    ASSERT_TRUE (LoadProject (DataPath ("minimal.json"), &p, &error)) << error;
    EXPECT_EQ (Dump (p), Dump (Project ()));
}

// Each case names a bad file and the message expected after "<path>: ". A message gives a location
// path starting at "$", what was expected there, and what was found. Every case loads into the
// same already-filled model, which must come out unchanged.
TEST_F (ProjectFileTest, EachKindOfBadFileGetsItsOwnMessageAndTheModelStaysAsItWas)
{
    struct Case {
        const char* file;
        const char* message;   // after "<path>: "
    };
    const Case cases[] = {
        {"no-such-file.json", "cannot open: No such file or directory"},
        {"not-json.json", "not JSON: at line 3, column 1: syntax error while parsing array - unexpected end of input; "
                          "expected ']'"},
        {"not-an-object.json", "$: expected a project (an object), found an array"},
        {"missing-version.json", "$.version: missing; expected the project file version 1"},
        {"wrong-version.json", "$.version: expected the project file version 1, found number 2"},
        {"version-as-text.json", "$.version: expected the project file version 1, found text \"1\""},
        {"missing-field.json", "$.libParts[1].guid: missing; expected the part's unique-ID text"},
        {"wrong-type.json",
         "$.elements[3].story: expected a story index (integer from -32768 to 32767), found text \"1\""},
        {"duplicate-element.json",
         "$.elements[3]: expected each element once, found type 2 index 3 again (first at $.elements[1])"},
        {"duplicate-member.json", "$.elements[1].story: expected each member once in its object, found it twice"},
        {"duplicate-nested-member.json",
         "$.libParts[1].extra[\"two words\"].Fine: expected each member once in its object, found it twice"},
        {"unknown-libpart.json", "$.elements[1].libPart: expected the index of one of the parts in $.libParts "
                                 "(integer from 1 to 2), found number 3"},
        {"placement-without-part.json",
         "$.elements[0].libPart: missing; expected the index of the placement's library part"},
        {"unknown-param.json", "$.elements[0].params.LevelOfDetil: expected the name of a text parameter of library "
                               "part 1 (\"Chair\"), found no such parameter"},
        {"story-left-out.json",
         "$.elements[1].story: missing; expected the element's story (the default, 0, is not in $.stories)"},
        {"too-deep.json",
         "$.extra[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"
         "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"
         ": expected at most 64 levels of objects and arrays within each other, found more"},
        {"number-overflow.json",
         "$.stories[1].level: expected a number within the range of a double, found one beyond it"},
        {"zero-byte-in-name.json",
         "$.libParts[0].name: expected the part's name without a zero byte, found one at byte 6"},
        {"unknown-story.json",
         "$.elements[0].story: expected the index of one of the stories in $.stories, found number 2"},
        {"stories-out-of-order.json", "$.stories[2].index: expected a story index above 2 (stories in ascending order, "
                                      "each once), found number 1"},
        {"no-module-instance.json", "$.elements[1].moduleInstance: expected the index of a placed module (type 28) in "
                                    "$.elements, found 2, which is none"},
        {"huge-index.json", "$.elements[0].index: expected an element index (integer from 1 to 1000000), found number "
                            "2000000000"},
        {"selection-of-nothing.json",
         "$.selection.elements[1]: expected an element of $.elements, found type 2 index 1, which is none"},
        {"bad-hex.json", "$.moduleData.Tessera.bytes: expected hex text (pairs of digits 0-9, a-f), found \"g\" at "
                         "character 5"},
        {"odd-hex.json", "$.moduleData.Tessera.bytes: expected hex text (pairs of digits 0-9, a-f), found an odd "
                         "number of digits (3)"},
    };
    // The model starts filled from full.json, so a failed load that cleared or half-filled it
    // would show up as a changed dump.
    Project p;
    ASSERT_TRUE (LoadProject (DataPath ("full.json"), &p, &error)) << error;
    const std::string before = Dump (p);
    for (const Case& c : cases) {
        // Clearing first means a message left over from the previous case cannot satisfy the
        // comparison.
        error.clear ();
        EXPECT_FALSE (LoadProject (DataPath (c.file), &p, &error)) << c.file;
        EXPECT_EQ (error, DataPath (c.file) + ": " + c.message);
        EXPECT_EQ (Dump (p), before) << c.file << " changed the model";
        // The path also stays that of the last good load, so a later save would not go to the bad
        // file.
        EXPECT_EQ (p.path, DataPath ("full.json"));
    }
}

// A save followed by a load must give the same model. The saved file must also keep members the
// host never reads, such as savedBy, color, label, vendorData and unit.
TEST_F (ProjectFileTest, SavedProjectLoadsBackTheSameAndKeepsMembersTheHostDoesNotRead)
{
    Project first;
    ASSERT_TRUE (LoadProject (DataPath ("full.json"), &first, &error)) << error;
    const std::string path = folder + "/saved.json";
    ASSERT_TRUE (SaveProject (first, path, &error)) << error;
    Project second;
    ASSERT_TRUE (LoadProject (path, &second, &error)) << error;
    EXPECT_EQ (Dump (second), Dump (first));

    // The saved file is parsed as plain JSON, independently of LoadProject, so these checks see
    // exactly what was written.
    const Json saved = Json::parse (ReadText (path));
    EXPECT_EQ (saved["savedBy"]["build"], 7);
    EXPECT_EQ (saved["stories"][0]["color"], "grey");
    EXPECT_EQ (saved["currentDatabase"]["label"], "Section A");
    EXPECT_EQ (saved["libParts"][0]["vendorData"], Json ({1, 2, 3}));
    EXPECT_EQ (saved["libParts"][0]["params"][0]["unit"], "m");
    // The second part had no index member in full.json. Its index follows from its position, and
    // the save does not add one.
    EXPECT_FALSE (saved["libParts"][1].contains ("index")) << "an implicit index stays implicit";
    EXPECT_EQ (saved["elements"][0]["material"], "brick");
    EXPECT_EQ (saved["selection"]["polygon"], Json::parse ("[[0, 0], [1, 1]]"));
    EXPECT_EQ (saved["moduleData"]["Tessera"]["origin"], "kept");
    // The block's bytes are saved as lowercase hex, two digits per byte, so the 11 bytes checked
    // at load become 22 digits.
    EXPECT_EQ (saved["moduleData"]["Tessera"]["bytes"], "7b4142437d0032000000ff");
    // A variation written as text in the file is written back as text.
    EXPECT_EQ (saved["elements"][2]["variation"], "SYST");

    // Saving the reloaded copy gives the same bytes as saving the first copy, so a save of an
    // unchanged model is stable.
    ASSERT_TRUE (SaveProject (second, folder + "/again.json", &error)) << error;
    EXPECT_EQ (ReadText (folder + "/again.json"), ReadText (path)) << "saving is stable";
}

// Each kind of edit made to a loaded model must reach the file, and the file must load back as the
// edited model.
TEST_F (ProjectFileTest, SaveWritesWhatChangedInTheModel)
{
    Project p;
    ASSERT_TRUE (LoadProject (DataPath ("full.json"), &p, &error)) << error;
    p.FindElement (6, 1)->paramValues["LevelOfDetail"] = "Block";
    // True is the default for shownLayer. Because the file had the member, the save still writes
    // it, now as true.
    p.FindElement (6, 1)->shownLayer = true;   // back to the default, but the file said it: stays written
    // elements maps a type to its slots, where slot 0 holds index 1. Resetting slot 1 of type 1
    // deletes wall 2 and leaves a gap.
    p.elements[1][1].reset ();                 // wall 2 deleted
    Element wall;
    wall.type = 1;
    wall.index = 5;
    wall.bodies = {6};
    // Wall 5 is added after wall 2's slot is emptied, so the slots for indices 3 and 4 stay empty.
    p.AddElement (wall);
    // Dropping the link block takes both a false flag and a zero word; the saved module entry then
    // has no linkWord.
    p.FindElement (28, 1)->hasLinkBlock = false;
    p.FindElement (28, 1)->linkWord = 0;
    p.moduleData.erase ("Other Add-On");
    std::string everyByte;
    // All 256 byte values, zero and 0xFF included, must pass through the hex text and come back
    // unchanged.
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char> (b);
    p.moduleData["Tessera"].bytes = everyByte;
    // Assigning an empty initializer resets the selection to its defaults.
    p.selection = {};

    const std::string path = folder + "/changed.json";
    ASSERT_TRUE (SaveProject (p, path, &error)) << error;
    Project back;
    ASSERT_TRUE (LoadProject (path, &back, &error)) << error;
    EXPECT_EQ (Dump (back), Dump (p));

    const Json saved = Json::parse (ReadText (path));
    EXPECT_EQ (saved["elements"][0]["index"], 1) << "the deleted wall's entry is gone; placement 6/1 comes first";
    EXPECT_EQ (saved["elements"][0]["shownLayer"], true);
    // The module's entry no longer carries linkWord once its link block is gone.
    EXPECT_FALSE (saved["elements"][3].contains ("linkWord"));
    EXPECT_EQ (saved["elements"].back ()["type"], 1) << "a new element follows those the file had";
    EXPECT_EQ (saved["moduleData"]["Tessera"]["origin"], "kept");
    EXPECT_FALSE (saved["moduleData"].contains ("Other Add-On"));
}

// A model built in code has no file text to follow, so everything in it is written fresh.
TEST_F (ProjectFileTest, ProjectMadeInCodeSavesAndLoadsBack)
{
    Project p;
    // Each story is given as {index, name, level}.
    p.stories = {{-1, "B", -3.0}, {0, "G", 0.0}};
    p.skipNullFloor = true;
    p.currentStory = -1;
    LibPart part;
    part.guid = "{G}";
    part.name = "Thing";
    // The fields of a parameter definition are name, type, typeMod, text, number and valueList, in
    // that order.
    part.EditParams ().push_back ({"LevelOfDetail", API_ParTextType, 0, "Simple", 0.0, {"Detailed", "Simple"}});
    // 1/3 has no exact decimal form, so loading back the same double shows the number is written
    // with enough digits.
    part.EditParams ().push_back ({"Lengths", 2, 2, "", 1.0 / 3.0, {}});
    part.SetDetailParam ("LevelOfDetail");
    part.EditBodiesByValue () = {{"Detailed", {90, 10}}, {"Simple", {5}}};
    p.AddLibPart (part);
    Element placed;
    placed.type = 7;
    placed.index = 3;
    placed.libInd = 1;
    placed.variation = 0x01020304;   // not printable: kept as a number
    placed.paramValues["LevelOfDetail"] = "Detailed";
    p.AddElement (placed);
    // A block is given as {version, platformSign, bytes}. Its bytes include a zero, which must
    // survive the hex round trip.
    p.moduleData["X"] = {7, 1, std::string ("\0\1\2", 3)};

    const std::string path = folder + "/code.json";
    ASSERT_TRUE (SaveProject (p, path, &error)) << error;
    Project back;
    ASSERT_TRUE (LoadProject (path, &back, &error)) << error;
    // p was never loaded, so it has no path or file text. The copy read back has both, and they
    // are cleared so that only the rest of the model is compared.
    back.path.clear ();
    back.fileText.clear ();
    EXPECT_EQ (Dump (back), Dump (p));
}

TEST_F (ProjectFileTest, SavingWithNoChangeWritesTheSameBytes)
{
    const std::string texts[] = {
        "{\"version\": 1}",
        "{ \"version\": 1, \"note\": 8, \"n\": 1.10, \"big\": 123456789012345678901234567890, \"e\": 1E2 }\n",
        "\xEF\xBB\xBF{\"version\":1,\"stories\":[{\"index\":0,\"level\":3.10}],\"currentWindow\":1,\"elements\":[\r\n"
        "\t{\"type\":1,\"index\":1,\"bodies\":[6],\"x\":{\"deep\":[[-0]]}},{\"type\":1,\"index\":2}]}",
        "{\n  \"version\": 1,\n  \"stories\": [],\n  \"moduleData\": {\n    \"A\\u0020B\": { \"version\": 1, \"bytes\": \"0A\" }\n  }\n}\n",
    };
    for (const std::string& text : texts) {
        // Every text is written to the same path, and each save replaces it in place.
        const std::string path = folder + "/p.json";
        WriteText (path, text);
        Project p;
        ASSERT_TRUE (LoadProject (path, &p, &error)) << error << "\n" << text;
        ASSERT_TRUE (SaveProject (p, path, &error)) << error;
        EXPECT_EQ (ReadText (path), text);
    }
}

// The rewritten file must differ from the original only where the model changed. New members such
// as shownLayer and currentWindow go at the end of their objects. A deleted element's entry is
// removed, a new element goes last, and untouched values keep their spelling, including "big", one
// past the largest 64-bit unsigned value.
TEST_F (ProjectFileTest, AChangeRewritesOnlyWhatChanged)
{
    const std::string before = R"({
  "version": 1,
  "stories": [ { "index": 0, "name": "G", "level": 0.50, "note": "x" }, { "index": 2, "level": 3.10 } ],
  "currentStory": 0,
  "libParts": [ { "guid": "{P}", "name": "Chair", "params": [ { "name": "LevelOfDetail", "values": ["A", "B"] } ] } ],
  "elements": [
    { "type": 1, "index": 1, "bodies": [6, 6], "note": "kept" },
    { "type": 1, "index": 2, "bodies": [6] },
    { "type": 6, "index": 1, "libPart": 1, "params": { "LevelOfDetail": "A" }, "big": 18446744073709551616 },
    { "type": 28, "index": 1, "linkWord": 3, "hotlink": true }
  ],
  "moduleData": { "Tessera": { "version": 2, "bytes": "00FF", "origin": "kept" }, "Gone": { "version": 1, "bytes": "" } }
}
)";
    const std::string after = R"({
  "version": 1,
  "stories": [ { "index": 0, "name": "G", "level": 0.50, "note": "x" }, { "index": 2, "level": 4.0 } ],
  "currentStory": 2,
  "libParts": [ { "guid": "{P}", "name": "Chair", "params": [ { "name": "LevelOfDetail", "values": ["A", "B"] } ] } ],
  "elements": [
    { "type": 1, "index": 1, "bodies": [6, 6], "note": "kept", "shownLayer": false },
    { "type": 6, "index": 1, "libPart": 1, "params": { "LevelOfDetail": "B" }, "big": 18446744073709551616 },
    { "type": 28, "index": 1, "hotlink": true },
    { "type": 1, "index": 3, "story": 2, "bodies": [1] }
  ],
  "moduleData": { "Tessera": { "version": 2, "bytes": "0001", "origin": "kept" }, "New": { "version": 1, "platformSign": 0, "bytes": "" } },
  "currentWindow": 4
}
)";
    const std::string path = folder + "/p.json";
    WriteText (path, before);
    Project p;
    ASSERT_TRUE (LoadProject (path, &p, &error)) << error;
    // Only the second story's level changes. Its "3.10" becomes "4.0", while the first story's
    // "0.50" is left as written.
    p.stories[1].level = 4.0;
    p.currentStory = 2;
    p.currentWindow = 4;
    p.FindElement (1, 1)->shownLayer = false;
    // This deletes wall 2, whose whole entry disappears from the elements array in the saved text.
    p.elements[1][1].reset ();
    p.FindElement (6, 1)->paramValues["LevelOfDetail"] = "B";
    p.FindElement (28, 1)->hasLinkBlock = false;
    p.FindElement (28, 1)->linkWord = 0;
    Element wall;
    wall.type = 1;
    wall.index = 3;
    wall.story = 2;
    wall.bodies = {1};
    p.AddElement (wall);
    // The hex text of the block is rewritten, while the block's "origin" member, unknown to the
    // host, stays.
    p.moduleData["Tessera"].bytes = std::string ("\0\1", 2);
    p.moduleData.erase ("Gone");
    // A block that is new to the file is written with all three members, platformSign included,
    // even though it is 0.
    p.moduleData["New"] = {1, 0, ""};
    ASSERT_TRUE (SaveProject (p, path, &error)) << error;
    EXPECT_EQ (ReadText (path), after);
    Project back;
    ASSERT_TRUE (LoadProject (path, &back, &error)) << error;
    // The reloaded copy has the new path and text. Taking p's path and text makes the comparison
    // cover only the rest of the model.
    back.path = p.path;
    back.fileText = p.fileText;
    EXPECT_EQ (Dump (back), Dump (p));
}

// A story inserted into the model goes into the file at the same position, between the stories
// already there. A part added to an empty libParts array is written on the same single line, in
// the file's compact style.
TEST_F (ProjectFileTest, NewStoriesAndPartsGoWhereTheModelHasThem)
{
    const std::string path = folder + "/p.json";
    WriteText (path, R"({ "version": 1, "stories": [{ "index": 0, "c": 1 }, { "index": 5 }], "libParts": [] })");
    Project p;
    ASSERT_TRUE (LoadProject (path, &p, &error)) << error;
    // Index 3 lies between the file's stories 0 and 5, which keeps the stories in ascending order
    // as a load requires.
    p.stories.insert (p.stories.begin () + 1, {3, "Between", 1.5});
    LibPart part;
    part.guid = "{N}";
    part.name = "New";
    p.AddLibPart (part);
    ASSERT_TRUE (SaveProject (p, path, &error)) << error;
    EXPECT_EQ (ReadText (path), R"({ "version": 1, "stories": [{ "index": 0, "c": 1 }, { "index": 3, "name": "Between", "level": 1.5 }, { "index": 5 }], "libParts": [{ "guid": "{N}", "name": "New" }] })");
    Project back;
    ASSERT_TRUE (LoadProject (path, &back, &error)) << error;
    EXPECT_EQ (back.stories.size (), 3u);
}

// A save to a file without write permission fails with a message giving the mode. It leaves both
// the file and the folder as they were, with no temporary file.
TEST_F (ProjectFileTest, AReadOnlyFileIsNotSavedOver)
{
    const std::string path = folder + "/p.json";
    const std::string text = "{ \"version\": 1 }\n";
    WriteText (path, text);
    ASSERT_EQ (chmod (path.c_str (), 0444), 0);
    Project p;
    ASSERT_TRUE (LoadProject (path, &p, &error)) << error;
    p.currentWindow = 4;
    EXPECT_FALSE (SaveProject (p, path, &error));
    EXPECT_EQ (error, path + ": cannot save: the file is read-only (mode 0444); the file was not changed");
    EXPECT_EQ (ReadText (path), text);
    EXPECT_EQ (FolderEntries (), std::vector<std::string>{"p.json"});
}

// The child exits at once and is reaped, so its process number belongs to no running process.
// Leftovers named with that number or with this process's own number are removed only when old
// enough. Fresh and young ones stay, and a leftover of another file (.q.json) stays however old it
// is.
TEST_F (ProjectFileTest, ASaveRemovesOnlyLeftoversNothingHasWrittenForAnHour)
{
    // The process number in the name tells nothing of a save in another pid namespace or on
    // another machine: a fresh file stays whoever's it is; an old one goes, whatever its number.
    const pid_t gone = fork ();
    if (gone == 0)
        _exit (0);
    ASSERT_GT (gone, 0);
    ASSERT_EQ (waitpid (gone, nullptr, 0), gone);
    const struct {
        std::string name;
        Int64 ageSeconds;
        bool removed;
    } cases[] = {
        {".p.json.saving-" + std::to_string (gone) + "-fresh0", 0, false},
        {".p.json.saving-" + std::to_string (gone) + "-young0", HostSim::LeftoverAgeSeconds - 60, false},
        {".p.json.saving-" + std::to_string (gone) + "-old000", HostSim::LeftoverAgeSeconds + 60, true},
        {".p.json.saving-" + std::to_string (getpid ()) + "-old000", HostSim::LeftoverAgeSeconds + 60, true},
        {".q.json.saving-" + std::to_string (gone) + "-old000", HostSim::LeftoverAgeSeconds + 60, false},
    };
    std::vector<std::string> expected{"p.json"};
    for (const auto& c : cases) {
        const std::string file = folder + "/" + c.name;
        WriteText (file, "partial");
        // Both the access and the modification times are set back by the case's age, measured from
        // now.
        const timespec times[2] = {{time (nullptr) - c.ageSeconds, 0}, {time (nullptr) - c.ageSeconds, 0}};
        ASSERT_EQ (utimensat (AT_FDCWD, file.c_str (), times, 0), 0);
        if (!c.removed)
            expected.push_back (c.name);
    }
    Project p;
    // The save writes p.json, which did not exist before. Afterwards the folder holds it and each
    // leftover the cleanup kept.
    ASSERT_TRUE (SaveProject (p, folder + "/p.json", &error)) << error;
    std::sort (expected.begin (), expected.end ());
    EXPECT_EQ (FolderEntries (), expected);
}

// A child process starts a save, and its step hook raises a signal at the "flush" step. For each
// signal the child must die by that same signal, the old file must be unchanged, and no temporary
// file may remain. This requires the save to remove its temporary file and then let the signal end
// the process.
TEST_F (ProjectFileTest, AnInterruptedSaveLeavesNoTemporaryFile)
{
    const std::string path = folder + "/p.json";
    const std::string text = "{ \"version\": 1 }\n";
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // The file is rewritten before each round, so each signal starts from the same text.
        WriteText (path, text);
        const pid_t child = fork ();
        if (child == 0) {
            Project p;
            std::string message;
            p.currentWindow = 4;
            // The fourth argument is called with the name of each step of the save; the hook
            // returns 0 for every step.
            SaveProject (p, path, &message, [&] (const char* step) {
                if (std::string (step) == "flush")
                    raise (signal);   // as if the user pressed Ctrl-C while the file was written
                return 0;
            });
            // The child reaches this line only if the signal did not end it, and the parent's
            // WIFSIGNALED check then fails. _exit skips the test framework's exit handling in the
            // child.
            _exit (0);
        }
        ASSERT_GT (child, 0);
        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signal) << "the signal still ends the program";
        EXPECT_EQ (ReadText (path), text);
        EXPECT_EQ (FolderEntries (), std::vector<std::string>{"p.json"});
    }
}

// The save replaces the file, yet the file keeps the permission bits it had before, here 0640.
TEST_F (ProjectFileTest, SaveReplacesTheFileAndKeepsItsPermissions)
{
    const std::string path = folder + "/p.json";
    WriteText (path, "{ \"version\": 1, \"note\": \"old\" }");
    ASSERT_EQ (chmod (path.c_str (), 0640), 0);
    Project p;
    ASSERT_TRUE (LoadProject (DataPath ("full.json"), &p, &error)) << error;
    ASSERT_TRUE (SaveProject (p, path, &error)) << error;
    struct stat st {};
    ASSERT_EQ (stat (path.c_str (), &st), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ (st.st_mode & 07777, 0640u);
    EXPECT_EQ (FolderEntries (), std::vector<std::string>{"p.json"}) << "no temporary file is left";
    Project back;
    EXPECT_TRUE (LoadProject (path, &back, &error)) << error;
}

// Three failures — a failing write, a failing rename and a failing create — each get their own
// message, ending with "the file was not changed". In each case the target stays as it was and no
// temporary file is left.
TEST_F (ProjectFileTest, FailedSaveLeavesThePreviousFileByteForByteAndSaysSo)
{
    Project p;
    ASSERT_TRUE (LoadProject (DataPath ("full.json"), &p, &error)) << error;
    const std::string path = folder + "/p.json";
    const std::string previous = "{ \"version\": 1, \"note\": \"the previous save\" }\n";
    WriteText (path, previous);

    // A full disk: writes past 64 bytes fail.
    rlimit saved{};
    // The old limit is kept so it can be restored straight after the save, before the test
    // framework writes anything.
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG ("File too large") instead
    // of ending the process.
    void (*oldHandler) (int) = signal (SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool ok = SaveProject (p, path, &error);
    setrlimit (RLIMIT_FSIZE, &saved);
    signal (SIGXFSZ, oldHandler);
    EXPECT_FALSE (ok);
    // rfind with position 0 succeeds only at the start, so this checks a prefix. The rest of the
    // temporary file's name varies and is not compared.
    EXPECT_EQ (error.rfind (path + ": cannot save: cannot write " + folder + "/.p.json.saving-", 0), 0u) << error;
    EXPECT_NE (error.find ("File too large; the file was not changed"), std::string::npos) << error;
    EXPECT_EQ (ReadText (path), previous);
    EXPECT_EQ (FolderEntries (), std::vector<std::string>{"p.json"});

    // The target is a folder: the rename fails.
    const std::string dir = folder + "/sub";
    // A folder holding a file stands in the target's place, and renaming the temporary file over
    // it fails with EISDIR.
    std::filesystem::create_directory (dir);
    WriteText (dir + "/inside", "x");
    EXPECT_FALSE (SaveProject (p, dir, &error));
    EXPECT_EQ (error.rfind (dir + ": cannot save: cannot rename " + folder + "/.sub.saving-", 0), 0u) << error;
    EXPECT_NE (error.find (" over it: Is a directory; the file was not changed"), std::string::npos) << error;
    EXPECT_EQ (ReadText (dir + "/inside"), "x");
    EXPECT_EQ (FolderEntries (), (std::vector<std::string>{"p.json", "sub"}));

    // The folder does not exist.
    EXPECT_FALSE (SaveProject (p, folder + "/none/p.json", &error));
    EXPECT_EQ (error, folder + "/none/p.json: cannot save: cannot create a temporary file in " + folder +
                          "/none: No such file or directory; the file was not changed");
}

TEST_F (ProjectFileTest, TheFormatPagesExampleLoads)
{
    // The first ```json block on the format page is taken as the example. 8 is the length of
    // "```json\n", so the cut starts just after the fence line and ends at the next fence.
    const std::string page = ReadText (TestSupport::SourceDir () + "/docs/project-format.md");
    const size_t start = page.find ("```json\n");
    ASSERT_NE (start, std::string::npos);
    const size_t end = page.find ("```", start + 8);
    ASSERT_NE (end, std::string::npos);
    const std::string path = folder + "/example.json";
    WriteText (path, page.substr (start + 8, end - start - 8));
    Project p;
    ASSERT_TRUE (LoadProject (path, &p, &error)) << error;
    EXPECT_EQ (p.FindElement (6, 1)->paramValues.at ("LevelOfDetail"), "Simple");
    EXPECT_EQ (p.FindElement (1, 2), nullptr);
    // The example's block decodes to 41 bytes.
    EXPECT_EQ (p.moduleData.at ("Tessera").bytes.size (), 41u);
}

// ---- the sample building --------------------------------------------------------------------

// The names file's entries: parameter name and its value texts, in file order.
std::vector<std::pair<std::string, std::vector<std::string>>> NamesFileEntries ()
{
    // Each entry comes from a line that is neither empty nor starts with '#'. Its name is the text
    // before the first space (the whole line if there is none), and its texts are every quoted
    // span in order. For example, the line `Detail "A" "B"` gives ("Detail", {"A", "B"}).
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    std::istringstream lines (ReadText (TestSupport::SourceDir () + "/resources/Tessera.txt"));
    std::string line;
    while (std::getline (lines, line)) {
        if (line.empty () || line[0] == '#')
            continue;
        std::vector<std::string> texts;
        for (size_t open = line.find ('"'); open != std::string::npos; open = line.find ('"', open)) {
            const size_t close = line.find ('"', open + 1);
            texts.push_back (line.substr (open + 1, close - open - 1));
            // The search goes on after the closing quote, so each pair of quotes gives one text.
            open = close + 1;
        }
        entries.emplace_back (line.substr (0, line.find (' ')), texts);
    }
    return entries;
}

// Which names entries (by position) hold every value text of the part.
std::vector<size_t> MatchingEntries (const LibPart& part)
{
    // If several parameters share the detail name, the last one wins. A part without a detail
    // parameter leaves this null and gets no matches.
    const HostSim::ParamDef* param = nullptr;
    for (const auto& d : part.Params ())
        if (d.name == part.DetailParam ())
            param = &d;
    std::vector<size_t> matches;
    const auto entries = NamesFileEntries ();
    // An entry matches when its name is the detail parameter's name and it contains each of the
    // parameter's value texts. Duplicate value texts in the part only need to be found once.
    for (size_t i = 0; param != nullptr && i < entries.size (); ++i) {
        bool all = entries[i].first == param->name;
        for (const auto& text : param->valueList)
            all = all && std::count (entries[i].second.begin (), entries[i].second.end (), text) > 0;
        if (all)
            matches.push_back (i);
    }
    return matches;
}

// The sample building must contain the cases the add-on is exercised on. These include a basement,
// every listed element type, detail parameters checked against the names file, polygon counts
// falling with the level of detail, one heavy part, a hotlinked module, hidden, foreign, deleted
// and non-3D elements, and a stored block.
TEST_F (ProjectFileTest, SampleBuildingHasWhatTheAddonIsTriedOn)
{
    Project p;
    ASSERT_TRUE (LoadProject (TestSupport::SourceDir () + "/examples/sample-building.json", &p, &error)) << error;
    EXPECT_TRUE (p.skipNullFloor);
    EXPECT_EQ (p.stories.front ().index, -1) << "a basement";
    // elements is keyed by type, so count tells whether any slot exists for that type.
    for (API_ElemTypeID type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 28})
        EXPECT_GT (p.elements.count (type), 0u) << "no element of type " << type;

    // Parts are looked up by name; a second part with the same name would replace the first in
    // this map.
    std::map<std::string, const LibPart*> parts;
    for (const auto& part : p.libParts)
        parts[part.name] = &part;
    // Detail parameters against the names file: most match an entry, the sofa only the second
    // Detail3D line, the lamp has none.
    for (const auto& part : p.libParts)
        EXPECT_TRUE (part.DetailParam ().empty () || !MatchingEntries (part).empty ()) << part.name;
    // Position 2 is the third entry in file order, counting from 0.
    EXPECT_EQ (MatchingEntries (*parts.at ("Sofa Berlin")), std::vector<size_t>{2});
    EXPECT_TRUE (parts.at ("Pendant Lamp")->DetailParam ().empty ());
    const auto& pot = parts.at ("Plant Pot")->Params ()[0].valueList;
    // A set smaller than the list shows that at least one value text appears twice.
    EXPECT_LT (std::set<std::string> (pot.begin (), pot.end ()).size (), pot.size ()) << "a duplicated value text";

    // A lower level of detail gives fewer polygons: value texts in names-file order.
    auto total = [] (const std::vector<Int32>& counts) { return std::accumulate (counts.begin (), counts.end (), 0); };
    const auto entries = NamesFileEntries ();
    for (const auto& part : p.libParts) {
        if (part.DetailParam ().empty ())
            continue;
        // The first matching entry's texts give the order, from the most detailed to the least.
        // Each text's total must be strictly below the one before it, and at() throws if a text
        // has no body counts.
        const auto& texts = entries[MatchingEntries (part).front ()].second;
        for (size_t k = 1; k < texts.size (); ++k)
            EXPECT_LT (total (part.BodiesByValue ().at (texts[k])), total (part.BodiesByValue ().at (texts[k - 1])))
                << part.name << " " << texts[k];
    }

    // The heavy part outweighs everything that is not a placement of it.
    Int64 tree = 0, rest = 0;
    for (const auto& [type, slots] : p.elements)
        for (const auto& e : slots) {
            if (!e || !e->has3D)
                continue;
            // Types 4 to 7 are treated as placements of a library part, where libInd counts from
            // 1. The polygon counts come from the element's detail value, or from the parameter's
            // default text if the element sets none, or from the part's Bodies() if that value has
            // no entry.
            if (e->type >= 4 && e->type <= 7) {
                const LibPart& part = p.libParts[static_cast<size_t> (e->libInd - 1)];
                auto value = e->paramValues.count (part.DetailParam ()) ? e->paramValues.at (part.DetailParam ()) : "";
                for (const auto& d : part.Params ())
                    if (d.name == part.DetailParam () && value.empty ())
                        value = d.text;
                const auto& bodies =
                    part.BodiesByValue ().count (value) ? part.BodiesByValue ().at (value) : part.Bodies ();
                (part.name == "Fig Tree" ? tree : rest) += total (bodies);
            } else {
                // Other elements carry their own body counts.
                rest += total (e->bodies.ToVector ());
            }
        }
    EXPECT_GT (tree, rest);

    // Stairs, the hotlinked module and its members, hidden and foreign elements, no 3D model.
    EXPECT_EQ (p.FindElement (6, 12)->variation, API_StairVariation);
    const Element* module = p.FindElement (28, 1);
    EXPECT_EQ (module->moduleKind, 1);
    EXPECT_TRUE (module->hotlinkFlag);
    EXPECT_NE (module->linkWord, 0);
    // Deleted slots are counted apart; the other counts use only elements that exist.
    int members = 0, hidden = 0, foreign = 0, no3D = 0, deleted = 0;
    for (const auto& [type, slots] : p.elements)
        for (const auto& e : slots) {
            deleted += !e;
            if (e) {
                members += e->moduleInstance == 1;
                hidden += !e->shownLayer;
                foreign += !e->ownWorkspace;
                no3D += !e->has3D;
            }
        }
    EXPECT_GE (members, 2);
    EXPECT_GE (hidden, 1);
    EXPECT_GE (foreign, 1);
    EXPECT_GE (no3D, 1);
    EXPECT_GE (deleted, 1);

    // The stored block: records "key\0value\0" with the default level and the table's level.
    const auto& block = p.moduleData.at ("Tessera");
    EXPECT_EQ (block.version, 2);
    EXPECT_EQ (block.platformSign, 0x4D4D);
    // Character-by-character concatenation keeps the zero bytes that separate each key from its
    // value and each record from the next.
    const std::string expected = std::string ("{9349160F-1FF1-4be3-9909-314107CCB286}") + '\0' + "3" + '\0' +
                                 parts.at ("Conference Table")->guid + '\0' + "0" + '\0';
    EXPECT_EQ (block.bytes, expected);
}

}   // namespace
