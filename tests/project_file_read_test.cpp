// The project file's one reader over every kind of file: each project file of the tests and
// examples, generated projects, and small variants of a sound file, each read or refused with its
// own message (word for word); a refused file leaves the project as it was, and a read one saves
// back byte for byte when nothing changed.
#include "ProjectDump.h"
#include "TestHost.h"

#include "FileText.h"
#include "hostsim/ProjectFile.h"
#include "ProjectGenerator.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using HostSim::Project;
using TestSupport::Dump;

// A project a refused file must not touch.
Project Untouched ()
{
    Project p;
    p.path = "untouched";
    p.stories.push_back ({5, "kept", 1.5});
    return p;
}

using TestSupport::ReadText;

class ProjectFileReadTest : public ::testing::Test {
public:
    void SetUp () override
    {
        char pattern[] = "/tmp/tessera-read-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        folder = pattern;
    }
    void TearDown () override { std::filesystem::remove_all (folder); }

    std::string Write (const std::string& name, const std::string& text) const
    {
        const std::string path = folder + "/" + name;
        std::ofstream (path, std::ios::binary) << text;
        return path;
    }

    // Loads `path`: refused, the message (after "<path>: ") and the project untouched; read, an
    // empty message, the text kept, and a save with no change writes the same bytes.
    std::string Load (const std::string& path)
    {
        Project p = Untouched ();
        std::string error;
        if (!HostSim::LoadProject (path, &p, &error)) {
            EXPECT_EQ (Dump (p), Dump (Untouched ())) << path << ": a refused file changed the project";
            EXPECT_EQ (error.rfind (path + ": ", 0), 0u) << error;
            return error.substr (std::min (error.size (), path.size () + 2));
        }
        EXPECT_EQ (p.fileText, ReadText (path)) << path;
        EXPECT_EQ (p.path, path);
        const std::string saved = folder + "/saved.json";
        EXPECT_TRUE (HostSim::SaveProject (p, saved, &error)) << error;
        EXPECT_EQ (ReadText (saved), ReadText (path)) << path << ": saved with no change";
        return "";
    }

    std::string folder;
};

TEST_F (ProjectFileReadTest, EveryProjectFileOfTheTestsAndExamplesLoadsOrIsRefused)
{
    std::vector<std::string> files;
    for (const char* root : {"/tests/data", "/examples"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator (TestSupport::SourceDir () + root))
            if (entry.is_regular_file () && entry.path ().extension () == ".json")
                files.push_back (entry.path ().string ());
    ASSERT_GT (files.size (), 20u);
    size_t read = 0;
    for (const std::string& path : files)
        read += Load (path).empty () ? 1 : 0;
    EXPECT_GT (read, 5u);
}

TEST_F (ProjectFileReadTest, GeneratedProjectsLoadAndSaveBackUnchanged)
{
    struct Size {
        UInt64 seed;
        Int32 elements, parts;
        Int16 stories;
    };
    for (const Size& size : {Size{1, 1, 1, 1}, Size{7, 500, 12, 3}, Size{20260101, 5000, 50, 8}}) {
        Bench::GeneratorSettings settings;
        settings.seed = size.seed;
        settings.elements = size.elements;
        settings.libParts = size.parts;
        settings.stories = size.stories;
        Project generated;
        Bench::GenerateProject (settings, &generated);
        const std::string path = folder + "/generated-" + std::to_string (size.elements) + ".json";
        std::string error;
        ASSERT_TRUE (HostSim::SaveProject (generated, path, &error)) << error;
        EXPECT_EQ (Load (path), "");
        Project back;
        ASSERT_TRUE (HostSim::LoadProject (path, &back, &error)) << error;
        back.path.clear ();
        back.fileText.clear ();
        generated.selection.polygon.clear ();   // the marquee's outline is not kept in the file
        EXPECT_EQ (Dump (back), Dump (generated));
    }
}

// A sound file using every member the host reads, in the order a save writes them.
const std::string Sound = R"({
  "version": 1,
  "stories": [{ "index": -1, "name": "Cellar", "level": -2.75 }, { "index": 0, "name": "Ground" }, { "index": 2, "level": 6 }],
  "skipNullFloor": true,
  "currentStory": 0,
  "currentWindow": 4,
  "currentDatabase": { "type": 3, "index": -2 },
  "libParts": [
    {
      "index": 1,
      "guid": "{A1}",
      "name": "Chair",
      "params": [
        { "name": "Width", "type": 2, "value": 0.55 },
        { "name": "Mod", "typeMod": 1, "value": "Full" },
        { "name": "LevelOfDetail", "value": "Detailed", "values": ["Detailed", "Simple", ""] }
      ],
      "detailParam": "LevelOfDetail",
      "bodiesByValue": { "Simple": [300], "Detailed": [1200, 800], "": [] },
      "bodies": [12]
    },
    { "guid": "{A2}", "name": "", "params": [], "detailParam": "" }
  ],
  "elements": [
    { "type": 1, "index": 3, "story": -1, "bodies": [6, 0, 2147483647, 1, 5] },
    { "type": 6, "index": 1, "story": 0, "libPart": 1, "params": { "LevelOfDetail": "Simple", "Mod": "" }, "shownLayer": false },
    { "type": 6, "index": 3, "story": 2, "libPart": 1, "variation": "SYST", "ownWorkspace": false, "moduleInstance": 1 },
    { "type": 7, "index": 1, "libPart": 2, "has3D": false },
    { "type": 28, "index": 1, "moduleKind": 1, "hotlink": true, "linkWord": 9 },
    { "type": 28, "index": 2, "moduleKind": -5, "linkWord": 0 },
    { "type": 17, "index": 1, "variation": 4294967295, "bodies": [] }
  ],
  "selection": { "kind": 2, "multiStory": true, "elements": [{ "type": 6, "index": 1 }, { "index": 3, "type": 1 }] },
  "moduleData": {
    "Tessera": { "version": 2, "platformSign": 19789, "bytes": "7b4142437D0032000000fF" },
    "Other Add-On": { "bytes": "", "version": -1 }
  }
}
)";

// `text` with the first `from` replaced by `to` (which must be there).
std::string Replace (std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find (from);
    if (at == std::string::npos)
        ADD_FAILURE () << "no " << from << " in the text";
    else
        text.replace (at, from.size (), to);
    return text;
}

std::string Variant (const std::string& from, const std::string& to)
{
    return Replace (Sound, from, to);
}

TEST_F (ProjectFileReadTest, VariantsAreReadOrRefusedWithTheirMessage)
{
    const std::string deep = std::string (70, '[') + std::string (70, ']');
    const std::string stories = Sound.substr (Sound.find ("\"stories\""), Sound.find ("\"skipNullFloor\"") - Sound.find ("\"stories\""));
    const std::string parts = Sound.substr (Sound.find ("\"libParts\""), Sound.find ("\"elements\"") - Sound.find ("\"libParts\""));
    const size_t tailAt = Sound.find ("\"selection\"");
    const std::string tail = Sound.substr (tailAt, Sound.rfind ("\n}") - tailAt);
    struct Case {
        const char* what;
        std::string text;
        const char* message;   // after "<path>: "; empty: the file loads
    };
    const Case cases[] = {
        {"the sound file", Sound, ""},
        {"minified, CR LF and tabs", Variant ("{\n  \"version\": 1,\n", "{\"version\":1,\r\n\t"), ""},
        {"texts with every escape and UTF-8",
         Variant ("\"Cellar\"", R"("C\"e\\l\/l\b\f\n\r\tar \u00e9 \uD83D\uDE00 \u20AC é 😀")"), ""},
        {"an escaped member name", Variant ("\"currentWindow\"", "\"current\\u0057indow\""), ""},
        {"a zero byte where any text goes", Variant ("\"Cellar\"", "\"Cel\\u0000lar\""), ""},
        {"a zero byte in a part's name", Variant ("\"Chair\"", "\"Ch\\u0000air\""), "$.libParts[0].name: expected the part's name without a zero byte, found one at byte 3"},
        {"a zero byte in the file", Variant ("\"Chair\"", std::string ("\"Ch\0air\"", 8)), "not JSON: at line 12, column 18: syntax error while parsing value - invalid string: control character U+0000 (NUL) must be escaped to \\u0000; last read: '\"Ch<U+0000>'"},
        {"a raw control character in a text", Variant ("\"Chair\"", "\"Ch\tair\""), "not JSON: at line 12, column 18: syntax error while parsing value - invalid string: control character U+0009 (HT) must be escaped to \\u0009 or \\t; last read: '\"Ch<U+0009>'"},
        {"a raw newline in a text", Variant ("\"Chair\"", "\"Ch\n  \"air\""), "not JSON: at line 13, column 0: syntax error while parsing value - invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"Ch<U+000A>'"},
        {"a value on the line after its name", Variant ("\"currentWindow\": 4", "\"currentWindow\":\n\n 4\n"),
         ""},
        {"a lone high surrogate", Variant ("\"Cellar\"", "\"\\uD800\""), "not JSON: at line 3, column 45: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '\"\\uD800\"'"},
        {"a lone low surrogate", Variant ("\"Cellar\"", "\"\\uDC00x\""), "not JSON: at line 3, column 44: syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF; last read: '\"\\uDC00'"},
        {"a high surrogate before a plain character", Variant ("\"Cellar\"", "\"\\uD800\\u0041\""), "not JSON: at line 3, column 50: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '\"\\uD800\\u0041'"},
        {"an unknown escape", Variant ("\"Cellar\"", "\"\\x41\""), "not JSON: at line 3, column 40: syntax error while parsing value - invalid string: forbidden character after backslash; last read: '\"\\x'"},
        {"a short unicode escape", Variant ("\"Cellar\"", "\"\\u12\""), "not JSON: at line 3, column 43: syntax error while parsing value - invalid string: '\\u' must be followed by 4 hex digits; last read: '\"\\u12\"'"},
        {"malformed UTF-8", Variant ("\"Cellar\"", "\"\xC0\x80\""), "not JSON: at line 3, column 39: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xc0'"},
        {"UTF-8 of a surrogate", Variant ("\"Cellar\"", "\"\xED\xA0\x80\""), "not JSON: at line 3, column 40: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xed\xa0'"},
        {"UTF-8 cut short", Variant ("\"Cellar\"", "\"\xE2\x82\""), "not JSON: at line 3, column 41: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xe2\x82\"'"},
        {"a byte order mark", "\xEF\xBB\xBF" + Sound, ""},
        {"a part name of 255 bytes", Variant ("\"Chair\"", '"' + std::string (255, 'n') + '"'), ""},
        {"a part name of 256 bytes", Variant ("\"Chair\"", '"' + std::string (256, 'n') + '"'), "$.libParts[0].name: expected the part's name (text of at most 255 bytes), found text \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\""},
        {"a parameter name of 64 bytes", Variant ("\"Width\"", '"' + std::string (64, 'w') + '"'), "$.libParts[0].params[0].name: expected a parameter name (text of 1 to 63 bytes), found text \"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...\""},
        {"an empty unique ID", Variant ("\"{A2}\"", "\"\""), "$.libParts[1].guid: expected the part's unique-ID text (text of 1 to 255 bytes), found text \"\""},
        {"an empty add-on name", Variant ("\"Other Add-On\"", "\"\""), "$.moduleData[\"\"]: expected an add-on name, found an empty one"},
        {"a member twice", Variant ("\"currentWindow\": 4,", "\"currentWindow\": 4, \"currentWindow\": 4,"),
         "$.currentWindow: expected each member once in its object, found it twice"},
        {"a member twice in an element", Variant ("\"has3D\": false", "\"has3D\": false, \"has3D\": false"),
         "$.elements[3].has3D: expected each member once in its object, found it twice"},
        {"a parameter value twice", Variant ("\"Mod\": \"\"", "\"Mod\": \"\", \"Mod\": \"x\""), "$.elements[1].params.Mod: expected each member once in its object, found it twice"},
        {"a body value twice", Variant ("\"\": []", "\"Simple\": []"), "$.libParts[0].bodiesByValue.Simple: expected each member once in its object, found it twice"},
        {"an add-on's block twice", Variant ("\"Other Add-On\"", "\"Tessera\""), "$.moduleData.Tessera: expected each member once in its object, found it twice"},
        {"an unknown member", Variant ("\"skipNullFloor\"", "\"note\": \"hi\", \"skipNullFloor\""), ""},
        {"an unknown member in an element", Variant ("\"has3D\": false", "\"has3D\": false, \"note\": 1"),
         ""},
        {"nesting too deep", Variant ("\"skipNullFloor\"", "\"note\": " + deep + ", \"skipNullFloor\""),
         "$.note[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: expected at most 64 levels of objects and arrays within each other, found more"},
        {"1.0 for an integer", Variant ("\"currentWindow\": 4", "\"currentWindow\": 4.0"), "$.currentWindow: expected a window type (integer from -2147483648 to 2147483647), found number 4.0"},
        {"1e0 for an integer", Variant ("\"currentWindow\": 4", "\"currentWindow\": 4e0"), "$.currentWindow: expected a window type (integer from -2147483648 to 2147483647), found number 4.0"},
        {"-0 for an integer", Variant ("\"currentWindow\": 4", "\"currentWindow\": -0"), ""},
        {"a leading zero", Variant ("\"currentWindow\": 4", "\"currentWindow\": 04"), "not JSON: at line 6, column 21: syntax error while parsing object - unexpected number literal; expected '}'"},
        {"a plus sign", Variant ("\"currentWindow\": 4", "\"currentWindow\": +4"), "not JSON: at line 6, column 20: syntax error while parsing value - invalid literal; last read: '\"currentWindow\": +'"},
        {"an integer beyond 64 bits", Variant ("\"currentWindow\": 4", "\"currentWindow\": 99999999999999999999"),
         "$.currentWindow: expected a window type (integer from -2147483648 to 2147483647), found number 1e+20"},
        {"an integer beyond Int32", Variant ("\"currentWindow\": 4", "\"currentWindow\": 2147483648"),
         "$.currentWindow: expected a window type (integer from -2147483648 to 2147483647), found number 2147483648"},
        {"the smallest Int32", Variant ("\"currentWindow\": 4", "\"currentWindow\": -2147483648"), ""},
        {"text for an integer", Variant ("\"currentWindow\": 4", "\"currentWindow\": \"4\""), "$.currentWindow: expected a window type (integer from -2147483648 to 2147483647), found text \"4\""},
        {"true for an integer", Variant ("\"currentWindow\": 4", "\"currentWindow\": true"), "$.currentWindow: expected a window type (integer from -2147483648 to 2147483647), found true"},
        {"1 for a boolean", Variant ("\"skipNullFloor\": true", "\"skipNullFloor\": 1"), "$.skipNullFloor: expected true or false, found number 1"},
        {"a level of -0", Variant ("\"level\": -2.75", "\"level\": -0"), ""},
        {"a level of -0.0", Variant ("\"level\": -2.75", "\"level\": -0.0"), ""},
        {"a level beyond a double", Variant ("\"level\": -2.75", "\"level\": 1e400"), "$.stories[0].level: expected a number within the range of a double, found one beyond it"},
        {"a level below the smallest double", Variant ("\"level\": -2.75", "\"level\": 1e-400"), ""},
        {"a level with an exponent", Variant ("\"level\": -2.75", "\"level\": -2.5E+2"), ""},
        {"a level beyond 64-bit integers", Variant ("\"level\": -2.75", "\"level\": -18446744073709551617"),
         ""},
        {"a level of the largest 64-bit integer", Variant ("\"level\": -2.75", "\"level\": 18446744073709551615"),
         ""},
        {"a level of many digits", Variant ("\"level\": -2.75", "\"level\": 0.1000000000000000055511151231257827"),
         ""},
        {"a level with a bare point", Variant ("\"level\": -2.75", "\"level\": 2."), "not JSON: at line 3, column 59: syntax error while parsing value - invalid number; expected digit after '.'; last read: '2. '"},
        {"a level of NaN", Variant ("\"level\": -2.75", "\"level\": NaN"), "not JSON: at line 3, column 57: syntax error while parsing value - invalid literal; last read: '\"level\": N'"},
        {"a number glued to a word", Variant ("\"level\": -2.75", "\"level\": 2x"), "not JSON: at line 3, column 58: syntax error while parsing object - invalid literal; last read: '2x'; expected '}'"},
        {"a missing comma", Variant ("\"currentWindow\": 4,", "\"currentWindow\": 4"), "not JSON: at line 7, column 19: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"a missing colon", Variant ("\"currentWindow\": 4", "\"currentWindow\" 4"), "not JSON: at line 6, column 19: syntax error while parsing object separator - unexpected number literal; expected ':'"},
        {"a trailing comma", Variant ("\"bodies\": [12]", "\"bodies\": [12,]"), "not JSON: at line 20, column 21: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        {"a bracket for a brace", Variant ("\"version\": 2, \"platformSign\": 19789, \"bytes\": \"7b4142437D0032000000fF\" }",
                                          "\"version\": 2, \"platformSign\": 19789, \"bytes\": \"7b4142437D0032000000fF\" ]"),
         "not JSON: at line 35, column 89: syntax error while parsing object - unexpected ']'; expected '}'"},
        {"more after the project", Sound + "{}", "not JSON: at line 39, column 1: syntax error while parsing value - unexpected '{'; expected end of input"},
        {"a word after the project", Sound + "x", "not JSON: at line 39, column 1: syntax error while parsing value - invalid literal; last read: '-1 }<U+000A>  }<U+000A>}<U+000A>x'; expected end of input"},
        {"nothing", "", "the file is empty (0 bytes); expected a project file (JSON) or an IFC file"},
        {"an array", "[]", "$: expected a project (an object), found an array"},
        {"no version", Variant ("\"version\": 1,", ""), "$.version: missing; expected the project file version 1"},
        {"version 2", Variant ("\"version\": 1,", "\"version\": 2,"), "$.version: expected the project file version 1, found number 2"},
        {"an element without an index", Variant ("\"type\": 17, \"index\": 1,", "\"type\": 17,"), "$.elements[6].index: missing; expected the element's index within its type"},
        {"a part without a unique ID", Variant ("\"guid\": \"{A2}\",", ""), "$.libParts[1].guid: missing; expected the part's unique-ID text"},
        {"a parameter without a name", Variant ("\"name\": \"Width\", ", ""), "$.libParts[0].params[0].name: missing; expected the parameter's name"},
        {"a block without bytes", Variant ("\"bytes\": \"\", ", ""), "$.moduleData[\"Other Add-On\"].bytes: missing; expected the block's bytes as hex text"},
        {"a selected element without a type", Variant ("{ \"index\": 3, \"type\": 1 }", "{ \"index\": 3 }"),
         "$.selection.elements[1].type: missing; expected the selected element's type"},
        {"an element twice", Variant ("\"type\": 17, \"index\": 1", "\"type\": 6, \"index\": 3"), "$.elements[6].libPart: missing; expected the index of the placement's library part"},
        {"an element on no story", Variant ("\"story\": 2, \"libPart\": 1", "\"story\": 1, \"libPart\": 1"),
         "$.elements[2].story: expected the index of one of the stories in $.stories, found number 1"},
        {"the default story 0 not among the stories", Variant ("{ \"index\": 0, \"name\": \"Ground\" }",
                                                                          "{ \"index\": 1, \"name\": \"Ground\" }"),
         "$.currentStory: expected the index of one of the stories in $.stories, found 0"},
        {"no stories at all", Variant ("\"stories\": [{ \"index\": -1, \"name\": \"Cellar\", \"level\": -2.75 }, "
                                       "{ \"index\": 0, \"name\": \"Ground\" }, { \"index\": 2, \"level\": 6 }],",
                                       ""),
         ""},
        {"stories out of order", Variant ("\"index\": 2, \"level\": 6", "\"index\": -1, \"level\": 6"), "$.stories[2].index: expected a story index above 0 (stories in ascending order, each once), found number -1"},
        {"a current story not among them", Variant ("\"currentStory\": 0", "\"currentStory\": 1"), "$.currentStory: expected the index of one of the stories in $.stories, found 1"},
        {"a part index out of place", Variant ("\"index\": 1,\n      \"guid\"", "\"index\": 2,\n      \"guid\""),
         "$.libParts[0].index: expected the part's position in $.libParts (integer from 1 to 1), found number 2"},
        {"a library part beyond the list", Variant ("\"libPart\": 2", "\"libPart\": 3"), "$.elements[3].libPart: expected the index of one of the parts in $.libParts (integer from 1 to 2), found number 3"},
        {"a library part on a wall", Variant ("\"story\": -1, \"bodies\"", "\"story\": -1, \"libPart\": 1, \"bodies\""),
         "$.elements[0].libPart: expected no library part (only types 4 to 7 place one), found number 1"},
        {"a placement without its part", Variant ("\"libPart\": 2, ", ""), "$.elements[3].libPart: missing; expected the index of the placement's library part"},
        {"bodies on a placement", Variant ("\"has3D\": false", "\"has3D\": false, \"bodies\": [1]"), "$.elements[3].bodies: expected no bodies (placements take theirs from their library part), found an array"},
        {"a negative polygon count", Variant ("\"bodies\": [12]", "\"bodies\": [-1]"), "$.libParts[0].bodies[0]: expected a body's polygon count (integer from 0 to 2147483647), found number -1"},
        {"a parameter value of no such parameter", Variant ("\"Mod\": \"\"", "\"Width\": \"\""), "$.elements[1].params.Width: expected the name of a text parameter of library part 1 (\"Chair\"), found no such parameter"},
        {"a detail parameter that is not a text one", Variant ("\"detailParam\": \"LevelOfDetail\"",
                                                               "\"detailParam\": \"Width\""),
         "$.libParts[0].detailParam: expected the name of one of this part's text parameters, found text \"Width\""},
        {"a unique ID twice", Variant ("\"{A2}\"", "\"{A1}\""), "$.libParts[1].guid: expected a unique-ID text of its own, found the one of $.libParts[0]"},
        {"a parameter name twice", Variant ("\"name\": \"Mod\"", "\"name\": \"Width\""), "$.libParts[0].params[1].name: expected a parameter name of its own, found the one of $.libParts[0].params[0]"},
        {"a numeric value for a text parameter", Variant ("\"value\": \"Full\"", "\"value\": 3"), "$.libParts[0].params[1].value: expected the value of a text parameter (text of at most 255 bytes), found number 3"},
        {"a text value for a numeric parameter", Variant ("\"value\": 0.55", "\"value\": \"0.55\""), "$.libParts[0].params[0].value: expected the value of a numeric parameter (a number), found text \"0.55\""},
        {"a value list on a numeric parameter", Variant ("\"value\": 0.55", "\"value\": 0.55, \"values\": []"),
         "$.libParts[0].params[0].values: expected no value list (only text parameters, type 12, offer one), found an array"},
        {"the type after the value", Variant ("\"type\": 2, \"value\": 0.55", "\"value\": 0.55, \"type\": 2"),
         ""},
        {"a placed module's member on another kind", Variant ("\"variation\": 4294967295",
                                                               "\"variation\": 4294967295, \"hotlink\": false"),
         "$.elements[6].hotlink: expected nothing here (only placed modules, type 28, have it), found false"},
        {"a module that does not exist", Variant ("\"moduleInstance\": 1", "\"moduleInstance\": 3"), "$.elements[2].moduleInstance: expected the index of a placed module (type 28) in $.elements, found 3, which is none"},
        {"a variation beyond 32 bits", Variant ("4294967295", "4294967296"), "$.elements[6].variation: expected a variation number (integer from 0 to 4294967295), found number 4294967296"},
        {"a variation of three characters", Variant ("\"SYST\"", "\"SYS\""), "$.elements[2].variation: expected a four-character variation code such as \"SYST\", or its number, found text \"SYS\""},
        {"a variation with escapes", Variant ("\"SYST\"", "\"S\\u0000\\nT\""), ""},
        {"a selected element that does not exist", Variant ("{ \"index\": 3, \"type\": 1 }", "{ \"index\": 2, \"type\": 1 }"),
         "$.selection.elements[1]: expected an element of $.elements, found type 1 index 2, which is none"},
        {"a selection of nothing with elements", Variant ("\"kind\": 2", "\"kind\": 0"), "$.selection.elements: expected no elements while $.selection.kind is 0 (nothing selected), found 2"},
        {"bytes that are not hex", Variant ("7b4142437D", "7b4142437g"), "$.moduleData.Tessera.bytes: expected hex text (pairs of digits 0-9, a-f), found \"g\" at character 10"},
        {"an odd number of hex digits", Variant ("7b4142437D", "7b4142437"), "$.moduleData.Tessera.bytes: expected hex text (pairs of digits 0-9, a-f), found an odd number of digits (21)"},
        {"hex digits written as escapes", Variant ("7b4142437D", "7b4142437\\u0044"), ""},
        {"the stories after the elements", Replace (Variant (stories, ""), "\"selection\"", stories + " \"selection\""),
         ""},
        {"the library parts after the elements", Replace (Variant (parts, ""), "\"selection\"", parts + " \"selection\""),
         ""},
        {"the selection and module data first", Replace (Variant (",\n  " + tail, ""), "\"version\": 1,", "\"version\": 1, " + tail + ","),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (Load (Write ("variant.json", c.text)), c.message);
    }
}

TEST_F (ProjectFileReadTest, TheTextIsReadWhole)
{
    for (size_t size : {size_t (0), size_t (1), size_t (65536), size_t (200000)}) {
        std::string text (size, 'x');
        for (size_t i = 0; i < size; ++i)
            text[i] = static_cast<char> ('a' + i % 26);
        HostSim::ProjectText read;
        std::string error;
        ASSERT_TRUE (HostSim::ReadProjectText (Write ("text", text), &read, &error)) << error;
        EXPECT_EQ (read, text);
        EXPECT_EQ (std::string (read.data () + size, HostSim::ProjectTextPadding),
                   std::string (HostSim::ProjectTextPadding, '\0'))
            << "zero bytes follow the text";
    }
    HostSim::ProjectText read;
    std::string error;
    EXPECT_FALSE (HostSim::ReadProjectText (folder + "/missing.json", &read, &error));
    EXPECT_EQ (error, folder + "/missing.json: cannot open: No such file or directory");
    EXPECT_FALSE (HostSim::ReadProjectText (folder, &read, &error));
    EXPECT_EQ (error, folder + ": cannot read: Is a directory");
}

}   // namespace
