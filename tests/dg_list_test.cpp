// List boxes of the headless dialog framework: rows and tab fields counted from 1, cells, values,
// gray state and icons per row, selection in single and multi lists, events only from user actions
// (clicks with offset and modifier keys, double clicks, selections, context menus), the driver's
// refusals, the text rendering, batched item moves and list answers of the recording agent.
#include "TestHost.h"

#include "dg/Button.h"
#include "dg/ListBox.h"
#include "dg/ListDriver.h"
#include "dg/ListRenderer.h"
#include "dg/ModalDialog.h"
#include "dg/RecordingAgent.h"
#include "dg/StaticText.h"
#include "dg/TextRenderer.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The resource module that SetUp opens: dialog 910 with five items, and icons 70 and 71 whose
// glyphs the renderer tests expect to see in cells.
const char* const listResources = R"json({
  "strings": {},
  "dialogs": {
    "910": {
      "title": "Lists", "width": 400, "height": 300,
      "items": [
        {"kind": "button", "rect": [300, 260, 80, 24], "text": "OK"},
        {"kind": "singlelist", "rect": [10, 10, 200, 120]},
        {"kind": "multilist", "rect": [220, 10, 170, 120]},
        {"kind": "lefttext", "rect": [10, 140, 100, 18], "text": "Name"},
        {"kind": "righttext", "rect": [120, 140, 80, 18], "text": "Count"}
      ]
    }
  },
  "icons": { "70": {"glyph": "+", "name": "collapsed"}, "71": {"glyph": "~", "name": "part"} }
})json";

// Item numbers follow the order of the "items" array in dialog 910, counted from 1, so the OK
// button is 1 and the two texts are 4 and 5.
enum : Int16 { OkItem = 1, SingleItem = 2, MultiItem = 3, NameText = 4, CountText = 5 };

// Every list event as a line: "click 2 @30 cmd", "double 1 @0", "selection", "menu 3".
class ListLog : public DG::ListBoxObserver {
public:
    // Logs the event first and then runs onSelection, so a test can act from inside the event, as
    // the user-selection test does when it deselects while a click is being reported.
    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev) override
    {
        Add ("selection", ev.GetSource ());
        if (onSelection)
            onSelection ();
    }
    // The log line holds the row, the offset and the keys built by Mouse, for example "click 2
    // @30".
    void ListBoxClicked (const DG::ListBoxClickEvent& ev) override { Add ("click " + Mouse (ev), ev.GetSource ()); }
    void ListBoxDoubleClicked (const DG::ListBoxDoubleClickEvent& ev) override
    {
        Add ("double " + Mouse (ev), ev.GetSource ());
    }
    void ListBoxContextMenuRequested (const DG::ListBoxContextMenuEvent& ev) override
    {
        Add ("menu " + std::to_string (ev.GetListItem ()), ev.GetSource ());
    }

    // lines and sources grow together in Add, so sources[i] is the list that sent lines[i]; the
    // click test checks that every source is the list it clicked.
    std::vector<std::string> lines;
    std::vector<DG::ListBox*> sources;
    // Empty unless a test sets it; it runs only for selection events.
    std::function<void ()> onSelection;

private:
    // Appends " cmd" before " opt" in that fixed order, so a click with both keys reads "click 3
    // @183 cmd opt" whatever order the keys were combined in.
    static std::string Mouse (const DG::ListBoxMouseEvent& ev)
    {
        return std::to_string (ev.GetListItem ()) + " @" + std::to_string (ev.GetMouseOffset ()) +
               (ev.GetCommandKeyState () ? " cmd" : "") + (ev.GetOptionKeyState () ? " opt" : "");
    }
    void Add (const std::string& line, DG::ListBox* source)
    {
        lines.push_back (line);
        sources.push_back (source);
    }
};

class ListTest : public ::testing::Test {
protected:
    // Opens the scratch module with the JSON before any test builds dialog 910 from it, and clears
    // the user agent so that no agent still set answers this test's dialogs.
    void SetUp () override
    {
        resources.Open ("dg_list_test.rsrc", listResources);
        DG::SetUserAgent (nullptr);
    }
    // Clears the agent before closing the module.
    void TearDown () override
    {
        DG::SetUserAgent (nullptr);
        resources.Close ();
    }

    // `count` rows whose tab 1 text and value are their number.
    static void Fill (DG::ListBox& list, Int16 count)
    {
        // AppendItem adds the row that the next two calls address, so Fill (list, 3) leaves rows
        // 1..3 with tab 1 texts "1", "2", "3" and values 1, 2, 3.
        for (Int16 row = 1; row <= count; ++row) {
            list.AppendItem ();
            list.SetTabItemText (row, 1, std::to_string (row));
            list.SetItemValue (row, row);
        }
    }
    static std::vector<std::string> Texts (const DG::ListBox& list)
    {
        std::vector<std::string> out;
        // The count is read again on each pass, and row 1 is the first row.
        for (Int16 row = 1; row <= list.GetItemCount (); ++row)
            out.push_back (list.GetTabItemText (row, 1).ToStd ());
        return out;
    }
    static std::vector<Int16> Selected (const DG::ListBox& list)
    {
        std::vector<Int16> out;
        // Asks every row through IsItemSelected rather than asking the list for its selection, so
        // the same helper serves single and multi lists.
        for (Int16 row = 1; row <= list.GetItemCount (); ++row)
            if (list.IsItemSelected (row))
                out.push_back (row);
        return out;
    }

    // Open from SetUp to TearDown, so every dialog a test builds can load resource 910.
    TestSupport::ScratchModule resources;
};

using Lines = std::vector<std::string>;

TEST_F (ListTest, RowsCountFromOneAndKeepTheirCellsWhenOthersComeAndGo)
{
    DG::ModalDialog dialog (910);
    DG::SingleSelListBox list (dialog.GetReference (), SingleItem);
    EXPECT_EQ (list.GetItemCount (), 0);
    // The resource rect is 200 wide, and the expected item width is 200 - 16 = 184.
    EXPECT_EQ (list.GetItemWidth (), 200 - 16) << "the item width leaves out the scroll bar";
    EXPECT_EQ (list.GetTabFieldCount (), 1);
    EXPECT_EQ (list.GetTabFieldBeginPosition (1), 0);
    EXPECT_EQ (list.GetTabFieldEndPosition (1), 184) << "a new list has one tab field across its width";

    Fill (list, 3);
    // Trace: Fill gives "1","2","3"; InsertItem (2) puts an empty row at 2 and moves "2","3" to
    // rows 3 and 4; InsertItem (5) on four rows appends an empty fifth; 7 and 0 are expected to
    // add nothing, leaving five rows.
    list.InsertItem (2);
    list.SetTabItemText (2, 1, "new");
    list.InsertItem (5);   // count + 1 appends
    list.InsertItem (7);   // beyond: nothing
    list.InsertItem (0);
    EXPECT_EQ (Texts (list), (Lines{"1", "new", "2", "3", ""}));
    // The new row 2 starts with value 0.
    EXPECT_EQ (list.GetItemValue (3), 2) << "values move with their rows";
    EXPECT_EQ (list.GetItemValue (2), 0);

    // Out of range: nothing happens, neutral answers.
    list.SetTabItemText (0, 1, "x");
    // Row 6 is one past the last of five rows; unlike InsertItem, the setters do not treat count +
    // 1 as an append.
    list.SetTabItemText (6, 1, "x");
    // A new list has only tab field 1, so tab 2 is out of range.
    list.SetTabItemText (1, 2, "x");
    list.SetItemValue (9, 9);
    list.GrayItem (-1);
    EXPECT_EQ (list.GetTabItemText (1, 0).ToStd (), "");
    EXPECT_EQ (list.GetTabItemText (9, 1).ToStd (), "");
    EXPECT_EQ (list.GetItemValue (0), 0);
    EXPECT_EQ (Texts (list), (Lines{"1", "new", "2", "3", ""}));

    // With five rows, SetScrollPosition (5) puts the last row on top; after the deletion only four
    // rows are left, so the top row is expected at 4, and 99 is held to 4 the same way.
    list.SetScrollPosition (5);
    list.DeleteItem (2);
    // Row 9 does not exist, so this deletes nothing.
    list.DeleteItem (9);
    EXPECT_EQ (Texts (list), (Lines{"1", "2", "3", ""}));
    EXPECT_EQ (list.GetScrollPosition (), 4) << "the top row stays within the rows";
    list.SetScrollPosition (99);
    EXPECT_EQ (list.GetScrollPosition (), 4);
    list.DeleteItem (0);
    EXPECT_EQ (list.GetItemCount (), 0) << "row 0 deletes them all";
    // An empty list reports scroll position 1, not 0.
    EXPECT_EQ (list.GetScrollPosition (), 1);

    // A list object on an item that is no list, or on a destroyed panel, does nothing.
    DG::SingleSelListBox notAList (dialog.GetReference (), NameText);
    notAList.AppendItem ();
    EXPECT_EQ (notAList.GetItemCount (), 0);
    EXPECT_EQ (notAList.GetItemWidth (), 0);
    // The dialog is destroyed while orphan still refers to its item, so later calls on orphan must
    // find no panel and answer 0.
    auto gone = std::make_unique<DG::ModalDialog> (910);
    DG::MultiSelListBox orphan (gone->GetReference (), MultiItem);
    gone.reset ();
    orphan.AppendItem ();
    EXPECT_EQ (orphan.GetItemCount (), 0);
}

TEST_F (ListTest, TabFieldsGrayStateAndIconsBelongToEachRow)
{
    DG::ModalDialog dialog (910);
    DG::MultiSelListBox list (dialog.GetReference (), MultiItem);
    Fill (list, 2);
    // Going from one tab field to three keeps the tab 1 cells, as the check below shows.
    list.SetTabFieldCount (3);
    // Sets begin, end, justification and truncation in one call; for tab 3 the next two lines set
    // the same values one at a time.
    list.SetTabFieldProperties (2, 20, 90, DG::ListBox::Right, DG::ListBox::EndTruncate);
    list.SetTabFieldBeginEndPosition (3, 91, 150);
    list.SetTabFieldTruncation (3, DG::ListBox::MiddleTruncate);
    EXPECT_EQ (list.GetTabFieldJustification (2), DG::ListBox::Right);
    // These checks pin the integer values of the enumerators as well as their names.
    EXPECT_EQ (list.GetTabFieldJustification (2), 512);
    EXPECT_EQ (list.GetTabFieldTruncation (2), 4096);
    EXPECT_EQ (list.GetTabFieldTruncation (3), 8192);
    EXPECT_EQ (list.GetTabFieldBeginPosition (3), 91);
    EXPECT_EQ (list.GetTabFieldEndPosition (3), 150);
    EXPECT_EQ (list.GetTabItemText (1, 1).ToStd (), "1") << "more tab fields keep the cells there were";

    const DG::Icon collapsed (70);
    EXPECT_EQ (collapsed.GetResourceId (), 70);
    EXPECT_EQ (collapsed.GetGlyph (), "+");
    // Resource id -1 stands for "no icon": an id the module lacks, a default Icon and a cell
    // without an icon all answer it.
    EXPECT_EQ (DG::Icon (4711).GetResourceId (), -1) << "an icon the module lacks is no icon";
    EXPECT_EQ (DG::Icon ().GetResourceId (), -1);
    list.SetTabItemIcon (1, 1, collapsed);
    list.SetTabItemIcon (2, 2, DG::Icon (71));
    EXPECT_EQ (list.GetTabItemIcon (1, 1).GetResourceId (), 70);
    EXPECT_EQ (list.GetTabItemIcon (1, 2).GetResourceId (), -1);
    EXPECT_EQ (list.GetTabItemIcon (2, 1).GetResourceId (), -1);
    EXPECT_EQ (list.GetTabItemIcon (2, 2).GetResourceId (), 71);
    // Row 3 does not exist in this two-row list, and it still answers -1.
    EXPECT_EQ (list.GetTabItemIcon (3, 1).GetResourceId (), -1);

    list.GrayItem (2);
    // A second object on the same item reads the gray state the first object set, and its
    // NormalItem shows through the first object.
    DG::MultiSelListBox again (dialog.GetReference (), MultiItem);
    EXPECT_FALSE (again.IsItemGrayed (1));
    EXPECT_TRUE (again.IsItemGrayed (2)) << "two objects on one list agree";
    again.NormalItem (2);
    EXPECT_FALSE (list.IsItemGrayed (2));

    // Inserting at row 1 moves both rows down, so the icon set on row 1 tab 1 is now at row 2, and
    // old row 2 is row 3.
    list.InsertItem (1);
    EXPECT_EQ (list.GetTabItemIcon (2, 1).GetResourceId (), 70) << "icons move with their rows";
    // Cutting to one tab field drops the tab 2 cells: icon 71, set on old row 2 and now on row 3,
    // is gone, while that row's tab 1 text "2" stays.
    list.SetTabFieldCount (1);
    EXPECT_EQ (list.GetTabItemIcon (3, 2).GetResourceId (), -1) << "dropped tab fields drop their cells";
    EXPECT_EQ (list.GetTabItemText (3, 1).ToStd (), "2");
}

TEST_F (ListTest, SelectionByCodeFollowsTheKindOfListAndRaisesNothing)
{
    DG::ModalDialog dialog (910);
    DG::SingleSelListBox single (dialog.GetReference (), SingleItem);
    DG::MultiSelListBox multi (dialog.GetReference (), MultiItem);
    ListLog log;
    single.Attach (log);
    multi.Attach (log);
    // Fill runs after Attach, so appends and setters are checked to raise nothing too; the log
    // must still be empty at the end.
    Fill (single, 4);
    Fill (multi, 4);

    single.SelectItem (2);
    single.SelectItem (3);
    EXPECT_EQ (Selected (single), std::vector<Int16>{3}) << "one row at most";
    EXPECT_EQ (single.GetSelectedItem (), 3);
    multi.SelectItem (4);
    multi.SelectItem (2);
    // Row 7 is beyond the four rows and is ignored. GetSelectedItems answers in row order whatever
    // order the rows were selected in, and GetSelectedItem answers the lowest row.
    multi.SelectItem (7);
    EXPECT_EQ (multi.GetSelectedItems (), (GS::Array<Int16>{2, 4}));
    EXPECT_EQ (multi.GetSelectedItem (), 2);
    EXPECT_EQ (multi.GetSelectedCount (), 2);
    // Row 2 leaves the selection with its row, and old row 4 is now row 3, still selected.
    multi.DeleteItem (2);
    EXPECT_EQ (multi.GetSelectedItems (), GS::Array<Int16>{3}) << "the selection follows its rows";
    multi.DeselectItem (3);
    // Row 0 clears the whole selection, just as DeleteItem (0) removes every row.
    single.DeselectItem (0);
    EXPECT_EQ (multi.GetSelectedItem (), 0);
    EXPECT_EQ (single.GetSelectedItem (), 0);

    single.SetTabItemText (1, 1, "changed");
    single.SetItemValue (1, 9);
    single.GrayItem (1);
    single.SetScrollPosition (2);
    single.DeleteItem (0);
    // The message is streamed only when the expectation fails, and then the log has at least one
    // line, so front has something to read.
    EXPECT_TRUE (log.lines.empty ()) << log.lines.front ();
}

TEST_F (ListTest, ClicksSelectThenReportRowOffsetAndKeys)
{
    // One case per driver action: the list, the rows selected beforehand, the row clicked, the
    // pixel offset in the row, the modifier keys, whether to double click, the selection
    // afterwards and the log lines in order.
    struct Case {
        Int16 item;
        std::vector<Int16> before;
        Int16 row;
        Int32 offset;
        DG::Key::Modifiers keys;
        bool twice;
        std::vector<Int16> after;
        Lines events;
    };
    const DG::Key::Modifiers cmd = DG::Key::Command, opt = DG::Key::Option;
    // The table pins these rules. On the single list, a click selects the row and reports click
    // then selection, and a click on the row already selected reports only the click. On the multi
    // list, a plain click leaves the clicked row as the only one selected, and cmd toggles the row
    // in or out. A double click reports the click, a selection if one happened, then "double".
    // Offset 183 is the last pixel inside the 184 item width.
    const Case cases[] = {
        {SingleItem, {}, 2, 30, 0, false, {2}, {"click 2 @30", "selection"}},
        {SingleItem, {2}, 2, 0, 0, false, {2}, {"click 2 @0"}},   // already selected: no change
        {SingleItem, {1}, 3, 183, cmd | opt, false, {3}, {"click 3 @183 cmd opt", "selection"}},
        {MultiItem, {1, 3}, 2, 5, 0, false, {2}, {"click 2 @5", "selection"}},
        {MultiItem, {1, 3}, 2, 5, cmd, false, {1, 2, 3}, {"click 2 @5 cmd", "selection"}},
        {MultiItem, {1, 3}, 3, 5, cmd, false, {1}, {"click 3 @5 cmd", "selection"}},
        {MultiItem, {1}, 1, 5, opt, false, {1}, {"click 1 @5 opt"}},
        {SingleItem, {}, 1, 140, 0, true, {1}, {"click 1 @140", "selection", "double 1 @140"}},
        {MultiItem, {1}, 1, 9, opt, true, {1}, {"click 1 @9 opt", "double 1 @9 opt"}},
    };
    for (const Case& c : cases) {
        DG::ModalDialog dialog (910);
        DG::SingleSelListBox single (dialog.GetReference (), SingleItem);
        DG::MultiSelListBox multi (dialog.GetReference (), MultiItem);
        // The cast gives both branches one type; single and multi are different derived classes.
        DG::ListBox& list = c.item == SingleItem ? static_cast<DG::ListBox&> (single) : multi;
        Fill (list, 3);
        // The clicked row is grayed in every case, so each case also checks that gray state does
        // not block the driver.
        list.GrayItem (c.row);   // gray rows are clicked like any other
        for (Int16 row : c.before)
            list.SelectItem (row);
        ListLog log;
        // Attached after the setup, so only the driver's action is logged.
        list.Attach (log);

        DG::ListDriver driver (dialog);
        const bool done = c.twice ? driver.DoubleClickRow (c.item, c.row, c.offset, c.keys)
                                  : driver.ClickRow (c.item, c.row, c.offset, c.keys);
        EXPECT_TRUE (done) << driver.GetError ();
        EXPECT_EQ (Selected (list), c.after) << c.row;
        EXPECT_EQ (log.lines, c.events) << c.row;
        for (DG::ListBox* source : log.sources)
            EXPECT_EQ (source, &list);
    }
}

TEST_F (ListTest, UserSelectionsAndContextMenus)
{
    DG::ModalDialog dialog (910);
    DG::SingleSelListBox single (dialog.GetReference (), SingleItem);
    DG::MultiSelListBox multi (dialog.GetReference (), MultiItem);
    Fill (single, 3);
    Fill (multi, 3);
    ListLog log;
    single.Attach (log);
    multi.Attach (log);
    DG::ListDriver driver (dialog);

    // The rows may come in any order; {3, 1} and {1, 3} are the same set, so the second call
    // raises no selection event.
    EXPECT_TRUE (driver.SelectRows (MultiItem, {3, 1}));
    EXPECT_TRUE (driver.SelectRows (MultiItem, {1, 3}));   // the same rows: no event
    EXPECT_EQ (multi.GetSelectedItems (), (GS::Array<Int16>{1, 3}));
    EXPECT_TRUE (driver.RequestContextMenu (MultiItem, 2));
    EXPECT_EQ (multi.GetSelectedItems (), (GS::Array<Int16>{1, 3})) << "a context menu keeps the selection";
    EXPECT_TRUE (driver.SelectRow (SingleItem, 2));
    // An empty set clears the single list's selection and raises the fourth "selection" line.
    EXPECT_TRUE (driver.SelectRows (SingleItem, {}));
    EXPECT_EQ (single.GetSelectedItem (), 0);
    EXPECT_EQ (log.lines, (Lines{"selection", "menu 2", "selection", "selection"}));

    // A handler may change the selection while the click's events go out; the click still reports.
    log.lines.clear ();
    // The handler clears the selection inside the click's selection event; the click line was
    // already logged, and ClickRow still answers true.
    log.onSelection = [&] { single.DeselectItem (0); };
    EXPECT_TRUE (driver.ClickRow (SingleItem, 3, 1));
    EXPECT_EQ (single.GetSelectedItem (), 0);
    EXPECT_EQ (log.lines, (Lines{"click 3 @1", "selection"}));
}

TEST_F (ListTest, DriverRefusesWhatAUserCannotDoAndChangesNothing)
{
    DG::ModalDialog dialog (910);
    DG::SingleSelListBox single (dialog.GetReference (), SingleItem);
    DG::MultiSelListBox multi (dialog.GetReference (), MultiItem);
    Fill (single, 2);
    Fill (multi, 2);
    ListLog log;
    single.Attach (log);
    multi.Attach (log);
    DG::ListDriver driver (dialog);
    // act returns the driver's answer; why is a piece of text that the driver's error must
    // contain.
    struct Case {
        std::function<bool ()> act;
        const char* why;
    };
    const Case cases[] = {
        {[&] { return driver.ClickRow (SingleItem, 0); }, "no row 0"},
        {[&] { return driver.ClickRow (SingleItem, 3); }, "no row 3"},
        {[&] { return driver.DoubleClickRow (MultiItem, -1); }, "no row -1"},
        {[&] { return driver.ClickRow (SingleItem, 1, -1); }, "at offset -1"},
        {[&] { return driver.ClickRow (SingleItem, 1, 200); }, "it is 200 wide"},
        {[&] {
             return driver.SelectRows (SingleItem, {1, 2});
         },
         "it takes one"},
        {[&] {
             return driver.SelectRows (MultiItem, {1, 5});
         },
         "no row 5"},
        {[&] { return driver.RequestContextMenu (MultiItem, 4); }, "no row 4"},
        {[&] { return driver.ClickRow (OkItem, 1); }, "not a list"},
        {[&] { return driver.ClickRow (42, 1); }, "no such item"},
        {[&] {
             // The hidden and disabled cases restore the item after the call, so later cases and
             // the final checks see a visible, enabled list.
             multi.Hide ();
             const bool done = driver.ClickRow (MultiItem, 1);
             multi.Show ();
             return done;
         },
         "hidden"},
        {[&] {
             single.Disable ();
             const bool done = driver.SelectRow (SingleItem, 1);
             single.Enable ();
             return done;
         },
         "disabled"},
    };
    // Each refusal must answer false and give its reason in GetError; after all the cases, the
    // empty log and empty selections show that no refusal changed anything.
    for (const Case& c : cases) {
        EXPECT_FALSE (c.act ()) << c.why;
        EXPECT_NE (driver.GetError ().find (c.why), std::string::npos) << driver.GetError ();
    }
    EXPECT_TRUE (log.lines.empty ());
    EXPECT_EQ (single.GetSelectedItem (), 0);
    EXPECT_EQ (multi.GetSelectedItem (), 0);

    // A driver built on 0 has no open dialog, and each of its calls is refused with "not open".
    DG::ListDriver stale (0);
    EXPECT_FALSE (stale.ClickRow (SingleItem, 1));
    EXPECT_NE (stale.GetError ().find ("not open"), std::string::npos);
}

TEST_F (ListTest, RendererShowsColumnsIconsGrayAndSelectedRows)
{
    DG::ModalDialog dialog (910);
    DG::MultiSelListBox list (dialog.GetReference (), MultiItem);
    EXPECT_EQ (DG::RenderList (list), "(no rows)");
    list.SetTabFieldCount (4);
    // The trailing comments give each field's text column and width as its pixel positions divided
    // by 7, for example 21 / 7 = 3 and (91 - 21) / 7 = 10.
    list.SetTabFieldBeginEndPosition (1, 0, 14);   // column 0, 2 characters
    list.SetTabFieldProperties (2, 21, 91, DG::ListBox::DefaultJust, DG::ListBox::EndTruncate);   // 3, 10 wide
    list.SetTabFieldProperties (3, 98, 140, DG::ListBox::Right, DG::ListBox::NoTruncate);         // 14, 6 wide
    // tab 4 keeps 0..0: not shown
    for (int i = 0; i < 3; ++i)
        list.AppendItem ();
    list.SetTabItemIcon (1, 1, DG::Icon (70));
    list.SetTabItemText (1, 2, "Walls");
    list.SetTabItemText (1, 3, "1,234");
    list.SetTabItemText (1, 4, "hidden");
    list.SetTabItemText (2, 2, "Türen und Fenster");
    list.SetTabItemText (2, 3, "12");
    list.SetTabItemIcon (3, 2, DG::Icon (71));
    list.SetTabItemText (3, 2, "Lamp");
    list.GrayItem (2);
    list.SelectItem (1);

    // The selected row is marked ">" and a gray row ends with "(gray)". "Türen und Fenster" is
    // longer than 10 characters, so it is cut to 9 plus "…". "1,234" is right-aligned in its
    // 6-wide field, and the text "hidden" in tab 4 does not appear.
    EXPECT_EQ (DG::RenderList (list), ">1  +  Walls       1,234\n"
                                      " 2     Türen und…     12  (gray)\n"
                                      " 3     ~ Lamp");
    // Middle truncation keeps 5 characters from the start and 4 from the end. Centering "12" in 6
    // characters leaves two blanks on each side, so the gap after field 2 shrinks from five spaces
    // to three.
    list.SetTabFieldTruncation (2, DG::ListBox::MiddleTruncate);
    list.SetTabFieldJustification (3, DG::ListBox::Center);
    EXPECT_EQ (DG::RenderList (list), ">1  +  Walls      1,234\n"
                                      " 2     Türen…ster   12  (gray)\n"
                                      " 3     ~ Lamp");

    // In the dialog's rendering each list keeps lines of its own.
    DG::SingleSelListBox other (dialog.GetReference (), SingleItem);
    // Disabling adds " (dimmed)" only after the list's last line, and the gray mark on row 2
    // stays.
    list.Disable ();
    const std::string panel = DG::RenderPanel (dialog);
    EXPECT_EQ (panel, "== Lists ==\n"
                      "(no rows)\n"
                      ">1  +  Walls      1,234\n"
                      " 2     Türen…ster   12  (gray)\n"
                      " 3     ~ Lamp (dimmed)\n"
                      "Name  Count\n"
                      "[OK]\n");
}

TEST_F (ListTest, RendererShowsANumberWiderThanItsColumnWholeAndMovesTheNextColumns)
{
    // A million-element census: counts and polygon sums wider than their columns.
    DG::ModalDialog dialog (910);
    DG::MultiSelListBox list (dialog.GetReference (), MultiItem);
    list.SetTabFieldCount (3);
    list.SetTabFieldProperties (1, 0, 42, DG::ListBox::DefaultJust, DG::ListBox::EndTruncate);   // 0, 6 wide
    list.SetTabFieldProperties (2, 42, 84, DG::ListBox::Right, DG::ListBox::NoTruncate);         // 6, 6 wide
    list.SetTabFieldProperties (3, 84, 126, DG::ListBox::Right, DG::ListBox::NoTruncate);        // 12, 6 wide
    for (int i = 0; i < 3; ++i)
        list.AppendItem ();
    // Column 3's widest text "919,327,352" has 11 characters, so each row right-aligns into 11:
    // "16,741,792" gets one pad, plus the blank that separates it from column 2.
    const char* cells[3][3] = {{"Object", "293,761", "16,741,792"}, {"Wall", "12", "9"}, {"Mesh", "1", "919,327,352"}};
    for (Int16 row = 1; row <= 3; ++row)
        for (Int16 tab = 1; tab <= 3; ++tab)
            list.SetTabItemText (row, tab, cells[row - 1][tab - 1]);

    // Each grown column keeps a blank before its widest number and stays right-aligned.
    EXPECT_EQ (DG::RenderList (list), " 1  Object 293,761  16,741,792\n"
                                      " 2  Wall        12           9\n"
                                      " 3  Mesh         1 919,327,352");
}

TEST_F (ListTest, ItemMovesInABatchChangeRectanglesAtOnceAndCountOneBatch)
{
    DG::ModalDialog dialog (910);
    DG::SingleSelListBox list (dialog.GetReference (), SingleItem);
    DG::RightText count (dialog.GetReference (), CountText);
    // The counter counts finished outermost batches: the nested pair leaves it at 0, the outer End
    // makes it 1, an End without a Begin leaves it alone, and a new pair makes it 2.
    EXPECT_EQ (dialog.GetMoveResizeBatchCount (), 0);

    dialog.BeginMoveResizeItems ();
    EXPECT_TRUE (dialog.IsMovingResizingItems ());
    list.SetRect (DG::Rect{10, 10, 300, 200});
    // The new width 300 less 16 gives 284.
    EXPECT_EQ (list.GetItemWidth (), 284) << "the new width holds inside the batch";
    count.Move (5, -3);
    // Move is relative: the resource rect (120, 140, 80, 18) moved by (5, -3) becomes (125, 137)
    // and keeps its size.
    EXPECT_EQ (count.GetRect (), (DG::Rect{125, 137, 80, 18}));
    dialog.BeginMoveResizeItems ();   // nested: still one batch
    count.SetPosition (0, 0);
    count.SetWidth (40);
    count.SetHeight (20);
    dialog.EndMoveResizeItems ();
    EXPECT_EQ (dialog.GetMoveResizeBatchCount (), 0);
    dialog.EndMoveResizeItems ();
    EXPECT_FALSE (dialog.IsMovingResizingItems ());
    EXPECT_EQ (dialog.GetMoveResizeBatchCount (), 1);
    // After the batch, the last position and size set inside it are the ones that stand.
    EXPECT_EQ (count.GetRect (), (DG::Rect{0, 0, 40, 20}));

    dialog.EndMoveResizeItems ();   // without a Begin: nothing
    EXPECT_EQ (dialog.GetMoveResizeBatchCount (), 1);
    dialog.BeginMoveResizeItems ();
    dialog.EndMoveResizeItems ();
    EXPECT_EQ (dialog.GetMoveResizeBatchCount (), 2);
}

// Closes with Accept on OK when a row of the single list is selected, Cancel otherwise.
class PickDialog : public DG::ModalDialog, public DG::ButtonItemObserver {
public:
    // ok and list are built on the dialog's own reference, and the dialog observes its OK button
    // so that ButtonClicked runs on a click.
    PickDialog () : DG::ModalDialog (910), ok (GetReference (), OkItem), list (GetReference (), SingleItem)
    {
        for (int i = 0; i < 3; ++i)
            list.AppendItem ();
        ok.Attach (*this);
    }
    void ButtonClicked (const DG::ButtonClickEvent&) override
    {
        // Reads the selection at the moment OK is clicked; with no row selected it posts Cancel,
        // and Invoke answers false.
        picked = list.GetSelectedItem ();
        PostCloseRequest (picked != 0 ? DG::Accept : DG::Cancel);
    }

    DG::Button ok;
    DG::SingleSelListBox list;
    // Stays 0 if OK is never clicked.
    Int16 picked = 0;
};

TEST_F (ListTest, RecordingAgentAnswersListActionsInsideModalDialogs)
{
    struct Case {
        std::vector<DG::Answer> answers;
        Int16 picked;
        size_t refused;
    };
    // Per case: the answers queued to the agent, the row expected in picked, and how many answers
    // should be refused. A double click selects row 1, and the context menu on row 2 keeps that
    // selection. SelectRow with row 0 clears the selection and is not refused. Row 9 and the OK
    // button are both refused, so nothing is picked.
    const Case cases[] = {
        {{DG::Answer::SelectRow (SingleItem, 2), DG::Answer::Click (OkItem)}, 2, 0},
        {{DG::Answer::ClickRow (SingleItem, 3, 20, DG::Key::Option)}, 3, 0},   // then item 1: OK
        {{DG::Answer::DoubleClickRow (SingleItem, 1), DG::Answer::ContextMenu (SingleItem, 2)}, 1, 0},
        {{DG::Answer::SelectRow (SingleItem, 2), DG::Answer::SelectRow (SingleItem, 0)}, 0, 0},
        {{DG::Answer::SelectRow (SingleItem, 9), DG::Answer::SelectRow (OkItem, 1)}, 0, 2},
    };
    for (const Case& c : cases) {
        DG::RecordingAgent agent;
        // The agent answers the dialogs of this case only while use is in scope.
        DG::ScopedUserAgent use (agent);
        for (const DG::Answer& a : c.answers)
            agent.Queue (a);
        PickDialog dialog;
        // Invoke answers true only when the dialog closed with Accept, which in these cases means
        // a row was picked.
        EXPECT_EQ (dialog.Invoke (), c.picked != 0);
        EXPECT_EQ (dialog.picked, c.picked);
        // Each case shows exactly one dialog; its record lists the refused answers' error texts in
        // queue order, so the first one is about row 9.
        ASSERT_EQ (agent.Shown ().size (), 1u);
        EXPECT_EQ (agent.Shown ()[0].refused.size (), c.refused);
        if (c.refused > 0) {
            EXPECT_NE (agent.Shown ()[0].refused[0].find ("no row 9"), std::string::npos);
        }
    }
}

}   // namespace
