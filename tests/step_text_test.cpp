// IFC text: STEP strings decoded into UTF-8 as ISO 10303-21 writes them (directive by directive,
// and names imported from a hand-written file), and files the IFC library's reader would read
// nothing or too little of, refused naming the entity and why, or read (a lower-case schema).
#include "hostsim/ImportIfc.h"
#include "hostsim/ProjectFile.h"
#include "import/IfcImport.h"
#include "import/StepText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {

using Json = nlohmann::json;
const std::string Data = std::string (TESSERA_SOURCE_DIR) + "/tests/data/ifc/";

TEST (StepText, StringsAreDecodedAsTheStandardWritesThem)
{
    struct Case {
        const char* written;   // between the quotes
        const char* text;      // UTF-8
    };
    const Case cases[] = {
        {"It''s", "It's"},
        {"''''", "''"},
        {"a\\\\b", "a\\b"},
        {"\\S\\D", "\xC3\x84"},                           // Ä: 'D' + 128 in ISO 8859-1
        {"\\PE\\\\S\\`", "\xD1\x80"},                     // р: the same byte under ISO 8859-5
        {"\\X\\DF", "\xC3\x9F"},                          // ß
        {"\\X2\\00C400DF\\X0\\", "\xC3\x84\xC3\x9F"},     // two UTF-16 units
        {"\\X2\\D83DDE80\\X0\\", "\xF0\x9F\x9A\x80"},     // a surrogate pair: one character
        {"\\X4\\0001F9F1\\X0\\!", "\xF0\x9F\xA7\xB1!"},   // a code point
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},                   // raw UTF-8 kept
        {"Caf\xE9", "Caf\xC3\xA9"},                       // a raw byte that is no UTF-8: ISO 8859-1
        // Directives that are not well formed are kept as written, never half decoded.
        {"\\X2\\00C\\X0\\", "\\X2\\00C\\X0\\"},
        {"\\X2\\D83D\\X0\\", "\\X2\\D83D\\X0\\"},           // a lone surrogate
        {"\\X4\\00110000\\X0\\", "\\X4\\00110000\\X0\\"},   // beyond U+10FFFF
        {"\\X2\\00C4", "\\X2\\00C4"},                       // no \X0\ .
        {"\\X\\G1", "\\X\\G1"},
        {"a\\b", "a\\b"},
        {"end\\", "end\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ (Import::DecodeStepString (c.written), c.text) << c.written;
    // Many directives without their \X0\ cost one search, not one each (2 MB: quadratic would hang).
    std::string many;
    for (int i = 0; i < 250000; ++i)
        many += "\\X2\\0041";
    EXPECT_TRUE (Import::DecodeStepString (many) == many);
}

TEST (StepText, AStringAttributeIsFoundByItsPlaceAmongTheTopLevelOnes)
{
    const std::string entity = "#7=IFCWALL('g,1',(#1,'x'),'It''s (a) wall',$, /* 'no' */ 'last');";
    struct Case {
        size_t k;
        bool found;
        const char* text;
    };
    const Case cases[] = {{0, true, "g,1"}, {1, false, ""},    {2, true, "It's (a) wall"},
                          {3, false, ""},   {4, true, "last"}, {5, false, ""}};
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ (Import::StringAttribute (entity, c.k, &text), c.found) << c.k;
        if (c.found) {
            EXPECT_EQ (text, c.text);
        }
    }
    std::string text;
    EXPECT_FALSE (Import::StringAttribute ("#8=(A('x')B('y'));", 0, &text));   // complex: the library's reading
}

TEST (StepText, NamesOfStoreysProductsTypesAndLayersAreImportedDecoded)
{
    HostSim::Project project;
    Import::ImportReport report;
    std::string error;
    ASSERT_EQ (HostSim::ImportIfcFile (Data + "names.ifc", &project, &report, &error), Import::ImportStatus::Done)
        << error;
    const Json doc = Json::parse (HostSim::ProjectFileText (project));
    EXPECT_EQ (doc["stories"][0]["name"], "Erdgescho\xC3\x9F \xC3\x84");
    EXPECT_EQ (doc["libParts"][0]["name"], "Fen\xC3\xAAtre \xF0\x9F\x9A\x80 \xD1\x80\xD1\x81");
    const Json& wall = doc["elements"][0];
    EXPECT_EQ (wall["ifc"]["name"], "It's the \xC3\x84u\xC3\x9F"
                                    "ere wall \xF0\x9F\xA7\xB1 \\ 1/2");
    EXPECT_EQ (wall["layer"], "A-W\xC3\x84NDE Caf\xC3\xA9");
    EXPECT_EQ (wall["ifc"]["globalId"], "0TessWallWindowWall001");
}

TEST (StepText, FilesTheLibraryWouldReadTooLittleOfAreRefusedNamingTheEntityAndWhy)
{
    struct Case {
        const char* file;
        const char* message;   // after "FILE: line 28, #20 IFCWALL: "
    };
    const Case cases[] = {
        {"zero-byte-in-name.ifc", "a zero byte inside a text in quotes; a STEP text holds none (is the file damaged?)"},
        {"comment-in-name.ifc",
         "the IFC library could not read this product: a text in quotes holds '/*', which the "
         "IFC library takes for the start of a comment (5 products and storeys not read in all)"},
        {"backslash-ending-name.ifc",
         "the IFC library could not read this product: a text in quotes ends in a single backslash, which the IFC "
         "library takes for an escaped quote (a backslash is written \\\\) (5 products and storeys not read in all)"},
    };
    for (const Case& c : cases) {
        HostSim::Project project;
        Import::ImportReport report;
        std::string error;
        EXPECT_EQ (HostSim::ImportIfcFile (Data + c.file, &project, &report, &error), Import::ImportStatus::BadInput);
        EXPECT_EQ (error, Data + c.file + ": line 28, #20 IFCWALL: " + c.message);
    }
}

TEST (StepText, AnEmptyFileIsNamedAsEmpty)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "e.ifc: the file is empty (0 bytes); expected an IFC file"},
        {" \r\n", "e.ifc: the file is empty (nothing but 3 bytes of blanks); expected an IFC file"},
    };
    for (const auto& [text, message] : cases) {
        HostSim::Project project;
        Import::ImportReport report;
        std::string error;
        EXPECT_EQ (HostSim::ImportIfcText ("e.ifc", text, &project, &report, &error), Import::ImportStatus::BadInput);
        EXPECT_EQ (error, message);
    }
}

TEST (StepText, ASchemaNameInLowerCaseIsReadAsInUpperCase)
{
    // Schema names are EXPRESS names, in which case does not count.
    HostSim::Project project;
    Import::ImportReport report;
    std::string error;
    ASSERT_EQ (HostSim::ImportIfcFile (Data + "lower-case-schema.ifc", &project, &report, &error),
               Import::ImportStatus::Done)
        << error;
    EXPECT_EQ (report.schema, "IFC4");
    EXPECT_EQ (report.products, 3u);
    EXPECT_TRUE (report.Warnings ().empty ());
    EXPECT_EQ (project.stories.size (), 1u);
}

}   // namespace
