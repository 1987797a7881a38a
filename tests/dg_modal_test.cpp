// The headless dialog framework's modal part: building from the active resource module, items,
// observers and their events, the modal loop with and without a user agent, the driver's refusals,
// the recording agent and the text rendering.
#include "TestHost.h"

#include "dg/Button.h"
#include "dg/CheckBox.h"
#include "dg/Driver.h"
#include "dg/IconItem.h"
#include "dg/ModalDialog.h"
#include "dg/PanelObserver.h"
#include "dg/RecordingAgent.h"
#include "dg/StaticText.h"
#include "dg/TextRenderer.h"
#include "rsrc/ResourceModules.h"

#include <functional>

namespace {

// Checks the modal side of the dialog layer by building dialogs from layouts in a scratch resource
// module and driving them in two ways. Invoke runs the modal loop, asking an installed user agent
// to act and pressing item 1 when there is none. A Driver performs single user actions and reports
// refusals through GetError. SampleDialog records every event it hears and turns OK and Cancel
// clicks into close requests. The fixture clears the global user agent around each test, and
// layout 901 has no button at all.
const char* const sampleResources = R"json({
  "strings": {},
  "dialogs": {
    "900": {
      "title": "Sample", "width": 300, "height": 120,
      "items": [
        {"kind": "button", "rect": [200, 90, 80, 24], "text": "OK"},
        {"kind": "button", "rect": [110, 90, 80, 24], "text": "Cancel"},
        {"kind": "checkbox", "rect": [50, 60, 200, 18], "text": "Remember"},
        {"kind": "lefttext", "rect": [50, 10, 200, 18], "text": "Hello"},
        {"kind": "icon", "rect": [10, 10, 32, 32], "icon": 77},
        {"kind": "lefttext", "rect": [50, 34, 200, 18]}
      ]
    },
    "901": {
      "title": "Bare", "width": 100, "height": 50,
      "items": [ {"kind": "lefttext", "rect": [0, 0, 100, 18], "text": "no button"} ]
    }
  },
  "icons": { "77": {"glyph": "(i)", "name": "info"} }
})json";

// Item ids are the 1-based positions in layout 900's items array, so Driver calls and item
// constructors use these values. Id 0 names no item and is refused, like 99.
enum : Int16 { OkItem = 1, CancelItem = 2, RememberItem = 3, HelloItem = 4, IconItem = 5, EmptyItem = 6 };

// A dialog on resource 900 that closes with Accept on OK and Cancel on Cancel, and counts events.
class SampleDialog : public DG::ModalDialog,
                     public DG::ButtonItemObserver,
                     public DG::CheckItemObserver,
                     public DG::PanelObserver {
public:
    // The ModalDialog base is constructed first and loads layout 900, so GetReference is ready
    // when ok, cancel and remember bind to items 1, 2 and 3 in the initializer list.
    SampleDialog ()
        : DG::ModalDialog (900), ok (GetReference (), OkItem), cancel (GetReference (), CancelItem),
          remember (GetReference (), RememberItem)
    {
        ok.Attach (*this);
        cancel.Attach (*this);
        remember.Attach (*this);
        // The class derives from three observer interfaces, so the cast selects the panel one.
        // This registers the dialog for its own open, close-request and hot-key events.
        Attach (static_cast<DG::PanelObserver&> (*this));
    }

    // Each click is recorded before anything closes, so clicks shows the button that ended the
    // loop. Only OK posts Accept, which makes Invoke return true, and only Cancel posts Cancel,
    // which makes it return false.
    void ButtonClicked (const DG::ButtonClickEvent& ev) override
    {
        clicks.push_back (ev.GetSource ()->GetId ());
        if (ev.GetSource () == &ok)
            PostCloseRequest (DG::Accept);
        else if (ev.GetSource () == &cancel)
            PostCloseRequest (DG::Cancel);
    }
    // Records the box's state after the change, so a tick followed by a click on the ticked box
    // gives {true, false}.
    void CheckItemChanged (const DG::CheckItemChangeEvent& ev) override
    {
        EXPECT_EQ (ev.GetSource (), &remember);
        checkChanges.push_back (ev.GetSource ()->IsChecked ());
    }
    // Adds 1 for an open whose source is this dialog and 100 for any other source, so opened == 1
    // proves there was exactly one open event and that it came from this dialog.
    void PanelOpened (const DG::PanelOpenEvent& ev) override { opened += ev.GetSource () == this ? 1 : 100; }
    // Every close request is counted and answered with acceptClose. False keeps the dialog open,
    // so the loop goes on to the next answer.
    void PanelCloseRequested (const DG::PanelCloseRequestEvent& ev, bool* accepted) override
    {
        EXPECT_EQ (ev.GetSource (), this);
        ++closeRequests;
        *accepted = acceptClose;
    }
    // Any registered hot key is recorded by id, marked processed and closes the dialog with
    // Cancel, which is why the Escape case expects false.
    void PanelHotkeyPressed (const DG::PanelHotKeyEvent& ev, bool& processed) override
    {
        keys.push_back (ev.GetKeyId ());
        processed = true;
        PostCloseRequest (DG::Cancel);
    }

    DG::Button ok, cancel;
    DG::CheckBox remember;
    std::vector<Int16> clicks;
    std::vector<bool> checkChanges;
    std::vector<Int16> keys;
    // opened and closeRequests count panel events, and acceptClose is the answer given to each
    // close request.
    int opened = 0, closeRequests = 0;
    bool acceptClose = true;
};

// An agent that runs a function per action; answers what the function answers.
class FunctionAgent : public DG::UserAgent {
public:
    // Act's return tells the modal loop whether the agent did something. The dialog and driver are
    // handed straight to the wrapped function.
    explicit FunctionAgent (std::function<bool (const DG::Panel&, DG::Driver&)> f) : f (std::move (f)) {}
    bool Act (const DG::Panel& dialog, DG::Driver& driver) override { return f (dialog, driver); }

private:
    std::function<bool (const DG::Panel&, DG::Driver&)> f;
};

class ModalTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        // The scratch module becomes the active one, which is where ModalDialog(900) without a
        // module argument finds its layout.
        resources.Open ("dg_modal_test.rsrc", sampleResources);
        // No agent is installed unless a test scopes one, so Invoke takes the unattended path by
        // default.
        DG::SetUserAgent (nullptr);
    }
    void TearDown () override
    {
        // Cleared again before the module closes, mirroring SetUp, so the next test also starts
        // without an agent.
        DG::SetUserAgent (nullptr);
        resources.Close ();
    }

    TestSupport::ScratchModule resources;
};

TEST_F (ModalTest, ScriptedButtonDecidesTheAnswer)
{
    struct Case {
        std::vector<DG::Answer> answers;
        bool expected;
        std::vector<Int16> clicks;
    };
    // The Check answer adds nothing to clicks because checkbox changes are recorded separately.
    // The close box and Escape close without any click. An empty script falls back to pressing
    // item 1, and OK gives true.
    const Case cases[] = {
        {{DG::Answer::Click (OkItem)}, true, {OkItem}},
        {{DG::Answer::Click (CancelItem)}, false, {CancelItem}},
        {{DG::Answer::Check (RememberItem), DG::Answer::Click (CancelItem)}, false, {CancelItem}},
        {{DG::Answer::CloseBox ()}, false, {}},
        {{DG::Answer::HotKey (DG::Key::Escape)}, false, {}},
        {{}, true, {OkItem}},   // nothing scripted: the user presses item 1
    };
    for (const Case& c : cases) {
        DG::RecordingAgent agent;
        // ScopedUserAgent installs the agent for this iteration only. A fresh agent and dialog per
        // case keep scripts and records from mixing.
        DG::ScopedUserAgent use (agent);
        for (const DG::Answer& a : c.answers)
            agent.Queue (a);
        SampleDialog dialog;
        // Hot keys must be enabled before registering, or PressKey is refused with "takes no hot
        // keys". RegisterHotKey returns the id the observer later receives.
        dialog.EnableHotKeys ();
        const Int16 escape = dialog.RegisterHotKey (DG::Key::Escape);
        EXPECT_EQ (dialog.Invoke (), c.expected);
        EXPECT_EQ (dialog.clicks, c.clicks);
        EXPECT_EQ (dialog.opened, 1);
        EXPECT_FALSE (dialog.IsOpen ());
        // One Invoke shows the dialog once, so the agent holds exactly one ShownDialog, and its
        // Accepted must match the answer.
        ASSERT_EQ (agent.Shown ().size (), 1u);
        EXPECT_EQ (agent.Shown ()[0].Accepted (), c.expected);
        // refused lists answers the driver turned down. None of these scripts asks for anything a
        // user cannot do.
        EXPECT_TRUE (agent.Shown ()[0].refused.empty ()) << agent.Shown ()[0].refused[0];
        // Only the Escape case presses a key, and its recorded id must equal the one
        // RegisterHotKey returned.
        for (Int16 k : dialog.keys)
            EXPECT_EQ (k, escape);
    }
}

TEST_F (ModalTest, WithoutAnyHelpTheDialogStillCloses)
{
    {   // no agent: item 1 is pressed
        SampleDialog dialog;
        // With no agent the loop presses item 1, OK, whose handler accepts.
        EXPECT_TRUE (dialog.Invoke ());
        EXPECT_EQ (dialog.clicks, std::vector<Int16>{OkItem});
    }
    {   // a hidden item 1 cannot be pressed: Cancel
        SampleDialog dialog;
        // A hidden item 1 cannot be pressed, so the loop closes with Cancel and no click is heard.
        dialog.ok.Hide ();
        EXPECT_FALSE (dialog.Invoke ());
        EXPECT_TRUE (dialog.clicks.empty ());
    }
    {   // no handler closes on the button: Cancel, not an endless loop
        // A bare ModalDialog has no observer, so pressing item 1 posts nothing. Invoke still
        // returns false.
        DG::ModalDialog dialog (900);
        EXPECT_FALSE (dialog.Invoke ());
    }
    {   // a layout without a button
        // Layout 901 has no button to press, so the fallback ends with Cancel.
        DG::ModalDialog dialog (901);
        EXPECT_FALSE (dialog.Invoke ());
    }
    {   // an agent that claims to act forever without closing
        int calls = 0;
        // The function claims an action on every call without closing anything. Invoke stops
        // asking after MaxUserActions calls and still ends with true, the answer OK gives.
        FunctionAgent busy ([&] (const DG::Panel&, DG::Driver&) { return ++calls > 0; });
        DG::ScopedUserAgent use (busy);
        SampleDialog dialog;
        EXPECT_TRUE (dialog.Invoke ());
        EXPECT_EQ (calls, DG::ModalDialog::MaxUserActions);
    }
}

TEST_F (ModalTest, ACloseRequestCanBeRefused)
{
    DG::RecordingAgent agent;
    DG::ScopedUserAgent use (agent);
    // The close box comes first and is refused by acceptClose false, so the dialog stays open for
    // the Cancel click that ends it.
    agent.Queue ({DG::Answer::CloseBox (), DG::Answer::Click (CancelItem)});
    SampleDialog dialog;
    dialog.acceptClose = false;
    EXPECT_FALSE (dialog.Invoke ());
    EXPECT_EQ (dialog.closeRequests, 1);
    EXPECT_EQ (dialog.clicks, std::vector<Int16>{CancelItem}) << "the refused close kept it open";
}

TEST_F (ModalTest, MissingLayoutGivesAnInvalidDialogThatShowsNothing)
{
    DG::RecordingAgent agent;
    DG::ScopedUserAgent use (agent);
    // No layout 4242 exists, so the dialog is invalid with id 0. Items bound to it ignore setters,
    // Invoke returns false without showing the agent anything, and rendering gives an empty
    // string.
    DG::ModalDialog dialog (4242);
    EXPECT_FALSE (dialog.IsValid ());
    EXPECT_EQ (dialog.GetId (), 0);
    DG::Button button (dialog.GetReference (), 1);
    button.SetText ("x");
    button.Show ();
    EXPECT_FALSE (button.IsVisible ());
    EXPECT_EQ (button.GetText ().ToStd (), "");
    EXPECT_FALSE (dialog.Invoke ());
    EXPECT_TRUE (agent.Shown ().empty ());
    EXPECT_EQ (DG::RenderPanel (dialog), "");

    // Clearing the active module makes a dialog given only by number invalid. Passing the module
    // explicitly still finds layout 900.
    RSRC::SetActiveModule (0);
    DG::ModalDialog noModule (900);
    EXPECT_FALSE (noModule.IsValid ()) << "no active resource module";
    DG::ModalDialog byNumber (900, resources.module);
    EXPECT_TRUE (byNumber.IsValid ()) << "an explicit module needs none active";
}

TEST_F (ModalTest, CodeChangesRaiseNoEventsAndUserActionsDo)
{
    SampleDialog dialog;
    // A second CheckBox on the same item reads the state the dialog keeps, so a change through one
    // is visible through the other.
    DG::CheckBox again (dialog.GetReference (), RememberItem);
    // Check, Uncheck and SetText from code change state but raise no event.
    dialog.remember.Check ();
    EXPECT_TRUE (again.IsChecked ()) << "two objects on one item share its state";
    dialog.remember.Uncheck ();
    dialog.ok.SetText ("Fine");
    EXPECT_TRUE (dialog.checkChanges.empty ());
    EXPECT_TRUE (dialog.clicks.empty ());

    // Driver actions count as the user's: they raise events, but only when the state really
    // changes.
    DG::Driver driver (dialog);
    EXPECT_TRUE (driver.SetCheck (RememberItem, true));
    EXPECT_TRUE (driver.SetCheck (RememberItem, true)) << "already ticked: no second event";
    // Clicking the ticked box unticks it, which gives the second recorded change, false.
    EXPECT_TRUE (driver.Click (RememberItem));
    EXPECT_EQ (dialog.checkChanges, (std::vector<bool>{true, false}));
    EXPECT_TRUE (driver.Click (OkItem));
    EXPECT_EQ (dialog.clicks, std::vector<Int16>{OkItem});
}

TEST_F (ModalTest, DriverRefusesWhatAUserCannotDo)
{
    SampleDialog dialog;
    dialog.remember.Hide ();
    dialog.cancel.Disable ();
    DG::Driver driver (dialog);
    struct Case {
        std::function<bool ()> act;
        const char* why;
    };
    // Each case pairs a refused action with a phrase GetError must contain. Item 4 is static text
    // and takes no click, OK is not a checkbox, and 0 and 99 name no item. Escape is refused
    // because hot keys are not yet enabled.
    const Case cases[] = {
        {[&] { return driver.SetCheck (RememberItem, true); }, "hidden"},
        {[&] { return driver.Click (RememberItem); }, "hidden"},
        {[&] { return driver.Click (CancelItem); }, "disabled"},
        {[&] { return driver.Click (HelloItem); }, "is not clicked"},
        {[&] { return driver.SetCheck (OkItem, true); }, "not a checkbox"},
        {[&] { return driver.Click (99); }, "no such item"},
        {[&] { return driver.Click (0); }, "no such item"},
        {[&] { return driver.PressKey (DG::Key::Escape); }, "takes no hot keys"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE (c.act ()) << c.why;
        EXPECT_NE (driver.GetError ().find (c.why), std::string::npos) << driver.GetError ();
    }
    // No refused action may change state or raise an event.
    EXPECT_FALSE (dialog.remember.IsChecked ());
    EXPECT_TRUE (dialog.clicks.empty ());
    EXPECT_TRUE (dialog.checkChanges.empty ());

    dialog.EnableHotKeys ();
    // The key is registered with the Command modifier, so pressing K alone does not match. After
    // UnregisterHotKey even the full combination is refused.
    const Int16 key = dialog.RegisterHotKey ('K', DG::Key::Command);
    EXPECT_FALSE (driver.PressKey ('K')) << "modifiers must match";
    dialog.UnregisterHotKey (key);
    EXPECT_FALSE (driver.PressKey ('K', DG::Key::Command));
    EXPECT_TRUE (dialog.keys.empty ());

    // DisableItems refuses clicks on every item, and EnableItems lets them through again.
    dialog.DisableItems ();
    EXPECT_FALSE (driver.Click (OkItem));
    dialog.EnableItems ();
    EXPECT_TRUE (driver.Click (OkItem));
}

TEST_F (ModalTest, ObserversThatGoAwayHearNothingAndItemsOutliveTheirPanel)
{
    // Counts clicks on the OK item heard through whatever Button object it is attached to.
    struct Counter : DG::ButtonItemObserver {
        void ButtonClicked (const DG::ButtonClickEvent&) override { ++n; }
        int n = 0;
    };
    auto dialog = std::make_unique<DG::ModalDialog> (900);
    DG::Button ok (dialog->GetReference (), OkItem);
    Counter kept;
    ok.Attach (kept);
    {
        Counter gone;
        // gone is attached directly to ok and, through other, to a second object on the same item.
        // Both attachments must end when their owners are destroyed.
        ok.Attach (gone);
        {
            DG::Button other (dialog->GetReference (), OkItem);
            other.Attach (gone);
        }   // attachments through `other` go with it
    }       // `gone` detaches itself
    DG::Driver driver (*dialog);
    // Only kept remains attached, so one click gives kept.n == 1 and no call reaches the destroyed
    // gone.
    EXPECT_TRUE (driver.Click (OkItem));
    EXPECT_EQ (kept.n, 1);
    // After Detach a click reaches no observer, so the count stays 1.
    ok.Detach (kept);
    EXPECT_TRUE (driver.Click (OkItem));
    EXPECT_EQ (kept.n, 1);

    // Destroying the dialog invalidates items bound to it. Setters on them are ignored, and a
    // Driver built on the dialog refuses every action.
    dialog.reset ();
    EXPECT_FALSE (ok.IsValid ());
    ok.SetText ("late");
    EXPECT_FALSE (driver.Click (OkItem));
    EXPECT_FALSE (driver.CloseBox ());
}

TEST_F (ModalTest, RendererReadsLikeTheUser)
{
    SampleDialog dialog;
    // A temporary LeftText is enough to set the text, because the state lives in the dialog's
    // item.
    DG::LeftText (dialog.GetReference (), EmptyItem).SetText ("Second line");
    dialog.remember.Check ();
    dialog.cancel.Disable ();
    // Items with the same top share a line, left to right. The icon glyph and Hello both start at
    // 10, and Cancel at x 110 comes before OK at x 200. Disabled items are marked dimmed.
    EXPECT_EQ (DG::RenderPanel (dialog), "== Sample ==\n"
                                         "(i)  Hello\n"
                                         "Second line\n"
                                         "[x] Remember\n"
                                         "[Cancel] (dimmed)  [OK]\n");
    dialog.remember.Hide ();
    dialog.SetTitle ("Other");
    DG::LeftText (dialog.GetReference (), EmptyItem).SetText ("");
    // Hidden items and items with empty text are left out of the rendering.
    EXPECT_EQ (DG::RenderPanel (dialog), "== Other ==\n(i)  Hello\n[Cancel] (dimmed)  [OK]\n");
    // The icon id comes from the layout's icon field.
    EXPECT_EQ (DG::IconItem (dialog.GetReference (), IconItem).GetIconId (), 77);
}

TEST_F (ModalTest, RecordingAgentKeepsWhatWasShownAndWaitsWithAnswersForTheirDialog)
{
    DG::RecordingAgent agent;
    DG::ScopedUserAgent use (agent);
    // The outer dialog opens an inner one from its Cancel button; the tick is meant for the inner.
    struct Outer : SampleDialog {
        void ButtonClicked (const DG::ButtonClickEvent& ev) override
        {
            if (ev.GetSource () == &cancel && !innerDone) {
                innerDone = true;
                SampleDialog inner;
                inner.remember.Hide ();
                innerAnswer = inner.Invoke ();
                return;
            }
            SampleDialog::ButtonClicked (ev);
        }
        bool innerDone = false, innerAnswer = false;
    };
    // Answers are taken by the dialog showing at the time: Click Cancel by the outer, Check and
    // Done by the inner, where Check is refused because the box is hidden. The answer For(777)
    // waits for a dialog 777 that never appears.
    agent.Queue ({DG::Answer::Click (CancelItem), DG::Answer::Check (RememberItem), DG::Answer::Done (),
                  DG::Answer::Check (RememberItem).For (777)});
    Outer outer;
    outer.remember.Check ();
    EXPECT_TRUE (outer.Invoke ());
    EXPECT_TRUE (outer.innerAnswer) << "the inner dialog closed by its OK";
    // Changed after Invoke. The record below must not follow this change.
    outer.remember.Uncheck ();

    // Shown keeps dialogs in the order they were shown, so the outer comes first even though it
    // closed last.
    ASSERT_EQ (agent.Shown ().size (), 2u);
    const DG::ShownDialog& o = agent.Shown ()[0];
    const DG::ShownDialog& i = agent.Shown ()[1];
    EXPECT_EQ (o.resourceId, 900);
    EXPECT_EQ (o.title, "Sample");
    EXPECT_TRUE (o.ItemChecked (RememberItem)) << "recorded as it was when shown";
    EXPECT_TRUE (o.ItemVisible (RememberItem));
    EXPECT_EQ (o.ItemText (HelloItem), "Hello");
    EXPECT_EQ (o.Kind (OkItem), DG::ItemKind::Button);
    // Queries on a missing item give empty text and not-visible rather than failing.
    EXPECT_EQ (o.ItemText (99), "");
    EXPECT_FALSE (o.ItemVisible (99));
    EXPECT_TRUE (o.Accepted ());
    EXPECT_NE (o.rendered.find ("[x] Remember"), std::string::npos);
    EXPECT_FALSE (i.ItemVisible (RememberItem));
    EXPECT_TRUE (i.Accepted ());
    ASSERT_EQ (i.refused.size (), 1u) << "the tick on a hidden box was refused";
    EXPECT_NE (i.refused[0].find ("hidden"), std::string::npos);
    EXPECT_EQ (agent.CountShown (900), 2u);
    EXPECT_EQ (agent.Pending (), 1u) << "the answer for dialog 777 still waits";
}

}   // namespace
