// Levels set by name, as a user runs tessera-host on the sample building: --set-level by a part's
// name or unique ID goes through the palette and the change dialog, the count after it shows the
// new level, a save keeps it; an ambiguous name, an unknown name, a level the part lacks and a
// grayed part are refused saying what there is instead; the session-script step does the same.
#include "FileText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

const std::string Source = TESSERA_SOURCE_DIR;

using TestSupport::ReadText;

class SetLevel : public ::testing::Test {
protected:
    void SetUp () override
    {
        char name[] = "/tmp/set_level_XXXXXX";
        ASSERT_NE (mkdtemp (name), nullptr);
        dir = name;
        sample = ReadText (Source + "/examples/sample-building.json");
        Write ("s.json", sample);
    }
    void TearDown () override { std::system (("rm -rf " + dir).c_str ()); }

    void Write (const std::string& file, const std::string& text) { std::ofstream (dir + "/" + file) << text; }

    // Runs tessera-host in the scratch folder; its status, and its output in out and err.
    int Host (const std::string& arguments)
    {
        const int status = std::system (
            ("cd " + dir + " && " + std::string (TESSERA_HOST) + " " + arguments + " > out 2> err").c_str ());
        out = ReadText (dir + "/out");
        err = ReadText (dir + "/err");
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    // The palette's row of `part` as printed (its line, from the part's name on); empty when none.
    std::string PaletteRow (const std::string& part) const
    {
        const size_t palette = out.rfind ("Name  Elements  Polygons  Share  Level");
        const size_t at = palette == std::string::npos ? palette : out.find ("~ " + part + " ", palette);
        return at == std::string::npos ? std::string () : out.substr (at + 2, out.find ('\n', at) - at - 2);
    }

    std::string dir, sample, out, err;
};

TEST_F (SetLevel, ByNameOrUniqueIdTheCountAfterShowsTheLevelAndASaveKeepsIt)
{
    struct Case {
        std::string request;
        std::string part;
        std::string row;   // the part's palette row after the change
    };
    const Case cases[] = {
        {"'Fig Tree=Block'", "Fig Tree", "Fig Tree            3       72   0.137% Block"},
        {"'{5e1c0a77-0001-4d3a-9c21-7a3e0b9f0001}=1'", "Office Chair",
         "Office Chair        5    3,800    3.14% Simple"},
        {"'Sofa Berlin=simple'", "Sofa Berlin", "Sofa Berlin         1    2,100    1.58% Simple"},
    };
    for (const Case& c : cases) {
        Write ("s.json", sample);
        ASSERT_EQ (Host ("s.json --quiet --set-level " + c.request), 0) << c.request << "\n" << err;
        EXPECT_EQ (PaletteRow (c.part), c.row) << c.request;
        EXPECT_EQ (err, "") << c.request;
        EXPECT_EQ (ReadText (dir + "/s.json"), sample) << "no save asked for: " << c.request;
    }

    // Two at once, saved: the next count starts from the stored levels.
    ASSERT_EQ (Host ("s.json --quiet --set-level 'Fig Tree=Block' --set-level 'Office Chair=Block' --save-as t.json"),
               0)
        << err;
    const std::string total = out.substr (out.rfind ("Total polygons: "));
    ASSERT_EQ (Host ("t.json --quiet"), 0) << err;
    EXPECT_EQ (PaletteRow ("Fig Tree"), "");   // the kinds start collapsed again ...
    EXPECT_EQ (out.substr (out.rfind ("Total polygons: ")), total) << "... and the count is the one after the change";
    ASSERT_EQ (Host ("t.json --quiet --set-level 'Fig Tree=Block'"), 0) << err;
    EXPECT_EQ (PaletteRow ("Office Chair"), "Office Chair        5       30   0.102% Block");
}

TEST_F (SetLevel, WhatCannotBeDoneIsRefusedNamingWhatThereIs)
{
    // Plant Pot renamed: two parts named Office Chair, told apart by their unique IDs.
    std::string twoChairs = sample;
    twoChairs.replace (twoChairs.find ("\"name\": \"Plant Pot\""), 19, "\"name\": \"Office Chair\"");
    Write ("two.json", twoChairs);
    struct Case {
        std::string arguments;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"two.json --set-level 'Office Chair=Block'", 2,
         "tessera-host: --set-level 'Office Chair=Block': 2 library parts are named \"Office Chair\"; name one by its "
         "unique ID: {5E1C0A77-0001-4D3A-9C21-7A3E0B9F0001} {5E1C0A77-0007-4D3A-9C21-7A3E0B9F0007}\n"},
        {"s.json --set-level 'Fig tree=Block'", 2,
         "tessera-host: --set-level 'Fig tree=Block': no library part is named \"Fig tree\" or has it as its unique "
         "ID; did you mean \"Fig Tree\"?\n"},
        {"s.json --set-level 'Fig Tree'", 2,
         "tessera-host: --set-level: expected NAME=LEVEL (a part's name or unique ID, then a level's name or "
         "number), found 'Fig Tree'\n"},
        {"s.json --set-level 'Fig Tree=Blok'", 1,
         "tessera-host: --set-level 'Fig Tree=Blok': \"Fig Tree\": no level \"Blok\"; it offers Detailed (0), Simple "
         "(1), Block (2), Keep (3), Default (4)\n"},
        {"s.json --set-level 'Casement Window=Simple'", 1,
         "tessera-host: --set-level 'Casement Window=Simple': \"Casement Window\": the part does not offer Simple; it "
         "offers Detailed (0), Block (2), Keep (3), Default (4)\n"},
        {"s.json --set-level 'Pendant Lamp=0'", 1,
         "tessera-host: --set-level 'Pendant Lamp=0': the palette shows \"Pendant Lamp\" grayed: the part takes no "
         "level (no detail parameter, hotlinked, or outside the workspace)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ (Host (c.arguments + " --quiet --save"), c.status) << c.arguments;
        EXPECT_EQ (err, c.err) << c.arguments;
        if (c.status == 2) {
            EXPECT_EQ (out, "") << "nothing ran: " << c.arguments;
        }
    }
    EXPECT_EQ (ReadText (dir + "/s.json"), sample) << "a failed step saves nothing";

    // Named by its unique ID, the renamed pot is the row whose Elements column shows its one
    // placement on a shown layer; the chair keeps its level.
    ASSERT_EQ (Host ("two.json --quiet --set-level '{5E1C0A77-0007-4D3A-9C21-7A3E0B9F0007}=Block'"), 0) << err;
    EXPECT_NE (out.find ("~ Office Chair        1        6"), std::string::npos) << out;
    EXPECT_NE (out.find ("~ Office Chair        5   23,160"), std::string::npos) << out;
}

TEST_F (SetLevel, TheScriptStepDoesTheSameByName)
{
    Write ("lower.txt", "set-level \"Fig Tree\" Block   # opens the palette, counts, changes, counts\n"
                        "set-level \"Office Chair\" 2\n"
                        "print palette\n"
                        "set-level \"Fig Tree\" \"Blok\"\n");
    EXPECT_EQ (Host ("s.json --script lower.txt"), 1);
    EXPECT_EQ (PaletteRow ("Fig Tree"), "Fig Tree            3       72   0.246% Block");
    EXPECT_EQ (PaletteRow ("Office Chair"), "Office Chair        5       30   0.102% Block");
    EXPECT_EQ (err, "tessera-host: lower.txt:4: set-level \"Fig Tree\" \"Blok\": \"Fig Tree\": no level \"Blok\"; it "
                    "offers Detailed (0), Simple (1), Block (2), Keep (3), Default (4)\n");
}

}   // namespace
