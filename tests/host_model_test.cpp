// The stand-in host's stories, windows, databases, selection and 3D model, called the way the
// add-on calls them and checked against the project model.
#include "TestHost.h"

#include "gs/MemoryHandle.h"
#include "host/ACAPI.h"
#include "host/APICommon.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<API_ElemTypeID, Int32>>;

// Fixture whose helpers build elements in host.project and then reach them only through the host's
// API calls, so each test can compare what the add-on would read with what the project holds.
class HostModelTest : public TestSupport::AddonTest {
public:
    // Elements of a type are numbered from 1 in the order they are added: two Add (1) calls give
    // (1, 1) and (1, 2). Each entry of `bodies` is one body's polygon count. The returned
    // reference lets a test set further fields, such as ownWorkspace or has3D, right after adding.
    HostSim::Element& Add (API_ElemTypeID type, std::vector<Int32> bodies = {})
    {
        HostSim::Element element;
        element.type = type;
        element.bodies = std::move (bodies);
        return host.project.AddElement (element);
    }

    // Sum of the element's body polygons as the add-on reads them; nothing when it has no model.
    std::optional<Int64> Polygons (API_ElemTypeID type, Int32 index)
    {
        // The range fbody to lbody is inclusive: an element added with bodies {4, 6} reads as two
        // bodies whose counts sum to 10. A bodiless element answers lbody below fbody, so the loop
        // does not run and the result is 0, not nullopt; only a refused Get3DInfo gives nullopt.
        API_ElemInfo3D info{};
        if (ACAPI_Element_Get3DInfo (type, index, &info) != NoError)
            return std::nullopt;
        Int64 sum = 0;
        for (Int32 b = info.fbody; b <= info.lbody; ++b) {
            API_Component3D component{API_BodyComponentKind, b, 0};
            EXPECT_EQ (ACAPI_3D_GetComponent (&component), NoError) << b;
            sum += component.nPgon;
        }
        return sum;
    }

    // The references of the current selection, and the answer of the query.
    GSErrCode GetSelection (API_SelectionInfo& info, std::vector<API_Neig>& refs, bool onlyEditable = false)
    {
        // neigs starts as null, so the size check and the copy run only when the host handed back
        // a block, and that block must hold exactly sel_nElem references.
        API_Neig** neigs = nullptr;
        const GSErrCode err = ACAPI_Selection_Get (&info, &neigs, onlyEditable);
        // refs is cleared even when the query fails, so a caller never reads references left from
        // an earlier call.
        refs.clear ();
        if (neigs != nullptr) {
            EXPECT_EQ (BMGetHandleSize (reinterpret_cast<GSHandle> (neigs)), info.sel_nElem * sizeof (API_Neig));
            refs.assign (*neigs, *neigs + info.sel_nElem);
        }
        // The reference block and the marquee belong to the caller once the query returns; both
        // are released here after copying, whatever the answer.
        GSHandle block = reinterpret_cast<GSHandle> (neigs);
        BMKillHandle (&block);
        BMKillHandle (&info.marquee);
        return err;
    }

    // Hands `refs` to ACAPI_Element_Select in a block, as the add-on does.
    GSErrCode SelectRefs (const std::vector<API_Neig>& refs, bool add, Int32 count = -1)
    {
        // ACAPI_Element_Select takes a handle of references, so the vector is copied into a
        // freshly allocated block of exactly refs.size () entries, which is released after the
        // call.
        GSHandle block = BMAllocateHandle (refs.size () * sizeof (API_Neig));
        std::copy (refs.begin (), refs.end (), reinterpret_cast<API_Neig*> (*block));
        // A negative count passes the vector's size; any other count goes through unchanged, which
        // lets a test claim more references than the block holds.
        const GSErrCode err = ACAPI_Element_Select (reinterpret_cast<API_Neig**> (block),
                                                    count < 0 ? static_cast<Int32> (refs.size ()) : count, add);
        BMKillHandle (&block);
        return err;
    }

    // Converts a type and index into the reference form the host expects; a type with no reference
    // kind fails the expectation and the zeroed neig is returned.
    static API_Neig Ref (API_ElemTypeID type, Int32 index)
    {
        API_Neig neig{};
        API_Elem_Head head{};
        head.typeID = type;
        head.index = index;
        EXPECT_TRUE (ElemHead_To_Neig (&neig, &head)) << type;
        return neig;
    }
};

TEST_F (HostModelTest, StoriesAreAnsweredFromTheProjectAndOnlyKnownStoriesBecomeCurrent)
{
    // Stories indexed -1 to 1; the third name has 300 characters, more than the API's story name
    // field holds.
    host.project.stories = {{-1, "cellar", -3.0}, {0, "ground", 0.0}, {1, std::string (300, 'x'), 3.0}};
    host.project.skipNullFloor = true;
    host.project.currentStory = 0;
    API_StoryInfo info{};
    ASSERT_EQ (ACAPI_Environment (APIEnv_GetStorySettingsID, &info), NoError);
    EXPECT_EQ (info.firstStory, -1);
    EXPECT_EQ (info.lastStory, 1);
    EXPECT_EQ (info.actStory, 0);
    EXPECT_EQ (info.skipNullFloor, 1);
    // The story data comes back as a handle of one API_StoryType per story, in the project's
    // order, which the caller frees; the size check catches a block sized for a different count.
    ASSERT_EQ (BMGetHandleSize (info.data), 3 * sizeof (API_StoryType));
    const auto* stories = reinterpret_cast<const API_StoryType*> (*info.data);
    EXPECT_EQ (stories[0].index, -1);
    EXPECT_EQ (stories[2].level, 3.0);
    EXPECT_STREQ (stories[0].uName, "cellar");
    // A 300-character name keeps only API_StoryNameLength - 1 characters, so the field's last byte
    // can hold the terminator.
    EXPECT_EQ (std::string (stories[2].uName), std::string (API_StoryNameLength - 1, 'x')) << "cut, terminated";
    BMKillHandle (&info.data);

    // The command's first field is the action and the second the story index: action 0 with index
    // 1 makes story 1 current.
    API_StoryCmdType cmd{0, 1, 0};
    EXPECT_EQ (ACAPI_Environment (APIEnv_ChangeStorySettingsID, &cmd), NoError);
    EXPECT_EQ (host.project.currentStory, 1);
    // Index 2 lies outside the stories -1 to 1, so the change is refused.
    cmd.index = 2;
    EXPECT_NE (ACAPI_Environment (APIEnv_ChangeStorySettingsID, &cmd), NoError);
    cmd = {5, -1, 0};
    EXPECT_NE (ACAPI_Environment (APIEnv_ChangeStorySettingsID, &cmd), NoError) << "unknown action";
    EXPECT_EQ (host.project.currentStory, 1);

    // The failure switch makes the story query answer the given code instead of reading the
    // project.
    host.failures.Fail ("GSTO", APIERR_GENERAL);
    EXPECT_EQ (ACAPI_Environment (APIEnv_GetStorySettingsID, &info), APIERR_GENERAL);
}

// An element's IFC identity comes from the import's notes in the project's text, only for a model
// imported from IFC; the project's name is an imported model's until it is saved.
TEST_F (HostModelTest, ImportedElementsAnswerTheirIfcIdentityAndTheProjectItsImportedName)
{
    // Two elements of type 1 and one of type 8, each with one body, addressed below as (1, 1), (1,
    // 2) and (8, 1).
    Add (1, {6});
    Add (1, {6});
    Add (8, {6});
    // fileText holds the project text the identities are read from; each entry of elements ties a
    // type and index to its optional ifc object with id, globalId and name.
    host.project.fileText.assign (R"({"version": 1, "ifcImport": {"file": "h.ifc"}, "elements": [
        {"type": 1, "index": 1, "ifc": {"id": 20, "globalId": "0TessWallWindowWall001", "name": "Outer wall"}},
        {"type": 1, "index": 2, "ifc": {"id": 21, "globalId": "2O2Fr$t4X7Zf8NOew3FLOH"}},
        {"type": 8, "index": 1}]})");
    struct Case {
        bool imported;
        API_ElemTypeID type;
        Int32 index;
        GSErrCode answer;
        UInt8 fromIfc;
        const char* globalId;
        const char* name;
    } const cases[] = {
        {true, 1, 1, NoError, 1, "0TessWallWindowWall001", "Outer wall"},
        {true, 1, 2, NoError, 1, "2O2Fr$t4X7Zf8NOew3FLOH", ""},   // an entity without a Name
        {true, 8, 1, NoError, 0, "", ""},                         // no `ifc` member
        {true, 1, 9, APIERR_BADID, 0, "", ""},                    // no such element
        {false, 1, 1, NoError, 0, "", ""},                        // not an imported model
    };
    for (const Case& c : cases) {
        host.project.ifcImported = c.imported;
        // Clearing the identities read for the previous case makes each case read fileText again
        // under its own ifcImported setting.
        host.project.ifcIdentities.reset ();
        API_Elem_Head head{};
        head.typeID = c.type;
        head.index = c.index;
        API_ElemIFCIdentity identity;
        // Filling the struct with 0xAB first shows that the host writes every checked field
        // itself: an untouched field could not read as 0 or as an empty string.
        std::memset (&identity, 0xAB, sizeof identity);
        EXPECT_EQ (ACAPI_Goodies (APIAny_GetElemIFCIdentityID, &head, &identity), c.answer) << c.type << ":" << c.index;
        // A refused query promises nothing about the struct's contents, so only the answer is
        // checked.
        if (c.answer != NoError)
            continue;
        EXPECT_EQ (identity.imported, c.fromIfc) << c.type << ":" << c.index;
        EXPECT_STREQ (identity.globalId, c.globalId);
        EXPECT_STREQ (identity.name, c.name);
    }
    // With the failure switch set, even (1, 1), which has an identity, gets the forced code.
    host.failures.Fail ("GIFC", APIERR_GENERAL);
    API_Elem_Head head{};
    head.typeID = 1;
    head.index = 1;
    API_ElemIFCIdentity identity{};
    EXPECT_EQ (ACAPI_Goodies (APIAny_GetElemIFCIdentityID, &head, &identity), APIERR_GENERAL);

    // The name comes from importedName until a path is set; then it is the file name without its
    // last extension, so "/work/saved/house.v2.json" gives "house.v2".
    API_ProjectInfo info{};
    host.project.importedName = "Wall and windows";
    ASSERT_EQ (ACAPI_Environment (APIEnv_ProjectInfoID, &info), NoError);
    EXPECT_STREQ (info.name, "Wall and windows") << "an imported model not saved yet";
    host.project.path = "/work/saved/house.v2.json";
    ASSERT_EQ (ACAPI_Environment (APIEnv_ProjectInfoID, &info), NoError);
    EXPECT_STREQ (info.name, "house.v2") << "once saved, the file's name";
}

// The window and database answers are read from host.project, and accepted change requests write
// back into it.
TEST_F (HostModelTest, WindowsAndDatabasesAreTheProjectsAndChangeOnRequest)
{
    host.project.currentWindow = 1;
    host.project.currentDatabase = {3, 7};
    API_WindowInfo window{};
    ASSERT_EQ (ACAPI_Database (APIDb_GetCurrentWindowID, &window), NoError);
    EXPECT_EQ (window.typeID, 1);
    window.typeID = 4;
    EXPECT_EQ (ACAPI_Automate (APIDo_ChangeWindowID, &window), NoError);
    EXPECT_EQ (host.project.currentWindow, 4);
    // Window type 0 is refused with APIERR_BADPARS, and the current window stays 4.
    window.typeID = 0;
    EXPECT_EQ (ACAPI_Automate (APIDo_ChangeWindowID, &window), APIERR_BADPARS);
    EXPECT_EQ (host.project.currentWindow, 4);

    API_DatabaseInfo database{};
    ASSERT_EQ (ACAPI_Database (APIDb_GetCurrentDatabaseID, &database), NoError);
    EXPECT_EQ (database.typeID, 3);
    EXPECT_EQ (database.index, 7);
    // The aggregate sets typeID 1 and index 2, as the checks below confirm.
    database = {1, 2};
    EXPECT_EQ (ACAPI_Database (APIDb_ChangeCurrentDatabaseID, &database), NoError);
    EXPECT_EQ (host.project.currentDatabase.typeID, 1);
    EXPECT_EQ (host.project.currentDatabase.index, 2);
    // Both a zeroed database and a null pointer are refused, and the database set before stays
    // current.
    database = {0, 0};
    EXPECT_EQ (ACAPI_Database (APIDb_ChangeCurrentDatabaseID, &database), APIERR_BADPARS);
    EXPECT_EQ (ACAPI_Database (APIDb_ChangeCurrentDatabaseID, nullptr), APIERR_BADPARS);
    EXPECT_EQ (host.project.currentDatabase.typeID, 1);
}

// Round trip for every type from 0 to 34 that has a reference kind: converting the kind back must
// answer the same type. Types without a kind, such as 28, are skipped.
TEST_F (HostModelTest, ReferenceKindsConvertBackToTheirElementTypes)
{
    for (API_ElemTypeID type = 0; type <= 34; ++type) {
        API_Elem_Head head{};
        head.typeID = type;
        API_Neig neig{};
        if (!ElemHead_To_Neig (&neig, &head))
            continue;
        Int32 kind = neig.neigID;
        API_ElemTypeID answer = -1;
        EXPECT_EQ (ACAPI_Goodies (APIAny_NeigIDToElemTypeID, &kind, &answer), NoError) << type;
        EXPECT_EQ (answer, type);
    }
    // Kinds that name no element type are refused with APIERR_BADPARS and leave the answer at its
    // prior -1.
    for (Int32 kind : {0, 2, 3, 58, -1}) {
        API_ElemTypeID answer = -1;
        EXPECT_EQ (ACAPI_Goodies (APIAny_NeigIDToElemTypeID, &kind, &answer), APIERR_BADPARS) << kind;
        EXPECT_EQ (answer, -1);
    }
}

TEST_F (HostModelTest, SelectionQueryAnswersKindCountAndReferencesOfLiveElements)
{
    API_SelectionInfo info{};
    std::vector<API_Neig> refs;
    // An empty selection answers APIERR_NOSEL with typeID 0 and no reference block.
    EXPECT_EQ (GetSelection (info, refs), APIERR_NOSEL);
    EXPECT_EQ (info.typeID, 0);
    EXPECT_TRUE (refs.empty ());

    Add (1);
    // (1, 2) lies outside its own workspace, so only the editable query leaves it out.
    Add (1).ownWorkspace = false;
    Add (5);
    Add (28);                                                                             // no reference kind
    // The selection's members are its kind, multiStory flag, element pairs and marquee points. Of
    // the five pairs, (28, 1) has no reference kind and (1, 9) does not exist, so three references
    // come back in selection order: (5, 1), (1, 2), (1, 1).
    host.project.selection = {1, false, {{5, 1}, {1, 2}, {1, 1}, {28, 1}, {1, 9}}, {}};   // (1, 9) is gone
    ASSERT_EQ (GetSelection (info, refs), NoError);
    EXPECT_EQ (info.typeID, 1);
    EXPECT_EQ (info.sel_nElem, 3);
    ASSERT_EQ (refs.size (), 3u);
    // An element of type 5 is answered with kind 12 and one of type 1 with kind 1.
    EXPECT_EQ (refs[0].neigID, 12);
    EXPECT_EQ (refs[0].index, 1);
    EXPECT_EQ (refs[0].inIndex, 0);
    EXPECT_EQ (refs[1].neigID, 1);
    EXPECT_EQ (refs[1].index, 2);
    EXPECT_EQ (refs[1].inIndex, 1);
    // onlyEditable drops (1, 2), whose ownWorkspace is false: 3 references become 2.
    ASSERT_EQ (GetSelection (info, refs, true), NoError);
    EXPECT_EQ (info.sel_nElem, 2) << "only editable elements when asked";

    host.project.selection = {1, false, {{28, 1}}, {}};
    EXPECT_EQ (GetSelection (info, refs), APIERR_NOSEL) << "nothing selectable is nothing selected";

    // Kind 3 with three marquee points; ACAPI_Selection_Get is called directly here, because
    // GetSelection frees the marquee before it could be read.
    host.project.selection = {3, true, {{1, 1}}, {{0, 0}, {2, 0}, {2, 2}}};
    API_Neig** neigs = nullptr;
    ASSERT_EQ (ACAPI_Selection_Get (&info, &neigs, false), NoError);
    EXPECT_EQ (info.typeID, 3);
    EXPECT_EQ (info.multiStory, 1);
    // Three points of two coordinates each make 6 doubles; index 4 is the third point's x, 2.0.
    ASSERT_EQ (BMGetHandleSize (info.marquee), 6 * sizeof (double));
    EXPECT_EQ (reinterpret_cast<const double*> (*info.marquee)[4], 2.0);
    BMKillHandle (&info.marquee);
    GSHandle block = reinterpret_cast<GSHandle> (neigs);
    BMKillHandle (&block);

    // Kind 2 with neither elements nor points still answers NoError, unlike an empty element
    // selection.
    host.project.selection = {2, false, {}, {}};
    EXPECT_EQ (GetSelection (info, refs), NoError) << "an empty marquee is still a marquee";
    EXPECT_EQ (info.typeID, 2);
    EXPECT_EQ (info.sel_nElem, 0);
}

TEST_F (HostModelTest, SelectingAddsAndRemovesElementsAndAMarqueeStaysAMarquee)
{
    // Elements (1, 1) to (1, 3), then (6, 1).
    for (int i = 0; i < 3; ++i)
        Add (1);
    Add (6);
    // Adding appends references in block order and skips any already selected, a repeat inside the
    // same block included: (6, 1) twice gives one entry. Selecting elements makes the kind 1.
    ASSERT_EQ (SelectRefs ({Ref (6, 1), Ref (1, 2), Ref (6, 1)}, true), NoError);
    EXPECT_EQ (host.project.selection.kind, 1);
    EXPECT_EQ (host.project.selection.elements, (Pairs{{6, 1}, {1, 2}}));
    // (1, 2) is already selected, so only (1, 3) is appended.
    ASSERT_EQ (SelectRefs ({Ref (1, 3), Ref (1, 2)}, true), NoError);
    EXPECT_EQ (host.project.selection.elements, (Pairs{{6, 1}, {1, 2}, {1, 3}}));
    // Removing (1, 1), which is not selected, is ignored; (1, 2) goes and the rest keep their
    // order.
    ASSERT_EQ (SelectRefs ({Ref (1, 2), Ref (1, 1)}, false), NoError);
    EXPECT_EQ (host.project.selection.elements, (Pairs{{6, 1}, {1, 3}}));
    // Removing the last selected elements leaves kind 0.
    ASSERT_EQ (SelectRefs ({Ref (1, 3), Ref (6, 1)}, false), NoError);
    EXPECT_EQ (host.project.selection.kind, 0);

    // Under a marquee (kind 2, multiStory), deselecting empties the element list but keeps the
    // kind and the flag.
    host.project.selection = {2, true, {{1, 1}}, {}};
    ASSERT_EQ (SelectRefs ({Ref (1, 1)}, false), NoError);
    EXPECT_EQ (host.project.selection.kind, 2);
    EXPECT_TRUE (host.project.selection.multiStory);
    EXPECT_TRUE (host.project.selection.elements.empty ());
}

TEST_F (HostModelTest, SelectingABadReferenceChangesNothing)
{
    Add (1);
    Add (1);
    // (1, 1) is selected beforehand, so any change a refused call made would show in
    // selection.elements.
    host.project.selection = {1, false, {{1, 1}}, {}};
    API_Neig unknownKind = Ref (1, 2);
    // Kind 2 is one the kind-to-type conversion refuses.
    unknownKind.neigID = 2;
    struct Case {
        const char* what;
        std::vector<API_Neig> refs;
        Int32 count;
    };
    // In the first two cases the first reference is valid, so an unchanged selection shows that
    // the whole block is checked before any reference is applied. The third claims two references
    // in a block holding one.
    const Case cases[] = {
        {"missing element", {Ref (1, 2), Ref (1, 7)}, -1},
        {"unknown kind", {Ref (1, 2), unknownKind}, -1},
        {"count beyond the block", {Ref (1, 2)}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ (SelectRefs (c.refs, true, c.count), APIERR_BADPARS) << c.what;
        EXPECT_EQ (host.project.selection.elements, (Pairs{{1, 1}})) << c.what;
    }
    // A null block is refused whatever the count or mode.
    EXPECT_EQ (ACAPI_Element_Select (nullptr, -1, true), APIERR_BADPARS);
    EXPECT_EQ (ACAPI_Element_Select (nullptr, 1, false), APIERR_BADPARS);
    EXPECT_EQ (host.project.selection.elements, (Pairs{{1, 1}}));
}

// A part whose polygons follow its "lod" parameter: "fine" 2 bodies, "coarse" 1; others fixed.
class PlacementModelTest : public HostModelTest {
public:
    // One library part, "{A}", whose "lod" parameter defaults to "fine" and is its detail
    // parameter: "fine" maps to bodies of 100 and 50 polygons (150), "coarse" to one of 10, and
    // the fixed bodies are one of 7.
    void SetUp () override
    {
        HostModelTest::SetUp ();
        HostSim::LibPart part;
        part.guid = "{A}";
        part.name = "Chair";
        HostSim::ParamDef lod;
        lod.name = "lod";
        lod.text = "fine";
        part.EditParams () = {lod};
        part.SetDetailParam ("lod");
        part.EditBodiesByValue () = {{"fine", {100, 50}}, {"coarse", {10}}};
        part.EditBodies () = {7};
        // The part's index as the project stores it is what placements point at through libInd.
        libInd = host.project.AddLibPart (part).index;
    }

    // Adds an element of the given type placed from the part; its own bodies stay empty.
    HostSim::Element& Place (API_ElemTypeID type)
    {
        HostSim::Element& element = Add (type);
        element.libInd = libInd;
        return element;
    }

    Int32 libInd = 0;
};

TEST_F (PlacementModelTest, PlacementPolygonsFollowTheirDetailValue)
{
    // (5, 1) keeps the default "fine" (100 + 50 = 150), (5, 2) asks for "coarse" (10), and (5, 3)
    // for a value the part lists no bodies for, so it gets the fixed 7.
    Place (5);
    Place (5).paramValues["lod"] = "coarse";
    Place (5).paramValues["lod"] = "unlisted";
    Place (6).bodies = {1000};   // a placement's own bodies do not count
    EXPECT_EQ (Polygons (5, 1), 150) << "the part's default value";
    EXPECT_EQ (Polygons (5, 2), 10);
    EXPECT_EQ (Polygons (5, 3), 7) << "a value without its own bodies takes the fixed ones";
    EXPECT_EQ (Polygons (6, 1), 150);

    // Changing a placement's value after earlier queries shows at once: (5, 1) drops from 150 to
    // 10.
    host.project.FindElement (5, 1)->paramValues["lod"] = "coarse";
    EXPECT_EQ (Polygons (5, 1), 10) << "a changed value shows at the next query";
    // (6, 1) has no value of its own, so it follows the part's default text, now "coarse": 10.
    host.project.libParts[0].EditParams ()[0].text = "coarse";
    EXPECT_EQ (Polygons (6, 1), 10);
    // With no detail parameter even (5, 2), which asks for "coarse", reads the fixed body of 7.
    host.project.libParts[0].SetDetailParam ("");
    EXPECT_EQ (Polygons (5, 2), 7) << "no detail parameter: fixed bodies";
}

// The part keeps the bodies of its default value once asked: each way of editing it, after a walk
// has asked, shows at the next query, for placements that keep the default and those with their own.
TEST_F (PlacementModelTest, EveryEditOfAPartShowsAtTheNextQuery)
{
    // (5, 1) keeps the part's default; (5, 2) names "fine" itself.
    Place (5);
    Place (5).paramValues["lod"] = "fine";
    struct Case {
        const char* what;
        void (*edit) (HostSim::LibPart&);
        Int64 kept, own;
    };
    // The edits are cumulative: after the default becomes "coarse", (5, 1) reads 10; coarse's
    // counts 1 to 5 make 15; fine becoming {1} leaves (5, 1) at 15 and (5, 2) at 1; dropping the
    // detail parameter gives both the fixed 7; fixed counts {8, 9} give both 17.
    const Case cases[] = {
        {"the default text", [] (HostSim::LibPart& p) { p.EditParams ()[0].text = "coarse"; }, 10, 150},
        {"the default value's counts, beyond the four held inline",
         [] (HostSim::LibPart& p) {
             p.EditBodiesByValue ()["coarse"] = {1, 2, 3, 4, 5};
         },
         15, 150},
        {"the own value's counts", [] (HostSim::LibPart& p) { p.EditBodiesByValue ()["fine"] = {1}; }, 15, 1},
        {"no detail parameter", [] (HostSim::LibPart& p) { p.SetDetailParam (""); }, 7, 7},
        {"the fixed counts",
         [] (HostSim::LibPart& p) {
             p.EditBodies () = {8, 9};
         },
         17, 17},
    };
    // Queried before any edit, so the first case already edits a part that has answered 150 for
    // its default.
    EXPECT_EQ (Polygons (5, 1), 150);
    for (const Case& c : cases) {   // each after the previous query of 5/1 kept its bodies
        c.edit (host.project.libParts[0]);
        EXPECT_EQ (Polygons (5, 1), c.kept) << c.what;
        EXPECT_EQ (Polygons (5, 2), c.own) << c.what;
    }

    // A model built before an edit is read as the part is now.
    API_ElemInfo3D info{};
    // After the last case (5, 1) reads the fixed counts {8, 9}: two bodies, so lbody - fbody is 1.
    ASSERT_EQ (ACAPI_Element_Get3DInfo (5, 1, &info), NoError);
    ASSERT_EQ (info.lbody - info.fbody, 1);
    // Shrinking the fixed counts to {3} after the model was built: the first body reads the new
    // count, and the second no longer exists, so it answers APIERR_BADID.
    host.project.libParts[0].EditBodies () = {3};
    API_Component3D component{API_BodyComponentKind, info.fbody, 0};
    ASSERT_EQ (ACAPI_3D_GetComponent (&component), NoError);
    EXPECT_EQ (component.nPgon, 3);
    component.index = info.lbody;
    EXPECT_EQ (ACAPI_3D_GetComponent (&component), APIERR_BADID) << "the model changed since it was built";
}

// Copies and moves of a part carry bodies of their own: a copy's do not follow the original's
// edits nor go with it (counts beyond the four held inline live on the heap).
TEST_F (PlacementModelTest, ACopiedPartKeepsItsOwnBodies)
{
    // Six counts for "fine" go beyond the four held inline; 1 + 2 + ... + 6 = 21.
    host.project.libParts[0].EditBodiesByValue ()["fine"] = {1, 2, 3, 4, 5, 6};
    Place (5);
    ASSERT_EQ (Polygons (5, 1), 21);

    // The stored part is copied to the heap and the copy is assigned back; placements stay at 21
    // through edits to that copy and its destruction only if the stored part owns its own counts.
    auto original = std::make_unique<HostSim::LibPart> (host.project.libParts[0]);
    host.project.libParts[0] = *original;
    original->EditBodiesByValue ()["fine"] = {9};
    EXPECT_EQ (Polygons (5, 1), 21) << "the original edited";
    original.reset ();
    EXPECT_EQ (Polygons (5, 1), 21) << "the original destroyed";

    // Twenty more parts grow the project's list, which can move the stored part.
    for (int i = 0; i < 20; ++i)
        host.project.AddLibPart (HostSim::LibPart ());
    EXPECT_EQ (Polygons (5, 1), 21) << "moved as the parts grew";
    // Moving out and back keeps the counts, and the part still answers edits: a "coarse" default
    // gives 10.
    HostSim::LibPart taken = std::move (host.project.libParts[0]);
    host.project.libParts[0] = std::move (taken);
    EXPECT_EQ (Polygons (5, 1), 21) << "moved out and back";
    host.project.libParts[0].EditParams ()[0].text = "coarse";
    EXPECT_EQ (Polygons (5, 1), 10);
}

TEST_F (PlacementModelTest, ElementsWithoutAModelFailAndBodilessOnesHaveAnEmptyRange)
{
    // (1, 1) has counts 4 and 6, (2, 1) has no model, and (3, 1) has a model but no bodies.
    Add (1, {4, 6});
    Add (2).has3D = false;
    Add (3);
    // (7, 1) is a placement without a model; (4, 1) is placed from part 99, which the project
    // lacks.
    Place (7).has3D = false;
    Place (4).libInd = 99;
    EXPECT_EQ (Polygons (1, 1), 10);
    EXPECT_EQ (Polygons (2, 1), std::nullopt);
    EXPECT_EQ (Polygons (7, 1), std::nullopt);
    EXPECT_EQ (Polygons (4, 1), std::nullopt) << "library part gone";
    EXPECT_EQ (Polygons (1, 5), std::nullopt) << "no such element";
    API_ElemInfo3D info{};
    // A model without bodies is answered with lbody below fbody rather than refused.
    ASSERT_EQ (ACAPI_Element_Get3DInfo (3, 1, &info), NoError);
    EXPECT_LT (info.lbody, info.fbody);
}

TEST_F (PlacementModelTest, OnlyTheBodiesOfTheModelBuiltLastCanBeRead)
{
    Add (1, {4, 6});
    Add (1, {9});
    API_ElemInfo3D first{}, second{};
    // (1, 1) is built first and (1, 2) second; only the second build's numbers stay readable.
    ASSERT_EQ (ACAPI_Element_Get3DInfo (1, 1, &first), NoError);
    ASSERT_EQ (ACAPI_Element_Get3DInfo (1, 2, &second), NoError);
    EXPECT_EQ (first.lbody - first.fbody, 1);
    EXPECT_EQ (second.lbody, second.fbody);
    EXPECT_GT (second.fbody, first.lbody) << "each model gets fresh numbers";

    API_Component3D component{API_BodyComponentKind, second.fbody, 0};
    ASSERT_EQ (ACAPI_3D_GetComponent (&component), NoError);
    EXPECT_EQ (component.nPgon, 9);
    // Both of the first model's numbers and the one past the second's are refused; nPgon is preset
    // to -1, so the check shows that a refused read writes nothing.
    for (Int32 stale : {first.fbody, first.lbody, second.lbody + 1}) {
        component = {API_BodyComponentKind, stale, -1};
        EXPECT_EQ (ACAPI_3D_GetComponent (&component), APIERR_BADID) << stale;
        EXPECT_EQ (component.nPgon, -1);
    }
    // Component kind 2 is refused with APIERR_BADPARS; only body components are answered.
    component = {2, second.fbody, 0};
    EXPECT_EQ (ACAPI_3D_GetComponent (&component), APIERR_BADPARS) << "only bodies";

    // Clearing the bodies of (1, 2) after its model was built makes its body number stale.
    host.project.FindElement (1, 2)->bodies.clear ();
    component = {API_BodyComponentKind, second.fbody, -1};
    EXPECT_EQ (ACAPI_3D_GetComponent (&component), APIERR_BADID) << "the model changed since it was built";

    // (1, 1) is built again so first.fbody is current, and the failure switch alone accounts for
    // the answers below.
    ASSERT_EQ (ACAPI_Element_Get3DInfo (1, 1, &first), NoError);
    host.failures.Fail ("ACAPI_Element_Get3DInfo", APIERR_GENERAL);
    EXPECT_EQ (ACAPI_Element_Get3DInfo (1, 1, &second), APIERR_GENERAL);
    host.failures.Fail ("ACAPI_3D_GetComponent", APIERR_GENERAL);
    component = {API_BodyComponentKind, first.fbody, 0};
    EXPECT_EQ (ACAPI_3D_GetComponent (&component), APIERR_GENERAL);
}

}   // namespace

namespace {

// An element's body counts live in the element up to four, on the heap beyond: every way of
// filling, copying and moving them keeps the counts, and copies are independent.
TEST (BodyCounts, HeldAndHeapCountsSurviveCopiesMovesAndGrowth)
{
    // Four sizes: none, one, exactly the four held inline, and nine, five past the inline room.
    for (const std::vector<Int32>& counts : {std::vector<Int32> {}, std::vector<Int32> {7},
                                             std::vector<Int32> {1, 2, 3, 4}, std::vector<Int32> {1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        HostSim::BodyCounts grown;
        for (Int32 n : counts)
            grown.push_back (n);
        HostSim::BodyCounts assigned;
        assigned = counts;
        EXPECT_TRUE (grown == counts && assigned == counts) << counts.size ();

        // The copy is taken first; the move then empties `grown`, which must read as empty
        // afterwards.
        HostSim::BodyCounts copy (grown);
        HostSim::BodyCounts moved (std::move (grown));
        EXPECT_TRUE (moved == counts && copy == counts);
        EXPECT_TRUE (grown.empty ()) << "a moved-from list is empty";
        // Writing -1 into the copy must leave the moved list at the original first count.
        if (!counts.empty ()) {
            copy[0] = -1;
            EXPECT_EQ (moved[0], counts[0]) << "a copy owns its counts";
        }
        // Move assignment into a list already holding one count, then assignment of two counts
        // over whatever it held, for each of the four sizes.
        HostSim::BodyCounts shorter = {5};
        shorter = std::move (moved);
        EXPECT_EQ (shorter.ToVector (), counts);
        shorter = {1, 2};
        EXPECT_EQ (shorter.ToVector (), (std::vector<Int32> {1, 2}));
    }
}


// A placement's own values take a pointer until the first is set: an empty set reads as an empty
// map everywhere, and setting, copying and comparing behave as the map itself.
TEST (ParamValues, EmptySetsReadAsEmptyMapsAndCopiesAreIndependent)
{
    HostSim::ParamValues values;
    // Reads go through both a const reference and the object itself, so neither path needs a first
    // value to be set.
    const HostSim::ParamValues& read = values;
    EXPECT_TRUE (read.empty ());
    EXPECT_TRUE (read.find ("lod") == read.end ());
    EXPECT_TRUE (values.find ("lod") == values.end ());
    EXPECT_EQ (read.count ("lod"), 0u);
    // at on a missing key throws std::out_of_range, as std::map::at does.
    EXPECT_THROW (read.at ("lod"), std::out_of_range);
    EXPECT_TRUE (values == HostSim::ParamValues::Map ());

    // The first value is set; the copy taken next is changed to show that it shares nothing.
    values["lod"] = "Coarse";
    HostSim::ParamValues copy = values;
    copy["lod"] = "Fine";
    EXPECT_EQ (values.at ("lod"), "Coarse") << "a copy owns its values";
    // A ParamValues converts to a Map and compares equal to a Map holding the same entries.
    const HostSim::ParamValues::Map asMap = values;
    EXPECT_TRUE (asMap == values && values != copy);
    EXPECT_EQ (values.find ("lod")->second, "Coarse");

    // Assigning an empty Map clears the values; emplace then inserts and answers true, as a map's
    // emplace does for a new key.
    values = HostSim::ParamValues::Map ();
    EXPECT_TRUE (values.empty () && values.begin () == values.end ());
    EXPECT_TRUE (values.emplace ("lod", "Medium").second);
    EXPECT_EQ (values.size (), 1u);
}

// A session script's `fail` step may name exactly the operations the host checks: the names the
// script is checked against are those the host's sources pass to the failure switch.
TEST (FailureSwitchTest, EveryOperationTheHostChecksCanBeNamed)
{
    // A Host built only to ask HasOperation which names it knows.
    HostSim::Host host;
    // Captures the quoted name in each `failures.Check ("NAME")` call as written in the host's
    // sources; a call written with other spacing would not match.
    const std::regex check (R"re(failures\.Check \("([^"]+)"\))re");
    size_t found = 0;
    // Reads each .cpp file under TESSERA_SOURCE_DIR/hostsim, leaving out Operations.cpp.
    for (const auto& entry : std::filesystem::directory_iterator (std::string (TESSERA_SOURCE_DIR) + "/hostsim")) {
        if (entry.path ().extension () != ".cpp" || entry.path ().filename () == "Operations.cpp")
            continue;   // the list itself
        std::ifstream in (entry.path ());
        std::stringstream text;
        text << in.rdbuf ();
        const std::string source = text.str ();
        // Each match must name an operation the host knows; found counts matches across all files.
        for (std::sregex_iterator it (source.begin (), source.end (), check), end; it != end; ++it, ++found)
            EXPECT_TRUE (host.HasOperation ((*it)[1])) << (*it)[1] << " in " << entry.path ().filename ();
    }
    // A zero count means the pattern matched nothing, so the loop above would have checked
    // nothing.
    EXPECT_GT (found, 0u) << "no check found in the host's sources";
    // HasOperation must also refuse a name absent from its list, or the loop would pass for any
    // name.
    EXPECT_FALSE (host.HasOperation ("ACAPI_NoSuchOperation"));
}

}   // namespace
