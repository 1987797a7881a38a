/*
 * A palette page holding one pop-up that picks the default detail level among four entries, whose
 * texts are DisplayedDetLev's names 0 to 3. Entries count from 1 and levels from 0, so an entry is
 * always its level + 1. A choice goes into Data at once, refills the size-list page unless Keep
 * was picked, and retitles the roll panel. A resize lays the pop-up out and retitles the same way.
 */
#include "RollDownDialogGeneralPage3.h"

#include "RollDownDialogGeneralPage5.h"
#include "RollDownPalette.h"

#include "census/RefreshData.h"
#include "host/ResourceModuleLock.h"
#include "store/Data.h"
#include "store/DisplayedDetLev.h"
#include "store/ModuleData.h"

namespace {

constexpr Int16 TextsResID = 144;
enum Text : Int32 { TitlePrefix = 1, Threshold = 2 };
constexpr Int16 EntryCount = 4;
constexpr Int16 KeepEntry = 4;   // level 3: keep the placements as they are
constexpr UInt32 MaxTitleLength = 255;

}   // namespace

// While a census exists the default is Data's; otherwise the value read from file. Level 0 gives
// entry 1.
Int16 DefaultLevelEntry ()
{
    if (RefreshData::current != nullptr)
        return static_cast<Int16> (Data::Instance ().defaultDetLev + 1);
    return static_cast<Int16> (ModuleData::Instance ().GetDefaultDetLevValueFromFile () + 1);
}

RollDownDialogGeneralPage3::RollDownDialogGeneralPage3 (const DG::TabControl& tabControl)
    : RollDownDialogGeneralPage (tabControl, ResourceId), levelLabel (GetReference (), 2),
      levelPopUp (GetReference (), 1)
{
    for (Int16 entry = 1; entry <= EntryCount; ++entry) {
        levelPopUp.AppendItem ();
        levelPopUp.SetItemText (entry, DisplayedDetLev::Instance ().GetName (static_cast<Int16> (entry - 1)));
    }
    levelPopUp.SelectItem (DefaultLevelEntry ());
    levelPopUp.Attach (*this);
}

RollDownDialogGeneralPage3::~RollDownDialogGeneralPage3 ()
{
    levelPopUp.Detach (*this);
}

void RollDownDialogGeneralPage3::PopUpChanged (const DG::PopUpChangeEvent& ev)
{
    // The default shown is the default a save stores, also when no count follows (Keep).
    Data::Instance ().defaultDetLev = static_cast<Int16> (ev.GetSource ()->GetSelectedItem () - 1);
    // Keep leaves placements as they are, so the tree is not refilled. The palette or its fifth
    // page may not exist yet while the palette is being built.
    if (ev.GetSource ()->GetSelectedItem () != KeepEntry) {
        RollDownPalette* palette = GetPalette ();
        if (palette != nullptr && palette->generalPage5 != nullptr)
            palette->generalPage5->PopulateTree ();
    }
    ChangeTitle ();
}

void RollDownDialogGeneralPage3::PanelOpened (const DG::PanelOpenEvent&) {}

void RollDownDialogGeneralPage3::PanelResized (const DG::PanelResizeEvent& ev)
{
    if (!IsOwnEvent (ev))
        return;
    {
        ResourceModuleLock lock;
        const DG::Rect popUp = levelPopUp.GetRect ();
        const Int16 width = static_cast<Int16> (GetWidth ());
        // The threshold is resource 144's second number. ChangeTitle makes the same test, so the
        // label and the title's prefix appear and disappear together.
        const bool wide = width > ResourceNumber (TextsResID, Threshold);
        BeginMoveResizeItems ();
        // Narrow: the pop-up spans the page less 30 on each side (width 200 gives left 30, width
        // 140). Wide: it starts 10 past the label's right edge and stops 20 short of the page's.
        Int32 left = 30, right = width - 30;
        if (wide) {
            levelLabel.Show ();
            const DG::Rect label = levelLabel.GetRect ();
            left = label.left + label.width + 10;
            right = width - 20;
        } else {
            levelLabel.Hide ();
        }
        levelPopUp.SetRect (DG::Rect{left, popUp.top, right - left, popUp.height});
        EndMoveResizeItems ();
    }
    // The lock's block has closed by now; ChangeTitle takes its own lock.
    ChangeTitle ();
}

void RollDownDialogGeneralPage3::ChangeTitle ()
{
    try {
        ResourceModuleLock lock;
        const GS::String levelName = levelPopUp.GetItemText (levelPopUp.GetSelectedItem ());
        const bool wide = static_cast<Int16> (GetWidth ()) > ResourceNumber (TextsResID, Threshold);
        const GS::String title = wide ? ResourceText (TextsResID, TitlePrefix) + levelName : levelName;
        // The title is cut to 255 characters before it is set.
        SetRollPanelTitle (2, title.GetSubstring (0, MaxTitleLength));
    } catch (...) {
        // the title stays as it was
    }
}
