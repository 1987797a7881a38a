// Session scripts: a plain text file of user actions, one per line, that the host program runs
// against a Session (docs/session-script.md has the grammar). ParseSessionScript turns the text
// into steps, a plain value, without running anything; the runner (SessionScriptRun.h) runs them.
//
// Failures: a bad line makes the parse answer false with one message "FILE:LINE: ..." naming what
// was expected. The parser reads only the given text (a zero byte is an error, never an end).
// Pure but for LoadSessionScript's reading of the file.
#pragma once

#include "Session.h"

#include <string>
#include <vector>

namespace HostSim {

enum class ScriptAction {
    Menu,
    Click,
    Radio,
    Edit,
    PopUp,
    SelectRows,
    ListClick,
    DoubleClick,
    Resize,
    CloseBox,
    PaletteMessage,
    Answer,   // queued for the modal dialogs to come (`answer ...`, `check DIALOG ITEM`)
    Save,
    Close,
    Open,
    Event,
    Merge,
    Undo,
    AnswerFile,   // `answer-file PATH [option N]`, `answer-file cancel`: the next save-file dialog
    CancelAtPoll,
    Fail,        // the host's failure switch: `fail OPERATION CODE [FIRST [COUNT]]`
    FailClear,   // `fail-clear`: every operation answers normally again
    FailCreation,   // the dialog framework's creation switch: `fail-creation KIND N`
    SetLevel,       // `set-level NAME LEVEL`: a part's level through the palette and the change dialog
    Print
};

struct ScriptStep {
    ScriptAction action = ScriptAction::Menu;
    Int32 line = 0;     // from 1
    std::string text;   // the line as written, without comment
    Int16 panel = 0;    // dialog resource number; 0: none named
    Int16 item = 0;
    Int16 row = 0;
    Int32 number = 0;   // edit value, pop-up entry, offset, width, event, message, poll
    Int32 height = 0;
    std::vector<Int16> rows;   // select-rows
    // The rows named by their text (`row "Fig Tree"`), found when the step runs: list-click and
    // double-click one (row then 0), select-rows one per row (empty: that row is by number).
    std::vector<std::string> rowTexts;
    DG::Key::Modifiers modifiers = DG::Key::NoModifier;
    std::string path;   // open, merge: as written; resolved against the script's folder
    PrintTarget print = PrintTarget::Report;
    std::string operation;               // fail: the operation's name or selector
    Int32 first = 1, count = 0;          // fail: the calls that fail (count 0: every one from first)
    DG::Answer answer = DG::Answer::Done ();
    Int32 creation = 0;   // fail-creation: the kind of object (DG::Creation)
    bool hasOption = false;   // answer-file: a number for the dialog's field
    Int64 option = 0;
    std::string partName, levelName;   // set-level: as written, without the quotes
};

struct SessionScript {
    std::string fileName;    // for messages
    std::string directory;   // relative project paths are taken from here; empty: as written
    std::vector<ScriptStep> steps;
};

// Parses `text`, the contents of the script named `fileName`.
bool ParseSessionScript (const std::string& fileName, const std::string& text, SessionScript* script,
                         std::string* error);
// Reads and parses the script file at `path`; an unreadable file is an error like a bad line.
bool LoadSessionScript (const std::string& path, SessionScript* script, std::string* error);

// What a run without a script does: the first menu command, then the report and the palette.
SessionScript DefaultSessionScript ();

// A word or line of a script as its messages show it: at most 60 bytes on one line (Quote.h),
// the full length named when it was cut; ScriptQuoted puts it in single quotes.
std::string ScriptExcerpt (const std::string& text);
std::string ScriptQuoted (const std::string& word);

}   // namespace HostSim
