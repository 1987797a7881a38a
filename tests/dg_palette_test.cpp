// The headless dialog framework's modeless part: palettes (show, hide, event processing, close
// box, resizing), tab pages on tab controls, the settings items (radio groups, integer edits,
// pop-ups), the roll-down surface with its panel sets and separate panel, the function table,
// help locations, the creation-failure switch and the rendering of a palette.
#include "TestHost.h"

#include "dg/Button.h"
#include "dg/CreationFailures.h"
#include "dg/Driver.h"
#include "dg/FunctionTable.h"
#include "dg/HelpLocations.h"
#include "dg/IntEdit.h"
#include "dg/Palette.h"
#include "dg/PanelObserver.h"
#include "dg/PopUp.h"
#include "dg/RadioButton.h"
#include "dg/RollDownSurface.h"
#include "dg/StaticText.h"
#include "dg/TabControl.h"
#include "dg/TabPage.h"
#include "dg/TextRenderer.h"

#include <functional>
#include <memory>

namespace {

// Checks the modeless side: palettes, tab controls and tab pages, settings items, the roll-down
// surface, the function table, help locations and the creation-failure switch. A palette is built
// from a rect, a guid, a grow type and a close-box flag. A TabControl sits on the palette, a
// TabPage loads a layout into one tab, and a RollDownSurface gives each roll panel its own tab
// control. A Driver acts as the user and reports each refusal in GetError. Recorder turns every
// event into a text line so tests compare event order exactly, and radios with the same group
// field form one group.
const char* const sampleResources = R"json({
  "strings": {},
  "dialogs": {
    "910": {
      "title": "Stories page", "width": 200, "height": 60,
      "items": [
        {"kind": "radio", "rect": [10, 5, 100, 18], "text": "All stories", "group": 1},
        {"kind": "radio", "rect": [10, 25, 60, 18], "text": "From", "group": 1},
        {"kind": "intedit", "rect": [75, 25, 35, 18]},
        {"kind": "centertext", "rect": [115, 25, 20, 18], "text": "to"},
        {"kind": "intedit", "rect": [140, 25, 35, 18]}
      ]
    },
    "911": {
      "title": "Scope page", "width": 200, "height": 70,
      "items": [
        {"kind": "radio", "rect": [10, 5, 90, 18], "text": "Selection", "group": 2},
        {"kind": "radio", "rect": [110, 5, 90, 18], "text": "Whole model", "group": 2},
        {"kind": "popup", "rect": [10, 25, 150, 18]},
        {"kind": "radio", "rect": [10, 45, 60, 18], "text": "Fast", "group": 3},
        {"kind": "radio", "rect": [80, 45, 60, 18], "text": "Exact", "group": 3}
      ]
    },
    "912": {
      "title": "Buttons page", "width": 200, "height": 30,
      "items": [
        {"kind": "button", "rect": [10, 5, 60, 20], "text": "Select"},
        {"kind": "button", "rect": [80, 5, 60, 20], "text": "Refresh"},
        {"kind": "righttext", "rect": [150, 5, 100, 20], "text": "Total"}
      ]
    },
    "913": {
      "title": "Host of a surface", "width": 300, "height": 200,
      "items": [
        {"kind": "button", "rect": [10, 170, 60, 20], "text": "Up"},
        {"kind": "button", "rect": [80, 170, 60, 20], "text": "Down"}
      ]
    }
  },
  "icons": {}
})json";

// Layout ids used as page resources. 913 is the host dialog for a surface, with Up and Down as
// items 1 and 2.
enum : Int16 { StoriesPage = 910, ScopePage = 911, ButtonsPage = 912, SurfaceHost = 913 };

// Every palette here shares one guid, and only GetGuid is checked against it.
const GS::Guid paletteGuid ("{0C3E29A4-5B1D-4F7E-9A61-2D8B5C7E0F13}");

// Writes down every event it hears as a line "kind source-name details".
class Recorder : public DG::PanelObserver,
                 public DG::RadioItemObserver,
                 public DG::IntEditObserver,
                 public DG::PopUpObserver,
                 public DG::ButtonItemObserver {
public:
    // Maps an event source pointer to a label for the line. The default labels every source "?",
    // which is enough for tests that only look at item events.
    std::function<std::string (const void*)> nameOf = [] (const void*) { return std::string ("?"); };
    // Optional hooks run after the event is noted, so a test can react inside the handler, for
    // instance by putting a value back or deleting the palette.
    std::function<void (const DG::IntEditChangeEvent&)> onEdit;
    std::function<void (const DG::PanelCloseRequestEvent&, bool*)> onClose;
    std::vector<std::string> events;

    void PanelOpened (const DG::PanelOpenEvent& ev) override { Note ("opened " + nameOf (ev.GetSource ())); }
    void PanelResized (const DG::PanelResizeEvent& ev) override
    {
        Note ("resized " + nameOf (ev.GetSource ()) + " " + std::to_string (ev.GetHorizontalChange ()) + " " +
              std::to_string (ev.GetVerticalChange ()));
    }
    void PanelCloseRequested (const DG::PanelCloseRequestEvent& ev, bool* accepted) override
    {
        Note ("close " + nameOf (ev.GetSource ()));
        // accepted is left untouched unless onClose sets it.
        if (onClose)
            onClose (ev, accepted);
    }
    void PanelHotkeyPressed (const DG::PanelHotKeyEvent& ev, bool& processed) override
    {
        Note ("key " + nameOf (ev.GetSource ()) + " " + std::to_string (ev.GetKeyId ()));
        processed = true;
    }
    void RadioItemChanged (const DG::RadioItemChangeEvent& ev) override
    {
        Note ("radio " + std::to_string (ev.GetSource ()->GetId ()));
    }
    void IntEditChanged (const DG::IntEditChangeEvent& ev) override
    {
        // Lines read "edit <id> was <previous value>", the value before the user's change.
        Note ("edit " + std::to_string (ev.GetSource ()->GetId ()) + " was " + std::to_string (ev.GetPreviousValue ()));
        if (onEdit)
            onEdit (ev);
    }
    void PopUpChanged (const DG::PopUpChangeEvent& ev) override
    {
        // The current selection comes first, then the previous one, both as 1-based entry numbers.
        Note ("popup " + std::to_string (ev.GetSource ()->GetSelectedItem ()) + " was " +
              std::to_string (ev.GetPreviousSelection ()));
    }
    void ButtonClicked (const DG::ButtonClickEvent& ev) override
    {
        Note ("click " + std::to_string (ev.GetSource ()->GetId ()));
    }

    // Swapping hands back everything noted so far and leaves events empty, so each check sees only
    // what happened since the last Take.
    std::vector<std::string> Take ()
    {
        std::vector<std::string> taken;
        taken.swap (events);
        return taken;
    }

private:
    void Note (const std::string& line) { events.push_back (line); }
};

using Lines = std::vector<std::string>;

class PaletteTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        resources.Open ("dg_palette_test.rsrc", sampleResources);
        DG::ClearCreationFailures ();
    }
    void TearDown () override
    {
        DG::ClearCreationFailures ();
        resources.Close ();
    }

    // A shown palette taking events, with a tab control of its width holding one page.
    struct OnePage {
        // Members are initialized in declaration order. The control needs the palette's client
        // width, the page needs the control, and the Driver needs the page, so reordering them
        // would bind to objects not yet built.
        DG::Palette palette{DG::Rect{10, 10, 300, 200}, paletteGuid, DG::Dialog::HVGrow, DG::Dialog::CloseBox};
        DG::TabControl control{palette, palette.GetClientWidth ()};
        DG::TabPage page;
        DG::Driver driver{page};

        // Showing and starting event processing here is what lets the Driver act. Without them its
        // actions are refused as hidden or as taking no events.
        explicit OnePage (Int16 resource) : page (control, 1, resource)
        {
            palette.Show ();
            palette.BeginEventProcessing ();
        }
    };

    TestSupport::ScratchModule resources;
};

TEST_F (PaletteTest, SelectingARadioDeselectsOnlyItsGroupAndTellsOnce)
{
    OnePage p (ScopePage);
    // Items 1 and 2 form group 2 and items 4 and 5 form group 3. Item 3 is the pop-up between
    // them.
    DG::RadioButton selection (p.page, 1), wholeModel (p.page, 2), fast (p.page, 4), exact (p.page, 5);
    Recorder rec;
    for (DG::RadioButton* r : {&selection, &wholeModel, &fast, &exact})
        r->Attach (rec);

    // Selecting from code still deselects within the group, so afterwards Selection and Exact are
    // the chosen ones.
    selection.Select ();
    exact.Select ();
    EXPECT_TRUE (rec.events.empty ()) << "selecting from code tells nobody";

    // Only the newly selected radio reports a change. The one it deselected raises nothing.
    EXPECT_TRUE (p.driver.SelectRadio (2));
    EXPECT_EQ (rec.Take (), Lines{"radio 2"});
    EXPECT_FALSE (selection.IsSelected ());
    EXPECT_TRUE (wholeModel.IsSelected ());
    EXPECT_TRUE (exact.IsSelected ()) << "another group keeps its choice";
    EXPECT_FALSE (fast.IsSelected ());

    EXPECT_TRUE (p.driver.SelectRadio (2));
    EXPECT_TRUE (rec.events.empty ()) << "the radio already selected changes nothing";
    // Item 3 is the pop-up, which SelectRadio refuses.
    EXPECT_FALSE (p.driver.SelectRadio (3));
    EXPECT_NE (p.driver.GetError ().find ("not a radio"), std::string::npos) << p.driver.GetError ();
    // Radios render as (o) or ( ), and a pop-up with no entries renders as empty angle brackets.
    EXPECT_EQ (DG::RenderPanel (p.page), "== Scope page ==\n( ) Selection  (o) Whole model\n<>\n( ) Fast  (o) Exact\n");
}

TEST_F (PaletteTest, ATypedValueTellsThePreviousOneSoAHandlerCanPutItBack)
{
    OnePage p (StoriesPage);
    DG::IntEdit from (p.page, 3), to (p.page, 5);
    from.SetValue (1);
    to.SetValue (4);
    Recorder rec;
    from.Attach (rec);
    // Like a range's first number: never above the last one.
    rec.onEdit = [&] (const DG::IntEditChangeEvent& ev) {
        // Trace with from 1 and to 4. Typing 3 is kept. Typing 9 exceeds 4, so the handler
        // restores 3 with SetValue, which raises no further event. Typing 3 again changes nothing
        // and is silent. Typing -2 is kept.
        if (ev.GetSource ()->GetValue () > to.GetValue ())
            ev.GetSource ()->SetValue (ev.GetPreviousValue ());
    };

    EXPECT_TRUE (p.driver.TypeValue (3, 3));
    EXPECT_TRUE (p.driver.TypeValue (3, 9));
    EXPECT_EQ (from.GetValue (), 3) << "the handler put the previous value back";
    EXPECT_TRUE (p.driver.TypeValue (3, 3)) << "the value shown: no event";
    EXPECT_TRUE (p.driver.TypeValue (3, -2));
    // Three lines for four typings: the repeat of the shown value was silent, and the restore from
    // code added none.
    EXPECT_EQ (rec.Take (), (Lines{"edit 3 was 1", "edit 3 was 3", "edit 3 was 3"}));
    EXPECT_EQ (from.GetValue (), -2);
    // Item 4 is the centered text between the two edits.
    EXPECT_FALSE (p.driver.TypeValue (4, 1)) << "a text is no edit";
    EXPECT_NE (DG::RenderPanel (p.page).find ("[-2]  to  [4]"), std::string::npos) << DG::RenderPanel (p.page);
}

TEST_F (PaletteTest, APopUpCountsEntriesFromOneAndTellsOnlyAChoiceOfTheUser)
{
    OnePage p (ScopePage);
    DG::PopUp levels (p.page, 3);
    Recorder rec;
    levels.Attach (rec);
    // Entries count from 1 and 0 means none, so an empty pop-up selects 0.
    EXPECT_EQ (levels.GetSelectedItem (), 0);
    for (const char* name : {"Low", "Detailed", "Full"}) {
        // AppendItem adds a blank entry at the end, and GetItemCount then names that entry for
        // SetItemText.
        levels.AppendItem ();
        levels.SetItemText (levels.GetItemCount (), name);
    }
    EXPECT_EQ (levels.GetItemCount (), 3);
    EXPECT_EQ (levels.GetSelectedItem (), 1) << "the first entry added is selected";
    EXPECT_EQ (levels.GetItemText (2).ToStd (), "Detailed");
    EXPECT_EQ (levels.GetItemText (4).ToStd (), "");
    // Selecting from code is silent. Entry 7 does not exist among three entries, so the selection
    // stays 2.
    levels.SelectItem (2);
    levels.SelectItem (7);
    EXPECT_EQ (levels.GetSelectedItem (), 2) << "an entry out of range is ignored";
    EXPECT_TRUE (rec.events.empty ());

    // The user's choice of 3 reports "was 2". Choosing 3 again succeeds silently, while 4 and 0
    // are refused as out of range.
    EXPECT_TRUE (p.driver.ChooseEntry (3, 3));
    EXPECT_TRUE (p.driver.ChooseEntry (3, 3));
    EXPECT_FALSE (p.driver.ChooseEntry (3, 4));
    EXPECT_FALSE (p.driver.ChooseEntry (3, 0));
    EXPECT_EQ (rec.Take (), Lines{"popup 3 was 2"});

    // With a blank entry inserted at 1, Full moves from 3 to 4 and stays selected. Deleting it
    // falls back to entry 1, the blank one, which is renamed Coarse below.
    levels.InsertItem (1);   // entries move down; the selection follows its entry
    EXPECT_EQ (levels.GetSelectedItem (), 4);
    levels.DeleteItem (4);
    EXPECT_EQ (levels.GetSelectedItem (), 1) << "deleting the selected entry selects the first";
    levels.SetItemText (1, "Coarse");
    EXPECT_NE (DG::RenderPanel (p.page).find ("\n<Coarse>\n"), std::string::npos) << DG::RenderPanel (p.page);
    // DeleteItem(0) empties the pop-up, after which the selection is 0 again.
    levels.DeleteItem (0);
    EXPECT_EQ (levels.GetItemCount (), 0);
    EXPECT_EQ (levels.GetSelectedItem (), 0);
}

TEST_F (PaletteTest, ShowingOpensOnceAndTheUserActsOnlyOnAShownPaletteTakingEvents)
{
    DG::Palette palette (DG::Rect{10, 20, 300, 200}, paletteGuid, DG::Dialog::HVGrow, DG::Dialog::CloseBox);
    // The surface gives one panel set a roll panel and also creates a separate panel. Each has its
    // own tab control, on which a page is loaded.
    UD::RollDownSurface surface (palette);
    UD::IRollDownPanelSet* set = surface.CreatePanelSet ();
    DG::TabPage first (set->AppendPanel ()->GetTabControl (), 1, ButtonsPage);
    DG::TabPage second (surface.CreateSeparatePanel ()->GetTabControl (), 1, StoriesPage);
    Recorder rec;
    rec.nameOf = [&] (const void* p) {
        return std::string (p == &palette ? "palette" : p == &first ? "first" : p == &second ? "second" : "?");
    };
    for (DG::Panel* panel : std::initializer_list<DG::Panel*>{&palette, &first, &second})
        panel->Attach (rec);
    DG::Button select (first, 1);
    select.Attach (rec);
    DG::Driver user (first);

    EXPECT_EQ (palette.GetGuid (), paletteGuid);
    EXPECT_EQ (palette.GetLeft (), 10);
    EXPECT_EQ (palette.GetTop (), 20);
    EXPECT_FALSE (palette.IsVisible ());
    // Before the first Show the palette is hidden, so the Driver refuses.
    EXPECT_FALSE (user.Click (1));
    EXPECT_NE (user.GetError ().find ("hidden"), std::string::npos) << user.GetError ();

    // The first Show raises PanelOpened for the palette and then for each page in creation order.
    // A zero PanelResized follows in the same order.
    palette.Show ();
    EXPECT_EQ (rec.Take (), (Lines{"opened palette", "opened first", "opened second", "resized palette 0 0",
                                   "resized first 0 0", "resized second 0 0"}))
        << "the first showing opens the palette, then lays it out";
    // The palette is shown but not yet processing events, so the user still cannot act.
    EXPECT_FALSE (user.Click (1));
    EXPECT_NE (user.GetError ().find ("takes no events"), std::string::npos) << user.GetError ();

    palette.BeginEventProcessing ();
    EXPECT_TRUE (palette.IsProcessingEvents ());
    EXPECT_TRUE (user.Click (1));
    // Hiding makes the Driver refuse again. Showing a second time raises no new open or resize
    // events, so only the two clicks are recorded.
    palette.Hide ();
    EXPECT_FALSE (palette.IsVisible ());
    EXPECT_FALSE (user.Click (1));
    palette.Show ();
    EXPECT_TRUE (user.Click (1));
    EXPECT_EQ (rec.Take (), (Lines{"click 1", "click 1"})) << "showing again opens nothing";

    palette.EnableHotKeys ();
    const Int16 key = palette.RegisterHotKey ('R', DG::Key::Command);
    // Hot keys belong to the palette, so this Driver is built on the palette rather than on a
    // page. The recorded id is the one RegisterHotKey returned.
    DG::Driver frame (palette);
    EXPECT_TRUE (frame.PressKey ('R', DG::Key::Command));
    EXPECT_EQ (rec.Take (), Lines{"key palette " + std::to_string (key)});
    // EndEventProcessing makes both drivers refuse, and nothing more is recorded.
    palette.EndEventProcessing ();
    EXPECT_FALSE (frame.PressKey ('R', DG::Key::Command));
    EXPECT_FALSE (user.Click (1));
    EXPECT_TRUE (rec.events.empty ());
}

TEST_F (PaletteTest, TheCloseBoxAsksTheAddOnWhichMayDeleteThePalette)
{
    auto palette =
        std::make_unique<DG::Palette> (DG::Rect{0, 0, 200, 100}, paletteGuid, DG::Dialog::NoGrow, DG::Dialog::CloseBox);
    Recorder rec;
    rec.nameOf = [&] (const void* p) { return std::string (p == palette.get () ? "palette" : "?"); };
    // The handler accepts only when the request comes from this palette, then destroys the palette
    // from inside the event. CloseBox must cope with the palette vanishing during the call.
    rec.onClose = [&] (const DG::PanelCloseRequestEvent& ev, bool* accepted) {
        *accepted = ev.GetSource () == palette.get ();
        palette.reset ();   // what the add-on's close handler does
    };
    palette->Attach (rec);
    palette->Show ();
    palette->BeginEventProcessing ();
    // Discards the open and resize lines from Show, so only the close line is checked.
    rec.Take ();
    DG::Driver user (*palette);
    EXPECT_TRUE (user.CloseBox ());
    EXPECT_EQ (palette, nullptr);
    EXPECT_EQ (rec.Take (), Lines{"close palette"});
    // The Driver notices that its palette was destroyed and refuses instead of touching it.
    EXPECT_FALSE (user.CloseBox ()) << "the palette is gone";

    // Built without flags, this palette has no close box, so the close-box action is refused.
    DG::Palette boxless (DG::Rect{0, 0, 200, 100}, paletteGuid);
    boxless.Show ();
    boxless.BeginEventProcessing ();
    DG::Driver other (boxless);
    EXPECT_FALSE (other.CloseBox ());
    EXPECT_NE (other.GetError ().find ("no close box"), std::string::npos) << other.GetError ();
}

TEST_F (PaletteTest, ResizingRaisesPanelResizedFromThePaletteThenFromEachPageThatChanged)
{
    // The client area is 380 by 417. With the surface placed at x 20, pages are 360 wide.
    DG::Palette palette (DG::Rect{10, 10, 380, 417}, paletteGuid, DG::Dialog::HVGrow);
    const DG::Point at{20, 0};
    UD::RollDownSurface surface (palette, &at);
    UD::IRollDownPanelSet* set = surface.CreatePanelSet ();
    UD::IPanel* fixedPanel = set->AppendPanel ();
    // The first panel keeps its page height, while the second grows with the dialog. The separate
    // panel's page follows only the width.
    fixedPanel->FixHeight ();
    UD::IPanel* growing = set->AppendPanel ();
    growing->SetOptions (UD::IPanel::TitleBar | UD::IPanel::GrowsWithDialog);
    DG::TabPage fixedPage (fixedPanel->GetTabControl (), 1, StoriesPage);
    DG::TabPage list (growing->GetTabControl (), 1, ScopePage);
    DG::TabPage buttons (surface.CreateSeparatePanel ()->GetTabControl (), 1, ButtonsPage);
    EXPECT_EQ (list.GetWidth (), 360) << "pages are as wide as the surface";
    EXPECT_EQ (list.GetHeight (), 70);

    Recorder rec;
    rec.nameOf = [&] (const void* p) {
        return std::string (p == &palette ? "palette" : p == &fixedPage ? "fixed" : p == &list ? "list" : "buttons");
    };
    for (DG::Panel* panel : std::initializer_list<DG::Panel*>{&palette, &fixedPage, &list, &buttons})
        panel->Attach (rec);
    palette.Show ();
    palette.BeginEventProcessing ();
    rec.Take ();

    DG::Driver frame (palette);
    // Resizing to 300 by 450 is a change of -80 and +33. Every page loses 80 of width, and only
    // the growing page takes the 33, going from 70 to 103. Events come from the palette first,
    // then from pages in panel order, with the separate page last.
    EXPECT_TRUE (frame.Resize (300, 450));
    EXPECT_EQ (rec.Take (), (Lines{"resized palette -80 33", "resized fixed -80 0", "resized list -80 33",
                                   "resized buttons -80 0"}));
    EXPECT_EQ (palette.GetClientWidth (), 300);
    EXPECT_EQ (palette.GetClientHeight (), 450);
    EXPECT_EQ (buttons.GetWidth (), 280);
    EXPECT_EQ (list.GetHeight (), 103) << "the growing panel's page takes the height change";
    EXPECT_EQ (fixedPage.GetHeight (), 60);

    // A size equal to the current one raises nothing.
    palette.SetClientSize (300, 450);
    EXPECT_TRUE (rec.events.empty ()) << "the same size: no event";
    // Shrinking by 150 would take list from 103 to -47, so it stops at 0 and reports -103. The
    // fixed and separate pages do not change height, so they raise nothing.
    palette.SetClientSize (300, 300);   // from code, like the user
    EXPECT_EQ (rec.Take (), (Lines{"resized palette 0 -150", "resized list 0 -103"}))
        << "a page never gets a negative height";
    EXPECT_EQ (list.GetHeight (), 0);

    // Setting a page's height from code reports the change for that page alone.
    list.SetHeight (480);
    EXPECT_EQ (rec.Take (), Lines{"resized list 0 480"});
    DG::Driver onList (list), onFixed (fixedPage);
    // The list page is 280 wide after the first resize. Keeping that width and going from 480 to
    // 200 is allowed and reports -280.
    EXPECT_TRUE (onList.Resize (280, 200));
    EXPECT_EQ (rec.Take (), Lines{"resized list 0 -280"});

    struct Refusal {
        DG::Driver* driver;
        Int32 width, height;
        const char* why;
    };
    // A page with a fixed height takes no resize, a page's width must stay the palette's, and
    // negative sizes are refused.
    const Refusal refusals[] = {
        {&onFixed, 280, 80, "fixed height"},
        {&onList, 250, 200, "follows its palette"},
        {&frame, 300, -1, "not negative"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_FALSE (r.driver->Resize (r.width, r.height)) << r.why;
        EXPECT_NE (r.driver->GetError ().find (r.why), std::string::npos) << r.driver->GetError ();
    }
    // HGrow lets only the width change. A height change is refused, while widening by 20 passes
    // the change to the palette and to every page.
    palette.SetGrowType (DG::Dialog::HGrow);
    EXPECT_FALSE (frame.Resize (300, 400)) << "no vertical growing";
    EXPECT_TRUE (frame.Resize (320, 300));
    EXPECT_EQ (rec.Take (),
               (Lines{"resized palette 20 0", "resized fixed 20 0", "resized list 20 0", "resized buttons 20 0"}));
}

TEST_F (PaletteTest, ATabPageSitsOnItsControlsDialogFromStartToEnd)
{
    auto palette = std::make_unique<DG::Palette> (DG::Rect{0, 0, 380, 417}, paletteGuid);
    auto control = std::make_unique<DG::TabControl> (*palette, 250);
    auto page = std::make_unique<DG::TabPage> (*control, 1, ButtonsPage);
    EXPECT_TRUE (page->IsValid ());
    // A page's width is its control's, 250 here, and its height comes from layout 912.
    EXPECT_EQ (page->GetWidth (), 250);
    EXPECT_EQ (page->GetHeight (), 30);
    EXPECT_EQ (page->GetTabIndex (), 1);
    EXPECT_EQ (page->GetParentDialog (), palette.get ());
    EXPECT_EQ (control->GetDialog (), palette.get ());
    EXPECT_EQ (control->GetTabPage (1), page.get ());
    EXPECT_EQ (control->GetTabPage (2), nullptr);

    // A tab that already holds a page refuses a second one, so the first page keeps tab 1. A
    // missing layout gives an invalid page that takes no tab.
    DG::TabPage taken (*control, 1, StoriesPage);
    EXPECT_FALSE (taken.IsValid ()) << "a tab holds one page";
    EXPECT_EQ (control->GetTabPage (1), page.get ());
    DG::TabPage missing (*control, 2, 4242);
    EXPECT_FALSE (missing.IsValid ());
    EXPECT_EQ (control->GetTabPage (2), nullptr);

    // Destroying the control leaves the page with its palette as parent. Destroying the palette
    // clears the parent to null, after which SetHeight still works on the page alone.
    control.reset ();
    EXPECT_EQ (page->GetParentDialog (), palette.get ()) << "the page outlives its control";
    palette.reset ();
    EXPECT_EQ (page->GetParentDialog (), nullptr);
    page->SetHeight (40);   // harmless without its palette
    EXPECT_EQ (page->GetHeight (), 40);

    DG::Palette another (DG::Rect{0, 0, 380, 417}, paletteGuid);
    DG::TabControl again (another, 380);
    {
        // A page removes itself from its tab when destroyed, so the control no longer returns it.
        DG::TabPage shortLived (again, 1, ButtonsPage);
        EXPECT_EQ (again.GetTabPage (1), &shortLived);
    }
    EXPECT_EQ (again.GetTabPage (1), nullptr) << "a deleted page leaves its tab";
}

TEST_F (PaletteTest, PanelSetsAndPanelsAreListedInCreationOrderWithTheirTitlesAndSettings)
{
    DG::Palette palette (DG::Rect{10, 10, 380, 417}, paletteGuid);
    UD::RollDownSurface surface (palette);
    // No separate panel exists until CreateSeparatePanel is called.
    EXPECT_EQ (surface.GetSeparatePanel (), nullptr);
    UD::IRollDownPanelSet* one = surface.CreatePanelSet ();
    UD::IRollDownPanelSet* two = surface.CreatePanelSet ();
    UD::IPanel* a = one->AppendPanel ();
    UD::IPanel* b = two->AppendPanel ();
    UD::IPanel* c = one->AppendPanel ();
    UD::IPanel* s = surface.CreateSeparatePanel ();
    UD::IPanel* d = two->AppendPanel (UD::IPanel::StartsRolledUp);
    // A second call returns the existing separate panel instead of making another.
    EXPECT_EQ (surface.CreateSeparatePanel (), s) << "one separate panel";

    EXPECT_EQ (surface.GetPanelSets (), (std::vector<UD::IRollDownPanelSet*>{one, two}));
    EXPECT_EQ (one->GetPanelCount (), 2);
    EXPECT_EQ (one->GetPanel (0), a);
    EXPECT_EQ (one->GetPanel (1), c);
    EXPECT_EQ (one->GetPanel (2), nullptr);
    // Indexes out of range, negative ones included, give null.
    EXPECT_EQ (one->GetPanel (-1), nullptr);
    EXPECT_EQ (one->GetPanel (1)->GetPosition (), 1);
    EXPECT_EQ (one->GetPanel (1)->GetPanelSet (), one);
    EXPECT_EQ (surface.GetSeparatePanel (), s);
    EXPECT_EQ (surface.GetSeparatePanel ()->GetPanelSet (), nullptr);
    // The separate panel belongs to no set and has position -1.
    EXPECT_EQ (surface.GetSeparatePanel ()->GetPosition (), -1);
    // GetRollPanels lists every panel in creation order across sets, with the separate panel where
    // it was created: a, b, c, s, d.
    const std::vector<UD::IRollPanel*> all = surface.GetRollPanels ();
    ASSERT_EQ (all.size (), 5u);
    const std::vector<UD::IPanel*> order (all.begin (), all.end ());
    EXPECT_EQ (order, (std::vector<UD::IPanel*>{a, b, c, s, d}));

    a->SetTitle ("Stories: all");
    // Options are stored and returned as given, here the raw values 1 and 3.
    a->SetOptions (1);
    a->FixHeight ();
    a->SetTitleBarHeight (20);
    b->SetOptions (3);
    b->SetTitleBarHeight (20);
    EXPECT_EQ (a->GetTitle ().ToStd (), "Stories: all");
    EXPECT_EQ (a->GetOptions (), 1);
    EXPECT_EQ (a->GetTitleBarHeight (), 20);
    EXPECT_TRUE (a->IsHeightFixed ());
    EXPECT_EQ (b->GetOptions (), 3);
    EXPECT_FALSE (b->IsHeightFixed ());
    // Panels start rolled down unless appended with StartsRolledUp.
    EXPECT_TRUE (a->IsRolledDown ());
    EXPECT_FALSE (d->IsRolledDown ());
    EXPECT_NE (&a->GetTabControl (), &c->GetTabControl ()) << "each panel has its own tab control";
    EXPECT_EQ (a->GetTabControl ().GetDialog (), &palette);
    // With no offset given, each panel's tab control is as wide as the palette, 380.
    EXPECT_EQ (a->GetTabControl ().GetWidth (), 380);
}

TEST_F (PaletteTest, TheSurfacesButtonsRollEveryPanelAndARolledUpPageTakesNoUserAction)
{
    // A plain Dialog on layout 913 hosts the surface, and its items 1 and 2 are passed as the two
    // roll buttons in that order. The Driver acts on it without Show or BeginEventProcessing.
    DG::Dialog host (SurfaceHost);
    DG::Button up (host, 1), down (host, 2);
    UD::RollDownSurface surface (host, nullptr, &up, &down);
    UD::IRollDownPanelSet* set = surface.CreatePanelSet ();
    UD::IPanel* first = set->AppendPanel ();
    UD::IPanel* second = set->AppendPanel ();
    DG::TabPage page (first->GetTabControl (), 1, ButtonsPage);
    DG::Driver onHost (host), onPage (page);

    // Clicking item 1 rolls every panel up, and a page on a rolled-up panel refuses user actions.
    // Clicking item 2 rolls them down again.
    EXPECT_TRUE (onHost.Click (1));
    EXPECT_FALSE (first->IsRolledDown ());
    EXPECT_FALSE (second->IsRolledDown ());
    EXPECT_FALSE (onPage.Click (1));
    EXPECT_NE (onPage.GetError ().find ("rolled up"), std::string::npos) << onPage.GetError ();
    EXPECT_TRUE (onHost.Click (2));
    EXPECT_TRUE (first->IsRolledDown ());
    EXPECT_TRUE (onPage.Click (1));
}

TEST_F (PaletteTest, TheFunctionTableSetsATextOfTheNewestPanelOfADialogResource)
{
    DG::Palette palette (DG::Rect{0, 0, 300, 200}, paletteGuid);
    DG::TabControl control (palette, 300);
    // Two pages load the same layout, 912. The function table addresses items by resource id and
    // item number, not by page.
    DG::TabPage older (control, 1, ButtonsPage);
    auto newer = std::make_unique<DG::TabPage> (control, 2, ButtonsPage);
    DG::RightText olderTotal (older, 3), newerTotal (*newer, 3);
    Recorder rec;
    older.Attach (rec);
    newer->Attach (rec);

    // Both calls reach only the newer page, raise no events and return NoError.
    EXPECT_EQ (dgFt.SetItemText (ButtonsPage, 3, ""), NoError);
    EXPECT_EQ (newerTotal.GetText ().ToStd (), "");
    EXPECT_EQ (dgFt.SetItemTextAndRedraw (ButtonsPage, 3, "Polygons: 1,234"), NoError);
    EXPECT_EQ (newerTotal.GetText ().ToStd (), "Polygons: 1,234");
    EXPECT_EQ (olderTotal.GetText ().ToStd (), "Total");
    EXPECT_TRUE (rec.events.empty ());

    // An unknown or zero resource id gives ErrNoDialog, and an item number beyond the layout gives
    // ErrNoItem.
    EXPECT_EQ (dgFt.SetItemText (4242, 3, "x"), DG::ErrNoDialog);
    EXPECT_EQ (dgFt.SetItemText (0, 3, "x"), DG::ErrNoDialog);
    EXPECT_EQ (dgFt.SetItemText (ButtonsPage, 9, "x"), DG::ErrNoItem);
    // With the newer page destroyed, the older one is the newest left. A null text clears its item
    // to empty.
    newer.reset ();
    EXPECT_EQ (dgFt.SetItemTextAndRedraw (ButtonsPage, 3, nullptr), NoError);
    EXPECT_EQ (olderTotal.GetText ().ToStd (), "") << "with the newer page gone the older one answers";
}

TEST_F (PaletteTest, DisablingThePalettesItemsLeavesEachItemsOwnStateForLater)
{
    OnePage p (StoriesPage);
    DG::IntEdit from (p.page, 3), to (p.page, 5);
    // from gets its own disabled state before the palette-wide disable.
    from.Disable ();   // as a page does while "all stories" is chosen
    // Disabling the palette's items refuses every action and renders each item dimmed.
    p.palette.DisableItems ();
    EXPECT_FALSE (p.driver.SelectRadio (2));
    EXPECT_NE (p.driver.GetError ().find ("disabled"), std::string::npos) << p.driver.GetError ();
    EXPECT_EQ (DG::RenderPanel (p.page), "== Stories page ==\n( ) All stories (dimmed)\n"
                                         "( ) From (dimmed)  [0] (dimmed)  to (dimmed)  [0] (dimmed)\n");
    // Enabling restores each item's own state rather than enabling everything: from stays
    // disabled, while the radio and to accept actions again.
    p.palette.EnableItems ();
    EXPECT_TRUE (p.driver.SelectRadio (2));
    EXPECT_FALSE (from.IsEnabled ()) << "its own state survives";
    EXPECT_TRUE (to.IsEnabled ());
    EXPECT_FALSE (p.driver.TypeValue (3, 2));
    EXPECT_TRUE (p.driver.TypeValue (5, 2));

    // DisableItems on a single page works the same way for that page's items.
    p.page.DisableItems ();   // a page alone
    EXPECT_FALSE (p.driver.TypeValue (5, 3));
    p.page.EnableItems ();
    EXPECT_TRUE (p.driver.TypeValue (5, 3));
}

TEST_F (PaletteTest, TheCreationSwitchFailsTheNthCreationOnceInTheWayOfItsKind)
{
    DG::Palette palette (DG::Rect{0, 0, 300, 200}, paletteGuid);
    {
        // FailCreation arms one failure, by default for the next creation of that kind. A surface
        // fails by throwing CreationFailure, and the next creation succeeds because the switch is
        // spent.
        DG::FailCreation (DG::Creation::Surface);
        EXPECT_THROW (UD::RollDownSurface{palette}, DG::CreationFailure);
        EXPECT_NO_THROW (UD::RollDownSurface{palette}) << "a switch fires once";
    }
    UD::RollDownSurface surface (palette);

    // A failed panel set comes back as null instead of throwing.
    DG::FailCreation (DG::Creation::PanelSet);
    EXPECT_EQ (surface.CreatePanelSet (), nullptr);
    UD::IRollDownPanelSet* set = surface.CreatePanelSet ();
    ASSERT_NE (set, nullptr);

    // With a count of 2 the second panel creation fails and returns null. The failed panel takes
    // no position, so the set holds two.
    DG::FailCreation (DG::Creation::Panel, 2);
    EXPECT_NE (set->AppendPanel (), nullptr);
    EXPECT_EQ (set->AppendPanel (), nullptr);
    EXPECT_NE (set->AppendPanel (), nullptr);
    EXPECT_EQ (set->GetPanelCount (), 2) << "a failed panel takes no position";

    // A failed separate panel is not kept, so GetSeparatePanel stays null and the next call
    // creates one.
    DG::FailCreation (DG::Creation::SeparatePanel);
    EXPECT_EQ (surface.CreateSeparatePanel (), nullptr);
    EXPECT_EQ (surface.GetSeparatePanel (), nullptr);
    EXPECT_NE (surface.CreateSeparatePanel (), nullptr);

    // Pages 1 and 2 come, page 3 fails, and a later page is made again.
    DG::FailCreation (DG::Creation::TabPage, 3);
    std::vector<std::unique_ptr<DG::TabPage>> pages;
    std::vector<bool> made;
    // The panel switch is already spent, so each AppendPanel succeeds. Only the tab page can fail,
    // and it does so by throwing, which leaves its tab empty.
    for (Int16 n = 1; n <= 4; ++n) {
        UD::IPanel* panel = set->AppendPanel ();
        try {
            pages.push_back (std::make_unique<DG::TabPage> (panel->GetTabControl (), 1, ButtonsPage));
            made.push_back (true);
        } catch (const DG::CreationFailure&) {
            made.push_back (false);
            EXPECT_EQ (panel->GetTabControl ().GetTabPage (1), nullptr);
        }
    }
    EXPECT_EQ (made, (std::vector<bool>{true, true, false, true}));

    // A failed palette is constructed but invalid, and Show leaves it hidden.
    DG::FailCreation (DG::Creation::Palette);
    DG::Palette failed (DG::Rect{0, 0, 300, 200}, paletteGuid);
    EXPECT_FALSE (failed.IsValid ());
    failed.Show ();
    EXPECT_FALSE (failed.IsVisible ());

    // ClearCreationFailures drops an armed switch before it fires.
    DG::FailCreation (DG::Creation::PanelSet);
    DG::ClearCreationFailures ();
    EXPECT_NE (surface.CreatePanelSet (), nullptr);
}

TEST_F (PaletteTest, APaletteRendersWithItsRollPanelsAndTheirPages)
{
    DG::Palette palette (DG::Rect{10, 10, 380, 417}, paletteGuid, DG::Dialog::HVGrow, DG::Dialog::CloseBox);
    palette.SetTitle ("Polygon census");
    EXPECT_EQ (palette.GetTitle ().ToStd (), "Polygon census");
    UD::RollDownSurface surface (palette);
    UD::IRollDownPanelSet* set = surface.CreatePanelSet ();
    UD::IPanel* storiesPanel = set->AppendPanel ();
    UD::IPanel* scopePanel = set->AppendPanel ();
    UD::IPanel* hiddenPanel = set->AppendPanel (UD::IPanel::StartsRolledUp);
    storiesPanel->SetTitle ("Stories: 1 to 12");
    scopePanel->SetTitle ("Scope");
    hiddenPanel->SetTitle ("List");
    DG::TabPage stories (storiesPanel->GetTabControl (), 1, StoriesPage);
    DG::TabPage scope (scopePanel->GetTabControl (), 1, ScopePage);
    DG::TabPage list (hiddenPanel->GetTabControl (), 1, ButtonsPage);
    DG::TabPage buttons (surface.CreateSeparatePanel ()->GetTabControl (), 1, ButtonsPage);

    // Temporary item objects are enough to set state, which stays with the page after they are
    // gone.
    DG::RadioButton (stories, 2).Select ();
    DG::IntEdit (stories, 3).SetValue (1);
    DG::IntEdit (stories, 5).SetValue (12);
    // Selection (1) and Fast (4) are in different groups, so both stay selected.
    DG::RadioButton (scope, 1).Select ();
    DG::RadioButton (scope, 4).Select ();
    DG::PopUp level (scope, 3);
    for (const char* name : {"Low", "Detailed"}) {
        level.AppendItem ();
        level.SetItemText (level.GetItemCount (), name);
    }
    level.SelectItem (2);
    DG::Button (buttons, 1).Disable ();
    DG::RightText (buttons, 3).SetText ("Polygons: 5,120");

    // The palette title comes first, then each roll panel's title line and page in order. The
    // rolled-up panel shows its title with a marker but not its page, and the separate panel gets
    // an untitled "--" line.
    EXPECT_EQ (DG::RenderPanel (palette), "== Polygon census ==\n"
                                          "-- Stories: 1 to 12 --\n"
                                          "( ) All stories\n"
                                          "(o) From  [1]  to  [12]\n"
                                          "-- Scope --\n"
                                          "(o) Selection  ( ) Whole model\n"
                                          "<Detailed>\n"
                                          "(o) Fast  ( ) Exact\n"
                                          "-- List (rolled up) --\n"
                                          "--\n"
                                          "[Select] (dimmed)  [Refresh]  Polygons: 5,120\n");
}

TEST_F (PaletteTest, HelpLocationsAreKeptPerDeveloperAndLocalIdentifier)
{
    // Entries are keyed by the pair of developer id and local id.
    const UInt32 developer = 0x56722F64, local = 0xA148817C;
    EXPECT_TRUE (DG::RegisterAdditionalHelpLocation (developer, local, IO::Location ("/help/one")));
    EXPECT_TRUE (DG::RegisterAdditionalHelpLocation (developer, 7, IO::Location ("/help/other")));
    // Registering the same pair again replaces its location, so the list holds two entries with
    // that pair still first.
    EXPECT_TRUE (DG::RegisterAdditionalHelpLocation (developer, local, IO::Location ("/help/two")));
    std::vector<DG::HelpLocation> all = DG::GetAdditionalHelpLocations ();
    ASSERT_EQ (all.size (), 2u);
    EXPECT_EQ (all[0].localId, local);
    EXPECT_EQ (all[0].location.ToPath ().ToStd (), "/help/two") << "registering again replaces";

    // Unregistering returns true only when an entry existed.
    EXPECT_TRUE (DG::UnregisterAdditionalHelpLocation (developer, local));
    EXPECT_FALSE (DG::UnregisterAdditionalHelpLocation (developer, local));
    all = DG::GetAdditionalHelpLocations ();
    ASSERT_EQ (all.size (), 1u);
    EXPECT_EQ (all[0].localId, 7u);
    // The registry outlives the test, so the remaining entry is removed here.
    DG::UnregisterAdditionalHelpLocation (developer, 7);
}

}   // namespace
