/*
 * The add-on's dockable roll-down palette. The constructor builds four roll panels in one set and
 * a separate panel, each with one page, and the destructor deletes every page it finds on them.
 * ShowHideRollDownPalette toggles the single palette held in RollDownPalette::palette, creating or
 * deleting it and keeping the menu check in step. While open, the palette is a registered modeless
 * window whose callback hides and shows it on the host's messages.
 */
#include "RollDownPalette.h"

#include "RollDownDialogGeneralPage1.h"
#include "RollDownDialogGeneralPage2.h"
#include "RollDownDialogGeneralPage3.h"
#include "RollDownDialogGeneralPage4.h"
#include "RollDownDialogGeneralPage5.h"

#include "census/DetParNames.h"
#include "host/ACAPI.h"
#include "host/APICommon.h"
#include "host/ResourceModuleLock.h"

// The open palette or null; the host callback answers without effect while it is null.
RollDownPalette* RollDownPalette::palette = nullptr;

namespace {

constexpr Int16 PaletteTitleResID = 141;
constexpr Int16 SizeListTitleResID = 145;
constexpr Int32 TitleBarHeight = 20;

// The numbers the host sends the registered window's callback; any other message is ignored.
enum PaletteMessage : API_PaletteMessageID { HidePalette = 2, ShowPalette = 3 };

// Builds page class P on the panel's tab control; null when that fails or the page is invalid.
template <class Page> Page* CreatePage (const UD::IPanel& panel)
{
    Page* page = nullptr;
    // A page whose constructor throws counts as not built, like one built but invalid. The invalid
    // one is deleted here, so a caller only ever receives working pages.
    try {
        page = new Page (panel.GetTabControl ());
    } catch (...) {
        page = nullptr;
    }
    if (page != nullptr && page->DG::Panel::IsValid ())
        return page;
    delete page;
    return nullptr;
}

GS::String ResourceText (Int16 listId, Int32 index)
{
    // 256 bytes, the buffer size the host table states for localized strings; a failed lookup
    // answers an empty string.
    char text[256] = {};
    ResourceModuleLock lock;
    return ACAPI_Resource_GetLocStr (text, listId, index) ? GS::String (text) : GS::String ();
}

}   // namespace

RollDownDialogGeneralPage1* CreateGeneralPage1 (const UD::IPanel& panel)
{
    return CreatePage<RollDownDialogGeneralPage1> (panel);
}

RollDownDialogGeneralPage2* CreateGeneralPage2 (const UD::IPanel& panel)
{
    return CreatePage<RollDownDialogGeneralPage2> (panel);
}

RollDownDialogGeneralPage3* CreateGeneralPage3 (const UD::IPanel& panel)
{
    return CreatePage<RollDownDialogGeneralPage3> (panel);
}

RollDownDialogGeneralPage4* CreateGeneralPage4 (const UD::IPanel& panel)
{
    return CreatePage<RollDownDialogGeneralPage4> (panel);
}

RollDownDialogGeneralPage5* CreateGeneralPage5 (const UD::IPanel& panel)
{
    return CreatePage<RollDownDialogGeneralPage5> (panel);
}

// Deletes whatever page sits at tab 1 of the panel's tab control. The destructor calls it for each
// panel it finds, whether or not Build finished.
void DestroyPage (const UD::IPanel& panel)
{
    delete panel.GetTabControl ().GetTabPage (1);
}

// ---- building and tearing down ------------------------------------------------------------

RollDownPalette::RollDownPalette ()
    : DockableRollDownPalette (nullptr, DG::Dialog::CloseBox, DG::Dialog::TopCaption, DG::Dialog::NormalFrame)
{
    PopulateDetParams ();
    try {
        Build ();
    } catch (...) {
        valid = false;   // the destructor deletes whatever pages were built
    }
    // Only a valid palette observes its own events and becomes the open one; an invalid one is
    // left for the caller to delete.
    if (valid) {
        Attach (*this);
        palette = this;
    }
}

// Steps that run only while the palette is valid; the first failure stops them. Each roll panel
// gets its settings (options, title bar height, fixed height) around its page's creation.
void RollDownPalette::Build ()
{
    UD::RollDownSurface* surface = GetRollDownSurface ();
    // Every later step is chained on `valid`: once one fails, the next panel is not appended,
    // stays null and keeps `valid` false, so no page after the failed one is created.
    valid = surface != nullptr && DG::Panel::IsValid ();
    if (!valid)
        return;
    SetGrowType (DG::Dialog::HVGrow);
    UD::IRollDownPanelSet* set = surface->CreatePanelSet ();
    valid = set != nullptr;

    UD::IPanel* panel = valid ? set->AppendPanel (0) : nullptr;
    valid = panel != nullptr;
    if (valid) {
        panel->SetOptions (UD::IPanel::TitleBar);
        // The first page is created before the title bar height is set, the second and third after
        // it; each page comes before FixHeight.
        generalPage1 = CreateGeneralPage1 (*panel);
        panel->FixHeight ();
        panel->SetTitleBarHeight (TitleBarHeight);
        valid = generalPage1 != nullptr;
    }

    panel = valid ? set->AppendPanel (0) : nullptr;
    valid = panel != nullptr;
    if (valid) {
        panel->SetOptions (UD::IPanel::TitleBar);
        panel->SetTitleBarHeight (TitleBarHeight);
        generalPage2 = CreateGeneralPage2 (*panel);
        panel->FixHeight ();
        valid = generalPage2 != nullptr;
    }

    panel = valid ? set->AppendPanel (0) : nullptr;
    valid = panel != nullptr;
    if (valid) {
        panel->SetOptions (UD::IPanel::TitleBar);
        panel->SetTitleBarHeight (TitleBarHeight);
        generalPage3 = CreateGeneralPage3 (*panel);
        panel->FixHeight ();
        valid = generalPage3 != nullptr;
    }

    panel = valid ? set->AppendPanel (0) : nullptr;
    valid = panel != nullptr;
    if (valid) {
        // The fourth panel, the size list's, takes resource 145's first text as title and grows
        // with the dialog instead of fixing its height.
        panel->SetTitle (ResourceText (SizeListTitleResID, 1));
        panel->SetOptions (UD::IPanel::TitleBar | UD::IPanel::GrowsWithDialog);
        panel->SetTitleBarHeight (TitleBarHeight);
        generalPage4 = CreateGeneralPage4 (*panel);
        valid = generalPage4 != nullptr;
    }

    // The fifth page lives outside the set, in the surface's separate panel.
    panel = valid ? surface->CreateSeparatePanel () : nullptr;
    valid = panel != nullptr;
    if (valid) {
        generalPage5 = CreateGeneralPage5 (*panel);
        valid = generalPage5 != nullptr;
    }
}

RollDownPalette::~RollDownPalette ()
{
    // Pages are found through the surface, not through the page pointers, so a partly built
    // palette frees what it built.
    if (UD::RollDownSurface* surface = GetRollDownSurface ()) {
        for (UD::IRollDownPanelSet* set : surface->GetPanelSets ())
            for (UD::IRollPanel* panel : set->GetPanels ())
                DestroyPage (*panel);
        if (UD::IRollPanel* separate = surface->GetSeparatePanel ())
            DestroyPage (*separate);
    }
    generalPage1 = nullptr;
    generalPage2 = nullptr;
    generalPage3 = nullptr;
    generalPage4 = nullptr;
    generalPage5 = nullptr;
    // Detach and the unregistering undo the constructor's Attach and PanelOpened's registration.
    Detach (*this);
    ACAPI_UnregisterModelessWindow (GetId ());
}

// ---- the palette's own events ---------------------------------------------------------------

void RollDownPalette::PanelOpened (const DG::PanelOpenEvent&)
{
    ACAPI_RegisterModelessWindow (GetId (), RDPaletteAPIControlCallBack, ModelessWindowFlags);
}

void RollDownPalette::PanelCloseRequested (const DG::PanelCloseRequestEvent& ev, bool* accepted)
{
    // Only a close of the palette itself is accepted; it goes through the toggle so the static
    // pointer and the menu check follow.
    const bool own = ev.GetSource () == static_cast<DG::Panel*> (this);
    if (accepted != nullptr)
        *accepted = own;
    if (own)
        ShowHideRollDownPalette ();   // deletes this palette: nothing of it is touched after
}

void RollDownPalette::PanelResized (const DG::PanelResizeEvent&)
{
    MySetTitle ();
}

void RollDownPalette::MySetTitle ()
{
    // Resource 141's first text; when the lookup fails the title stays as it was.
    char title[256] = {};
    ResourceModuleLock lock;
    if (ACAPI_Resource_GetLocStr (title, PaletteTitleResID, 1))
        SetTitle (title);
}

// ---- showing and hiding ---------------------------------------------------------------------

void ShowHideRollDownPalette ()
{
    // An open palette is closed: events stop, the static pointer is cleared before the delete so
    // the host callback finds no palette, and the menu check goes off.
    if (RollDownPalette* open = RollDownPalette::palette) {
        open->EndEventProcessing ();
        RollDownPalette::palette = nullptr;
        delete open;
        SetMenuItemState (false);
        return;
    }

    RollDownPalette* created = nullptr;
    {
        // Construction runs under the resource lock; a throw counts as failure, like a palette
        // that is not valid.
        ResourceModuleLock lock;
        try {
            created = new RollDownPalette ();
        } catch (...) {
            created = nullptr;
        }
    }
    if (created == nullptr || !created->IsValid ()) {
        delete created;
        RollDownPalette::palette = nullptr;
        return;
    }
    RollDownPalette::palette = created;
    created->BeginEventProcessing ();
    created->Show ();
    created->generalPage5->PopulateTree ();
    SetMenuItemState (true);
}

GSErrCode RDPaletteAPIControlCallBack (Int32, API_PaletteMessageID messageID)
{
    RollDownPalette* palette = RollDownPalette::palette;
    if (palette == nullptr)
        return NoError;
    // Hide clears the menu check before hiding; Show shows before setting it. Every message
    // answers NoError.
    if (messageID == HidePalette) {
        SetMenuItemState (false);
        palette->Hide ();
    } else if (messageID == ShowPalette) {
        palette->Show ();
        SetMenuItemState (true);
    }
    return NoError;
}
