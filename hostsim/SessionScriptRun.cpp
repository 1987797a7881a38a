// Session scripts: the runner, which acts a parsed script's steps on a session.
#include "SessionScriptRun.h"

#include "SetLevel.h"

#include "dg/CreationFailures.h"

namespace HostSim {

namespace {

// Joins a relative path to the script's folder. Empty paths, paths starting with '/' and scripts
// without a directory pass unchanged. For example, directory "tests" and path "a.pln" give
// "tests/a.pln".
std::string Resolve (const SessionScript& script, const std::string& path)
{
    if (path.empty () || path[0] == '/' || script.directory.empty ())
        return path;
    return script.directory + "/" + path;
}

// Maps one step onto one call. Steps that only queue or set state (answers, file answers, events,
// poll cancels, failure switches) answer Ok at once; their effect shows in later calls.
Outcome RunStep (Session& session, const SessionScript& script, const ScriptStep& step)
{
    switch (step.action) {
    case ScriptAction::Menu:
        return session.MenuCommand (step.number);
    case ScriptAction::AnswerFile: {
        FileDialogAnswer answer;
        // An empty path queues a cancelled save-file dialog; Resolve keeps it empty.
        answer.cancel = step.path.empty ();
        answer.path = Resolve (script, step.path);
        answer.hasOption = step.hasOption;
        answer.option = step.option;
        session.QueueFileAnswer (answer);
        return Outcome::Ok ();
    }
    case ScriptAction::Click:
        return session.Click (step.panel, step.item);
    case ScriptAction::Radio:
        return session.SelectRadio (step.panel, step.item);
    case ScriptAction::Edit:
        return session.TypeValue (step.panel, step.item, step.number);
    case ScriptAction::PopUp:
        return session.ChoosePopUp (step.panel, step.item, static_cast<Int16> (step.number));
    case ScriptAction::SelectRows: {
        // Copied so that rows named by text can be replaced by the rows found now. A row with
        // empty text, or beyond the end of rowTexts, keeps its number.
        std::vector<Int16> rows = step.rows;
        for (size_t i = 0; i < rows.size () && i < step.rowTexts.size (); ++i) {
            if (step.rowTexts[i].empty ())
                continue;
            const Outcome found = session.RowByText (step.panel, step.item, step.rowTexts[i], &rows[i]);
            if (!found.IsOk ())
                return found;
        }
        return session.SelectRows (step.panel, step.item, rows);
    }
    case ScriptAction::ListClick:
    case ScriptAction::DoubleClick: {
        // A row text, when given, overrides the row number and is looked up in the list as it
        // reads at this moment.
        Int16 row = step.row;
        if (!step.rowTexts.empty ()) {
            const Outcome found = session.RowByText (step.panel, step.item, step.rowTexts.front (), &row);
            if (!found.IsOk ())
                return found;
        }
        return session.ListClick (step.panel, step.item, row, step.number, step.modifiers,
                                  step.action == ScriptAction::DoubleClick);
    }
    case ScriptAction::Resize:
        return session.Resize (step.panel, step.number, step.height);
    case ScriptAction::CloseBox:
        return session.CloseBox (step.panel);
    case ScriptAction::PaletteMessage:
        return session.PaletteMessage (step.number);
    case ScriptAction::Answer:
        // The step's line is queued with the answer so that an answer no dialog used can be
        // reported by line at the end of the run.
        session.QueueAnswer (step.answer, step.line);
        return Outcome::Ok ();
    case ScriptAction::Save:
        return session.Save ();
    case ScriptAction::Close:
        return session.Close ();
    case ScriptAction::Open:
        return session.Open (Resolve (script, step.path));
    case ScriptAction::Event:
        session.DeliverEvent (step.number);
        return Outcome::Ok ();
    case ScriptAction::Merge:
        return session.Merge (Resolve (script, step.path));
    case ScriptAction::Undo:
        return session.Undo ();
    case ScriptAction::CancelAtPoll:
        session.CancelAtPoll (step.number);
        return Outcome::Ok ();
    case ScriptAction::Fail:
        // RunSessionScript is public and may run without CheckSessionScript first, so an unknown
        // operation is refused here too.
        if (!session.HasOperation (step.operation))
            return Outcome::Bad ("the host has no operation " + ScriptQuoted (step.operation));
        session.FailOperation (step.operation, step.number, step.first, step.count);
        return Outcome::Ok ();
    case ScriptAction::FailClear:
        session.ClearFailures ();
        return Outcome::Ok ();
    case ScriptAction::FailCreation:
        // This switch belongs to the dialog framework, not to the session.
        DG::FailCreation (static_cast<DG::Creation> (step.creation), step.number);
        return Outcome::Ok ();
    case ScriptAction::SetLevel:
        return SetLevel (session, {step.partName, step.levelName});
    case ScriptAction::Print:
        return session.Print (step.print);
    }
    // Reached only for a value outside the enumeration, since every enumerator returns above.
    return Outcome::Fail ("unknown action");
}

// Marks the steps StartSessionWithScript may run before the add-on starts.
bool SetsFailures (const ScriptStep& step)
{
    return step.action == ScriptAction::Fail || step.action == ScriptAction::FailClear;
}

}   // namespace

Outcome CheckSessionScript (const Session& session, const SessionScript& script)
{
    // Every step is checked before any runs; the first unknown operation ends the check.
    for (const ScriptStep& step : script.steps)
        if (step.action == ScriptAction::Fail && !session.HasOperation (step.operation))
            return Outcome::Bad (script.fileName + ":" + std::to_string (step.line) +
                                 ": fail: the host has no operation " + ScriptQuoted (step.operation) +
                                 "; expected a table entry as the add-on calls it (ACAPI_Element_Get), a selector "
                                 "(GDAT) or a saving step (SaveProject:write); print host-calls lists those called");
    return Outcome::Ok ();
}

Outcome RunSessionScript (Session& session, const SessionScript& script)
{
    for (const ScriptStep& step : script.steps) {
        Outcome outcome;
        // An exception becomes a failed outcome, so it is reported with the step's line like any
        // other failure.
        try {
            outcome = RunStep (session, script, step);
        } catch (const std::exception& e) {
            outcome = Outcome::Fail (std::string ("an exception escaped: ") + e.what ());
        } catch (...) {
            outcome = Outcome::Fail ("an exception escaped");
        }
        // A step can succeed while a dialog it opened refused a queued answer. Asking after each
        // step ties that refusal to this step's line.
        if (outcome.IsOk ())
            outcome = session.RefusedAnswers ();
        if (!outcome.IsOk ()) {
            outcome.message = script.fileName + ":" + std::to_string (step.line) + ": " + ScriptExcerpt (step.text) +
                              ": " + outcome.message;
            return outcome;
        }
    }
    // A nonzero result is the line of an answer still queued after the last step.
    if (const Int32 line = session.FirstUnusedAnswerLine ())
        return Outcome::Fail (script.fileName + ":" + std::to_string (line) +
                              ": the answer was never used: no dialog it fits was shown");
    return Outcome::Ok ();
}

Outcome StartSessionWithScript (Session& session, SessionScript* script)
{
    // The whole script is checked, including `fail` lines after the leading ones.
    Outcome outcome = CheckSessionScript (session, *script);
    if (!outcome.IsOk ())
        return outcome;
    // The copy keeps fileName and directory, so messages and resolved paths match the full script.
    SessionScript leading = *script;
    size_t setUp = 0;
    // Only the unbroken run at the start counts. For example, the steps fail, fail-clear, menu,
    // fail give setUp 2: both leading steps run now, and menu, fail stay in `script`.
    while (setUp < script->steps.size () && SetsFailures (script->steps[setUp]))
        ++setUp;
    leading.steps.resize (setUp);
    // Taken out of the caller's script so a later RunSessionScript does not run them twice.
    script->steps.erase (script->steps.begin (), script->steps.begin () + static_cast<std::ptrdiff_t> (setUp));
    outcome = RunSessionScript (session, leading);
    // Start comes only after the leading steps, so their failure switch already applies to the
    // add-on's start-up calls.
    return outcome.IsOk () ? session.Start () : outcome;
}

}   // namespace HostSim
