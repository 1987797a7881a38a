// The palette's pages as a user works them: page 1's story range and layout, page 2's scope title,
// page 3's default level (refreshing at once except for keep), page 4's expanders, double clicks
// and change dialog, page 5's buttons, gap and total.
#include "PaletteFixture.h"

#include "dg/Driver.h"
#include "dg/ListDriver.h"
#include "dg/RecordingAgent.h"
#include "palette/RollDownDialogGeneralPage1.h"
#include "palette/RollDownDialogGeneralPage2.h"
#include "palette/RollDownDialogGeneralPage3.h"
#include "palette/RollDownDialogGeneralPage4.h"
#include "palette/RollDownDialogGeneralPage5.h"
#include "store/ChangeLODDialog.h"

namespace {

using TestSupport::AddonString;

constexpr Int16 ListItem = SizeList::ListItem;
constexpr Int16 ObjectRow = 6;   // root rows: types 1 to 10, 17, 33; type 6 is the sixth
// LampRow is the seventh root row while row 6 is collapsed; its parts carry no detail parameter,
// as ARootRowWhosePartsHaveNoDetailParameterOpensNoDialog relies on.
constexpr Int16 LampRow = 7;
// Every resize keeps this height, so only the width changes the layout.
constexpr Int32 PaletteHeight = 417;

class PagesTest : public TestSupport::PaletteFixture {
public:
    void SetUp () override
    {
        PaletteFixture::SetUp ();
        // The recording agent is set up after the fixture, so every dialog a test opens is
        // answered and recorded by `answers`. TearDown removes it before the fixture is torn down.
        agent = std::make_unique<DG::ScopedUserAgent> (answers);
    }
    void TearDown () override
    {
        agent.reset ();
        PaletteFixture::TearDown ();
    }

    void Open ()
    {
        MenuCommand ();
        ASSERT_NE (Palette (), nullptr);
    }
    RollDownPalette& P () { return *Palette (); }
    // The user drags the palette's frame to a new client width.
    void ResizeTo (Int32 width)
    {
        DG::Driver driver (P ());
        // Resize fails when the driver cannot move the frame, and GetError tells why.
        ASSERT_TRUE (driver.Resize (width, PaletteHeight)) << driver.GetError ();
    }
    std::string Title (Int32 position)
    {
        // Titles come from the first panel set, where position 0 is page 1, 1 is page 2 and 2 is
        // page 3.
        return P ().GetRollDownSurface ()->GetPanelSets ().front ()->GetPanel (position)->GetTitle ().ToStd ();
    }
    SizeList& List () { return P ().generalPage4->sizeList; }
    DG::ListDriver ListUser () { return DG::ListDriver (*P ().generalPage4); }
    std::string TotalText () { return P ().generalPage5->totalText.GetText ().ToStd (); }

    DG::RecordingAgent answers;
    std::unique_ptr<DG::ScopedUserAgent> agent;
};

// ---- page 1 ---------------------------------------------------------------------------------

TEST_F (PagesTest, AllStoriesDisablesTheRangeAndTheTitleNamesTheChoiceOnlyWhenNarrow)
{
    Open ();
    RollDownDialogGeneralPage1& page = *P ().generalPage1;
    EXPECT_FALSE (page.fromEdit.IsEnabled ());
    EXPECT_FALSE (page.toEdit.IsEnabled ());
    // All stories is chosen when the palette opens, so both range edits start out disabled.
    EXPECT_EQ (Title (0), AddonString (142, 3)) << "wider than the title threshold: the prefix alone";

    // The title threshold is a width stored as text in string 142, item 4; at that width or less
    // the title also names the story choice.
    const Int32 threshold = std::stoi (AddonString (142, 4));
    ResizeTo (threshold);
    EXPECT_EQ (Title (0), AddonString (142, 3) + AddonString (142, 5));

    DG::Driver user (page);
    ASSERT_TRUE (user.SelectRadio (2)) << user.GetError ();
    EXPECT_TRUE (page.fromEdit.IsEnabled ());
    EXPECT_TRUE (page.toEdit.IsEnabled ());
    // With a range chosen, the title names the first and last story, 0 and 2 in the sample
    // project, between texts 7 and 8.
    EXPECT_EQ (Title (0), AddonString (142, 3) + AddonString (142, 7) + "0" + AddonString (142, 8) + "2");
    ASSERT_TRUE (user.SelectRadio (1));
    EXPECT_FALSE (page.fromEdit.IsEnabled ());
    EXPECT_EQ (Title (0), AddonString (142, 3) + AddonString (142, 5));
}

TEST_F (PagesTest, TheRangeNeverRunsBackwardsButMayBeOneStory)
{
    Open ();
    RollDownDialogGeneralPage1& page = *P ().generalPage1;
    ResizeTo (std::stoi (AddonString (142, 4)));
    DG::Driver user (page);
    ASSERT_TRUE (user.SelectRadio (2));

    // Item 3 is the first-story edit and item 5 the last-story edit. Typing 5 above the last story
    // 2 puts the first story back to 0, and typing -1 below the first story 0 puts the last story
    // back to 2.
    ASSERT_TRUE (user.TypeValue (3, 5));
    EXPECT_EQ (page.fromEdit.GetValue (), 0) << "a first story above the last is put back";
    ASSERT_TRUE (user.TypeValue (5, -1));
    EXPECT_EQ (page.toEdit.GetValue (), 2) << "a last story below the first is put back";
    ASSERT_TRUE (user.TypeValue (3, 2));
    EXPECT_EQ (page.fromEdit.GetValue (), 2) << "equal is accepted";
    // When the first and last story are the same, the title uses text 6 and a single story number.
    EXPECT_EQ (Title (0), AddonString (142, 3) + AddonString (142, 6) + "2");

    ASSERT_TRUE (user.TypeValue (3, 1));
    // The page's values reach Data only when the tree is populated, so this checks what a census
    // would use.
    P ().generalPage5->PopulateTree ();
    EXPECT_FALSE (Data::Instance ().allStories);
    EXPECT_EQ (Data::Instance ().fromStory, 1);
    EXPECT_EQ (Data::Instance ().toStory, 2);
}

TEST_F (PagesTest, StoryNumbersFollowTheNumberingFlagAndAllStoriesHandsThemOn)
{
    host.project.stories.clear ();
    for (Int16 i = -1; i <= 2; ++i)
        host.project.stories.push_back ({i, "", 3.0 * i});
    // With the null floor skipped, the four stories indexed -1 to 2 are numbered -1, 1, 2 and 3,
    // so the last number shown is 3.
    host.project.skipNullFloor = true;
    Open ();
    RollDownDialogGeneralPage1& page = *P ().generalPage1;
    EXPECT_EQ (page.firstStory, -1);
    EXPECT_EQ (page.lastStory, 3);
    EXPECT_EQ (page.fromEdit.GetValue (), -1);
    EXPECT_EQ (page.toEdit.GetValue (), 3);

    page.fromEdit.SetValue (1);   // what the edits show does not count while all stories is chosen
    P ().generalPage5->PopulateTree ();
    EXPECT_TRUE (Data::Instance ().allStories);
    EXPECT_EQ (Data::Instance ().fromStory, -1);
    EXPECT_EQ (Data::Instance ().toStory, 3);
}

TEST_F (PagesTest, PageOneSwitchesLayoutAtItsThresholdAndKeepsTheEditsInPlace)
{
    Open ();
    RollDownDialogGeneralPage1& page = *P ().generalPage1;
    // Page 1 keeps its wide layout down to the width in string 142, item 2, and switches below it.
    const Int32 threshold = std::stoi (AddonString (142, 2));
    const Int32 editTop = page.fromEdit.GetRect ().top;
    const Int32 textTop = page.rangeText.GetRect ().top;
    EXPECT_EQ (editTop, textTop) << "the edits line up with the text between them";

    struct Case {
        Int32 width;
        bool wide;
    };
    // The threshold itself is still wide and one pixel less is narrow. When narrow, the radio
    // loses its text and shrinks to 18 pixels, and all three range items move 97 pixels left, for
    // example 127 to 30.
    const Case cases[] = {{threshold, true}, {threshold - 1, false}, {threshold + 40, true}, {200, false}, {380, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.width);
        ResizeTo (c.width);
        EXPECT_EQ (page.rangeRadio.GetText ().ToStd (), c.wide ? AddonString (142, 1) : "");
        EXPECT_EQ (page.rangeRadio.GetWidth (), c.wide ? 110 : 18);
        EXPECT_EQ (page.fromEdit.GetRect (), (DG::Rect{c.wide ? 127 : 30, editTop, 35, 18}));
        EXPECT_EQ (page.rangeText.GetRect (), (DG::Rect{c.wide ? 170 : 73, textTop, 20, 18}));
        EXPECT_EQ (page.toEdit.GetRect (), (DG::Rect{c.wide ? 200 : 103, editTop, 35, 18}));
    }
}

// ---- pages 2 and 3 --------------------------------------------------------------------------

TEST_F (PagesTest, PageTwoShowsTheWholeTitleFromItsThresholdOn)
{
    Open ();
    // Page 2's whole title, texts 1 and 2, needs at least the width in string 143, item 4; below
    // that only text 2 is shown.
    const Int32 threshold = std::stoi (AddonString (143, 4));
    ResizeTo (threshold);
    EXPECT_EQ (Title (1), AddonString (143, 1) + AddonString (143, 2));
    ResizeTo (threshold - 1);
    EXPECT_EQ (Title (1), AddonString (143, 2));

    DG::Driver user (*P ().generalPage2);
    ASSERT_TRUE (user.SelectRadio (2));
    // Choosing the second radio changes the title to text 3 and, once the tree is populated, turns
    // off the marquee scope.
    EXPECT_EQ (Title (1), AddonString (143, 3));
    P ().generalPage5->PopulateTree ();
    EXPECT_FALSE (Data::Instance ().useMarquee);
}

TEST_F (PagesTest, PageThreeIsNarrowAtItsThresholdAndWideAboveIt)
{
    Open ();
    RollDownDialogGeneralPage3& page = *P ().generalPage3;
    const Int32 threshold = std::stoi (AddonString (144, 2));
    const Int32 top = page.levelPopUp.GetRect ().top;

    ResizeTo (threshold);
    EXPECT_FALSE (page.levelLabel.IsVisible ());
    // At the threshold the label is hidden and the pop-up fills the width with 30 pixels on each
    // side, so it is threshold - 60 wide.
    EXPECT_EQ (page.levelPopUp.GetRect (), (DG::Rect{30, top, threshold - 60, 20}));
    EXPECT_EQ (Title (2), AddonString (150, 4)) << "the bare level name";

    ResizeTo (threshold + 1);
    EXPECT_TRUE (page.levelLabel.IsVisible ());
    const DG::Rect label = page.levelLabel.GetRect ();
    const Int32 left = label.left + label.width + 10;
    // One pixel wider, the label shows and the pop-up starts 10 pixels right of it and ends 20
    // pixels from the right edge.
    EXPECT_EQ (page.levelPopUp.GetRect (), (DG::Rect{left, top, threshold + 1 - 20 - left, 20}));
    EXPECT_EQ (Title (2), AddonString (144, 1) + AddonString (150, 4));
}

TEST_F (PagesTest, ChoosingLevelsZeroToTwoRefreshesAtOnceAndKeepWaitsForTheNextRefresh)
{
    for (const char* part : {"{CHAIR}", "{TABLE}"})
        Data::Instance ().detLevValuesGuidIndex.Put (GuidStr (part), 4);   // both follow the project default
    Open ();
    ASSERT_EQ (P ().generalPage3->GetSelectedItem (), 4) << "the project stores no default: keep";
    DG::Driver user (*P ().generalPage3);
    struct Case {
        Int16 entry;
        Int32 censuses;
        Int64 total;
    };
    // Level 0 keeps the parts detailed; level 2 (Block) brings every detail part down.
    const Case cases[] = {{1, 2, TestSupport::SampleTotal},
                          {3, 3, 6 + 2 * 10 + 5 + 10 + 10},
                          {2, 4, 6 + 2 * 30 + 20 + 10 + 10},
                          {4, 4, 6 + 2 * 30 + 20 + 10 + 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.entry);
        ASSERT_TRUE (user.ChooseEntry (1, c.entry)) << user.GetError ();
        EXPECT_EQ (Censuses (), c.censuses);
        ASSERT_NE (RefreshData::current, nullptr);
        EXPECT_EQ (RefreshData::current->totalPolygons, c.total);
        EXPECT_EQ (Title (2), AddonString (144, 1) + AddonString (150, c.entry));
    }
    EXPECT_EQ (Data::Instance ().defaultDetLev, 3) << "keep counts nothing, but a save stores the default shown";
    // Button 2 on page 5 is refresh; it keeps the stored default at 3, and the pop-up stays on
    // keep.
    DG::Driver (*P ().generalPage5).Click (2);
    EXPECT_EQ (Data::Instance ().defaultDetLev, 3);
    EXPECT_EQ (P ().generalPage3->GetSelectedItem (), 4);
}

// ---- page 4 ---------------------------------------------------------------------------------

TEST_F (PagesTest, APlainClickOnARootRowsIconExpandsOrCollapsesIt)
{
    Open ();
    const Int16 roots = List ().GetItemCount ();
    const Int32 tab1End = List ().GetTabFieldEndPosition (1);
    struct Case {
        Int32 offset;
        DG::Key::Modifiers modifiers;
        bool toggles;
    };
    // The icon toggles when the click falls anywhere from the row's left edge up to the end of tab
    // field 1, inclusive, and with no modifier or with Shift. Command, Option, or a click one
    // pixel further right does not toggle it.
    const Case cases[] = {
        {0, DG::Key::NoModifier, true}, {tab1End, DG::Key::NoModifier, true}, {tab1End + 1, DG::Key::NoModifier, false},
        {5, DG::Key::Command, false},   {5, DG::Key::Option, false},          {5, DG::Key::Shift, true},
    };
    DG::ListDriver user = ListUser ();
    for (const Case& c : cases) {
        SCOPED_TRACE (std::to_string (c.offset) + " with modifiers " + std::to_string (c.modifiers));
        ASSERT_EQ (List ().GetItemCount (), roots);
        ASSERT_TRUE (user.ClickRow (ListItem, ObjectRow, c.offset, c.modifiers)) << user.GetError ();
        // Expanding the object type adds its three part rows. While expanded the icon is 32602,
        // and after the second click has collapsed the row it is 32601 again.
        ASSERT_EQ (List ().GetItemCount (), c.toggles ? roots + 3 : roots) << "the object type's three parts";
        if (c.toggles) {
            EXPECT_EQ (List ().GetTabItemIcon (ObjectRow, 1).GetResourceId (), 32602);
            ASSERT_TRUE (user.ClickRow (ListItem, ObjectRow, c.offset, c.modifiers));
        }
        EXPECT_EQ (List ().GetTabItemIcon (ObjectRow, 1).GetResourceId (), 32601);
    }
    ASSERT_TRUE (user.ClickRow (ListItem, 1, 5));   // the wall row has no parts: nothing to expand
    EXPECT_EQ (List ().GetItemCount (), roots);
}

TEST_F (PagesTest, ADoubleClickOpensTheChangeDialogOnlyRightOfTabThreesBegin)
{
    Open ();
    DG::ListDriver user = ListUser ();
    ASSERT_TRUE (user.ClickRow (ListItem, ObjectRow, 5));   // expand: Chair, Table, Lamp
    const Int32 begin = List ().GetTabFieldBeginPosition (3);

    // A double click exactly at the beginning of tab field 3, or with Command or Option held,
    // opens no dialog; only a plain double click right of it does.
    ASSERT_TRUE (user.DoubleClickRow (ListItem, ObjectRow + 1, begin));
    EXPECT_EQ (answers.CountShown (ChangeLODDialog::ResourceId), 0u);
    ASSERT_TRUE (user.DoubleClickRow (ListItem, ObjectRow + 1, begin + 1, DG::Key::Command));
    ASSERT_TRUE (user.DoubleClickRow (ListItem, ObjectRow + 1, begin + 1, DG::Key::Option));
    EXPECT_EQ (answers.CountShown (ChangeLODDialog::ResourceId), 0u);
    ASSERT_TRUE (user.DoubleClickRow (ListItem, ObjectRow + 1, begin + 1));
    ASSERT_EQ (answers.CountShown (ChangeLODDialog::ResourceId), 1u);
    EXPECT_EQ (Censuses (), 1) << "a dialog closed without a level changes nothing";
}

TEST_F (PagesTest, ALowerLevelChosenInTheChangeDialogGivesFewerPolygons)
{
    Open ();
    DG::ListDriver user = ListUser ();
    ASSERT_TRUE (user.ClickRow (ListItem, ObjectRow, 5));
    // The queued answers select row 3 of list item 2 in the change dialog and then click item 3,
    // which accepts the dialog.
    answers.Queue ({DG::Answer::SelectRow (2, 3).For (ChangeLODDialog::ResourceId), DG::Answer::Click (3)});
    ASSERT_TRUE (user.DoubleClickRow (ListItem, ObjectRow + 1, 60)) << user.GetError ();   // the chair

    ASSERT_EQ (answers.CountShown (ChangeLODDialog::ResourceId), 1u);
    EXPECT_TRUE (answers.Shown ().back ().Accepted ());
    EXPECT_EQ (Censuses (), 2) << "the chosen level needs a refresh";
    // The accepted level lowers the chair's count, so the new total is 6 + 20 + 50 + 10 + 10 = 96.
    const Int64 total = 6 + 2 * 10 + 50 + 10 + 10;
    ASSERT_NE (RefreshData::current, nullptr);
    EXPECT_EQ (RefreshData::current->totalPolygons, total);
    EXPECT_EQ (TotalText (), AddonString (146, 1) + std::to_string (total));
    // Both chair elements of type 6 get the new value of their LevelOfDetail parameter.
    for (Int32 index : {1, 2})   // the two chairs
        EXPECT_EQ (host.project.FindElement (6, index)->paramValues.at ("LevelOfDetail"), "Block");
    EXPECT_EQ (List ().GetTabItemIcon (ObjectRow, 1).GetResourceId (), 32602) << "the type stays expanded";
}

TEST_F (PagesTest, ARootRowAndSomeOfItsPartsGiveEachChangeablePartOnce)
{
    Open ();
    DG::ListDriver user = ListUser ();
    ASSERT_TRUE (user.ClickRow (ListItem, ObjectRow, 5));   // rows 7 Chair, 8 Table, 9 Lamp (grayed)
    ASSERT_TRUE (user.SelectRows (ListItem, {ObjectRow, ObjectRow + 1, ObjectRow + 2}));

    // Selecting the root row together with two of its parts gives Chair and Table once each, and
    // the grayed Lamp part is left out.
    const std::vector<LibRow> rows = P ().generalPage4->GatherChangeRows ();
    ASSERT_EQ (rows.size (), 2u);
    EXPECT_EQ (rows[0].name.ToStd (), "Chair");
    EXPECT_EQ (rows[1].name.ToStd (), "Table");

    ASSERT_TRUE (user.SelectRows (ListItem, {ObjectRow + 3, ObjectRow + 2}));
    const std::vector<LibRow> parts = P ().generalPage4->GatherChangeRows ();
    ASSERT_EQ (parts.size (), 1u) << "a grayed part row is skipped";
    EXPECT_EQ (parts[0].name.ToStd (), "Table");

    // Row 1 and row 5 are root rows without parts, so nothing can be changed.
    ASSERT_TRUE (user.SelectRows (ListItem, {1, ObjectRow - 1}));
    EXPECT_TRUE (P ().generalPage4->GatherChangeRows ().empty ()) << "root rows without parts give nothing";
}

TEST_F (PagesTest, ARootRowWhosePartsHaveNoDetailParameterOpensNoDialog)
{
    Open ();
    DG::ListDriver user = ListUser ();
    ASSERT_EQ (List ().GetTabItemIcon (LampRow, 1).GetResourceId (), 32601);
    ASSERT_TRUE (user.SelectRow (ListItem, LampRow));
    DG::Driver buttons (*P ().generalPage5);
    // Button 3 is the change button; for the lamp row there is no part with a detail parameter, so
    // no dialog opens and no census runs.
    ASSERT_TRUE (buttons.Click (3)) << buttons.GetError ();
    EXPECT_EQ (answers.CountShown (ChangeLODDialog::ResourceId), 0u);
    EXPECT_EQ (Censuses (), 1);

    ASSERT_TRUE (user.SelectRow (ListItem, ObjectRow));
    ASSERT_TRUE (buttons.Click (3));
    EXPECT_EQ (answers.CountShown (ChangeLODDialog::ResourceId), 1u) << "the change button opens it for parts";
}

// ---- page 5 ---------------------------------------------------------------------------------

TEST_F (PagesTest, TheButtonsShareThePaletteWidthInEqualGaps)
{
    Open ();
    RollDownDialogGeneralPage5& page = *P ().generalPage5;
    struct Case {
        Int32 clientWidth;
        Int32 lefts[3];
    };
    // Buttons 60, 80 and 60 wide; (195 - 200) / 4 is -1, truncated toward zero.
    const Case cases[] = {{300, {25, 110, 215}}, {195, {-1, 58, 137}}, {380, {45, 150, 275}}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.clientWidth);
        ResizeTo (c.clientWidth);
        const DG::Rect first = page.selectButton.GetRect ();
        EXPECT_EQ (first, (DG::Rect{c.lefts[0], 4, 60, 22}));
        EXPECT_EQ (page.refreshButton.GetRect (), (DG::Rect{c.lefts[1], 4, 80, 22}));
        EXPECT_EQ (page.changeButton.GetRect (), (DG::Rect{c.lefts[2], 4, 60, 22}));
        EXPECT_TRUE (page.changeButton.IsVisible ());
        // The total text starts under the first button, 30 pixels from the top.
        EXPECT_EQ (page.totalText.GetRect ().left, c.lefts[0]);
        EXPECT_EQ (page.totalText.GetRect ().top, 30);
    }
}

TEST_F (PagesTest, RefreshStoresThePagesSettingsAndShowsTheTotal)
{
    Open ();
    EXPECT_EQ (TotalText (), AddonString (146, 1) + std::to_string (TestSupport::SampleTotal));
    // Giving the wall element bodies of 1000 and 234 raises the total, which the next census
    // counts.
    host.project.FindElement (1, 1)->bodies = {1000, 234};
    DG::Driver user (*P ().generalPage5);
    ASSERT_TRUE (user.Click (2));
    EXPECT_EQ (Censuses (), 2);
    // The total is shown with its thousands grouped.
    EXPECT_EQ (TotalText (), AddonString (146, 1) + "1,504") << "grouped digits";
    EXPECT_TRUE (Data::Instance ().useMarquee);
    EXPECT_TRUE (Data::Instance ().allStories);
    EXPECT_EQ (Data::Instance ().defaultDetLev, 3);
    // A click on button 1 only works while the palette's items are enabled, which is what it
    // checks after the refresh.
    EXPECT_TRUE (user.Click (1)) << "the palette's items are enabled again after a refresh";

    // With no census data left, setNumberOfPolygonsText shows a total of 0 instead of reading a
    // freed result.
    delete RefreshData::current;   // no census: the total reads 0
    RefreshData::current = nullptr;
    P ().generalPage5->setNumberOfPolygonsText ();
    EXPECT_EQ (TotalText (), AddonString (146, 1) + "0");
}

}   // namespace
