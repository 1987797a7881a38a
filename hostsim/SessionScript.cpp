// Session scripts: the line parser (one table of actions). SessionScriptRun.cpp runs what it makes.
//
// Grammar, one action per line; words are separated by blanks; a word that starts with `#` starts
// a comment that runs to the end of the line; blank lines are ignored; a byte-order mark before
// the first line is read past:
//   line    = action { word } [ comment ]
//   word    = '"' { any but '"' } '"' { nonblank } | nonblank { nonblank }   (a quoted text is one word)
//   number  = [ "-" ] digit { digit }            (decimal, range-checked per place)
//   ROW     = number | "row" '"' TEXT '"'        (list-click, double-click, select-rows: a row by its text)
//   mods    = { "command" | "option" | "shift" } (each at most once)
//   answer  = "answer" [ DIALOG ] ( "click" ITEM | "check" ITEM | "uncheck" ITEM | "select" ITEM ROW
//           | "list-click" ITEM ROW X mods | "double-click" ITEM ROW X mods
//           | "hotkey" [ KEY mods ] | "close-box" | "done" )
//   fail    = "fail" OPERATION CODE [ FIRST [ COUNT ] ]   (CODE decimal, or hex after "0x")
// The other actions and their words are the table `actions` below.
#include "SessionScript.h"

#include "Quote.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace HostSim {

namespace {

constexpr Int32 MaxInt16 = std::numeric_limits<Int16>::max ();
constexpr Int32 MaxInt32 = std::numeric_limits<Int32>::max ();

// Thrown by the Take* helpers and the action parsers, and caught only in ParseSessionScript, which
// puts the file name and line number in front of `message` and stops the parse there.
struct ParseError {
    std::string message;
};

// The words of one line and the place reached; every Take* names what it expected when it fails.
class Words {
public:
    // `words` holds the words after the action's name and `action` is that name, so every message
    // starts with it, as in "click: expected an item number (1 to 32767), found 'x'".
    Words (std::vector<std::string> words, std::string action) : words (std::move (words)), action (std::move (action))
    {
    }

    bool AtEnd () const { return next >= words.size (); }
    // Precondition: not AtEnd; each caller checks AtEnd before peeking.
    const std::string& Peek () const { return words[next]; }

    // Never returns: it throws a ParseError that names what was expected and either the quoted
    // word at the current place or "the end of the line".
    [[noreturn]] void Expected (const std::string& what) const
    {
        const std::string found = AtEnd () ? std::string ("the end of the line") : ScriptQuoted (words[next]);
        throw ParseError{action + ": expected " + what + ", found " + found};
    }

    std::string TakeWord (const std::string& what)
    {
        if (AtEnd ())
            Expected (what);
        return words[next++];
    }

    // A word is taken only when it is a number and falls within [low, high]; otherwise nothing is
    // consumed and the message shows the range. Digits are summed in a long long, and the sum may
    // reach MaxInt32 + 1 so that "-2147483648" still fits. For that word the sum is 2147483648,
    // which is negated to -2147483648, and "edit" accepts it. The same digits without the minus
    // sign exceed `high` and fail.
    Int32 TakeNumber (const std::string& what, Int32 low, Int32 high)
    {
        const std::string expected = what + " (" + std::to_string (low) + " to " + std::to_string (high) + ")";
        if (AtEnd () || !IsNumber (words[next]))
            Expected (expected);
        const std::string& word = words[next];
        const bool negative = word[0] == '-';
        long long value = 0;
        for (size_t i = negative ? 1 : 0; i < word.size (); ++i) {
            value = value * 10 + (word[i] - '0');
            // Stops at the first digit that pushes the sum past 2147483648, so an 11-digit word
            // fails without being read to its end.
            if (value > static_cast<long long> (MaxInt32) + 1)
                Expected (expected);
        }
        value = negative ? -value : value;
        if (value < low || value > high)
            Expected (expected);
        ++next;
        return static_cast<Int32> (value);
    }

    // Dialog, item and row numbers lie in low..32767 (low is 1 by default), so the cast to Int16
    // cannot overflow. A 0 never comes from here, and callers can use 0 to mean "none given".
    Int16 TakeShort (const std::string& what, Int32 low = 1)
    {
        return static_cast<Int16> (TakeNumber (what, low, MaxInt16));
    }

    // Takes every word left on the line, so modifiers can only come last. Any other word, or a
    // modifier named twice, is an error: "shift shift" fails at the second "shift".
    DG::Key::Modifiers TakeModifiers ()
    {
        DG::Key::Modifiers modifiers = DG::Key::NoModifier;
        while (!AtEnd ()) {
            const std::string& word = words[next];
            DG::Key::Modifiers flag = word == "command"  ? DG::Key::Command
                                      : word == "option" ? DG::Key::Option
                                      : word == "shift"  ? DG::Key::Shift
                                                         : 0;
            if (flag == 0 || (modifiers & flag) != 0)
                Expected ("a modifier key not named before (command, option, shift) or the end of the line");
            modifiers |= flag;
            ++next;
        }
        return modifiers;
    }

    // Called after each action's parser, so a line with extra words is refused instead of being
    // partly read.
    void End ()
    {
        if (!AtEnd ())
            Expected ("the end of the line");
    }

private:
    // An optional leading '-' followed by 1 to 11 decimal digits. A lone "-" and an empty word
    // fail, and the length limit keeps the sum in TakeNumber from growing without bound.
    static bool IsNumber (const std::string& word)
    {
        const size_t start = !word.empty () && word[0] == '-' ? 1 : 0;
        if (word.size () == start || word.size () - start > 11)
            return false;
        for (size_t i = start; i < word.size (); ++i)
            if (word[i] < '0' || word[i] > '9')
                return false;
        return true;
    }

    std::vector<std::string> words;
    std::string action;
    size_t next = 0;
};

Int16 TakePanel (Words& w)
{
    return w.TakeShort ("a dialog number");
}
// A dialog number, or the word "palette" (0): the one visible modeless window.
Int16 TakeWindow (Words& w)
{
    if (!w.AtEnd () && w.Peek () == "palette") {
        w.TakeWord ("palette");
        return 0;
    }
    if (w.AtEnd () || w.Peek ().empty () || w.Peek ()[0] < '0' || w.Peek ()[0] > '9')
        w.Expected ("a dialog number (1 to 32767) or palette");
    return TakePanel (w);
}

Int16 TakeItem (Words& w)
{
    return w.TakeShort ("an item number");
}
Int16 TakeRow (Words& w)
{
    return w.TakeShort ("a row number");
}
// A row number, or `row "TEXT"`: the row is found by its text when the step runs (0 then, and
// `text` set).
Int16 TakeRowOrText (Words& w, std::string* text)
{
    text->clear ();
    if (w.AtEnd () || (w.Peek () != "row" && w.Peek ().find_first_not_of ("-0123456789") != std::string::npos))
        w.Expected ("a row number (1 to 32767) or row \"TEXT\"");
    if (w.Peek () != "row")
        return TakeRow (w);
    w.TakeWord ("row");
    const std::string expected = "a row's text in double quotes";
    if (w.AtEnd ())
        w.Expected (expected);
    const std::string& word = w.Peek ();
    // The quoted text must be a single word with a closing quote at its very end, no quote inside
    // it and at least one character: `row ""` and `row "a"b` are both refused.
    if (word.size () < 3 || word.front () != '"' || word.back () != '"' ||
        word.find ('"', 1) != word.size () - 1)
        w.Expected (expected);
    *text = w.TakeWord (expected).substr (1, word.size () - 2);
    return 0;
}
// A word, or a text in double quotes (blanks and '#' kept) without its quotes.
std::string TakeText (Words& w, const std::string& what)
{
    const std::string expected = what + " (in double quotes when it holds a blank)";
    if (w.AtEnd ())
        w.Expected (expected);
    const std::string& word = w.Peek ();
    if (word.front () != '"')
        return w.TakeWord (expected);
    if (word.size () < 3 || word.back () != '"' || word.find ('"', 1) != word.size () - 1)
        w.Expected (expected);
    return w.TakeWord (expected).substr (1, word.size () - 2);
}
Int32 TakeOffset (Words& w)
{
    return w.TakeNumber ("a horizontal offset in pixels", 0, MaxInt16);
}

// Named keys are checked first. Otherwise the key must be one printable ASCII character other than
// a blank (0x21 to 0x7E), and its byte value is the key code.
DG::Key::Code TakeKey (Words& w)
{
    static const struct {
        const char* name;
        DG::Key::Code code;
    } named[] = {{"enter", DG::Key::Enter},   {"tab", DG::Key::Tab},       {"back", DG::Key::Back},
                 {"delete", DG::Key::Delete}, {"escape", DG::Key::Escape}, {"up", DG::Key::Up},
                 {"down", DG::Key::Down},     {"left", DG::Key::Left},     {"right", DG::Key::Right}};
    const std::string expected = "a key (enter, tab, back, delete, escape, up, down, left, right or one character)";
    if (w.AtEnd ())
        w.Expected (expected);
    const std::string& word = w.Peek ();
    for (const auto& key : named) {
        if (word == key.name) {
            w.TakeWord (expected);
            return key.code;
        }
    }
    if (word.size () == 1 && static_cast<unsigned char> (word[0]) > 0x20 &&
        static_cast<unsigned char> (word[0]) < 0x7F) {
        w.TakeWord (expected);
        return static_cast<unsigned char> (word[0]);
    }
    // Expected throws, so no value is returned after it.
    w.Expected (expected);
}

// A leading word that starts with a digit or '-' is read as the dialog number, so "-1" fails the
// range check instead of being read as an answer kind. Because TakePanel never gives 0, `dialog !=
// 0` means a dialog was named, and only then is the answer bound to it with `For`.
void ParseAnswer (Words& w, ScriptStep& step)
{
    Int16 dialog = 0;
    if (!w.AtEnd () && !w.Peek ().empty () && (w.Peek ()[0] == '-' || (w.Peek ()[0] >= '0' && w.Peek ()[0] <= '9')))
        dialog = TakePanel (w);
    const std::string kinds =
        "an answer (click, check, uncheck, select, list-click, double-click, hotkey, close-box, done)";
    const std::string kind = w.TakeWord (kinds);
    DG::Answer answer = DG::Answer::Done ();
    if (kind == "click") {
        answer = DG::Answer::Click (TakeItem (w));
    } else if (kind == "check") {
        answer = DG::Answer::Check (TakeItem (w));
    } else if (kind == "uncheck") {
        answer = DG::Answer::Uncheck (TakeItem (w));
    } else if (kind == "select") {
        const Int16 item = TakeItem (w);
        answer = DG::Answer::SelectRow (item, TakeRow (w));
    } else if (kind == "list-click" || kind == "double-click") {
        const Int16 item = TakeItem (w);
        const Int16 row = TakeRow (w);
        const Int32 offset = TakeOffset (w);
        const DG::Key::Modifiers modifiers = w.TakeModifiers ();
        answer = kind == "list-click" ? DG::Answer::ClickRow (item, row, offset, modifiers)
                                      : DG::Answer::DoubleClickRow (item, row, offset, modifiers);
    } else if (kind == "hotkey") {
        // A bare "hotkey" means Escape with no modifiers. Modifiers are read only after an
        // explicit key, so "hotkey shift" fails in TakeKey.
        const DG::Key::Code key = w.AtEnd () ? DG::Key::Escape : TakeKey (w);
        answer = DG::Answer::HotKey (key, w.TakeModifiers ());
    } else if (kind == "close-box") {
        answer = DG::Answer::CloseBox ();
    } else if (kind == "done") {
        answer = DG::Answer::Done ();
    } else {
        throw ParseError{"answer: expected " + kinds + ", found " + ScriptQuoted (kind)};
    }
    step.answer = dialog != 0 ? answer.For (dialog) : answer;
}

PrintTarget TakePrintTarget (Words& w)
{
    const std::string expected = "what to print (report, palette, selection, module-data, dialogs, host-calls, menu)";
    const std::string word = w.TakeWord (expected);
    if (word == "report")
        return PrintTarget::Report;
    if (word == "palette")
        return PrintTarget::Palette;
    if (word == "selection")
        return PrintTarget::Selection;
    if (word == "module-data")
        return PrintTarget::ModuleData;
    if (word == "dialogs")
        return PrintTarget::Dialogs;
    if (word == "host-calls")
        return PrintTarget::HostCalls;
    if (word == "menu")
        return PrintTarget::Menu;
    throw ParseError{"print: expected " + expected + ", found " + ScriptQuoted (word)};
}

// An error code: a whole number, or up to 8 hex digits after "0x" (the form codes are written in).
Int32 TakeCode (Words& w)
{
    const std::string expected = "an error code (a nonzero whole number, or 0x and 1 to 8 hex digits)";
    if (w.AtEnd ())
        w.Expected (expected);
    const std::string word = w.Peek ();
    const bool hex = word.size () > 2 && word.size () <= 10 && word.compare (0, 2, "0x") == 0 &&
                     word.find_first_not_of ("0123456789abcdefABCDEF", 2) == std::string::npos;
    const size_t digitsFrom = !word.empty () && word[0] == '-' ? 1 : 0;
    const bool decimal = word.size () > digitsFrom && word.size () - digitsFrom <= 10 &&
                         word.find_first_not_of ("0123456789", digitsFrom) == std::string::npos;
    long long value = hex ? static_cast<long long> (std::stoull (word.substr (2), nullptr, 16))
                          : decimal ? std::stoll (word) : 0;
    if (hex)
        value = static_cast<Int32> (static_cast<UInt32> (value));
    if (value == 0 || value < std::numeric_limits<Int32>::min () || value > MaxInt32)
        w.Expected (expected);
    w.TakeWord (expected);
    return static_cast<Int32> (value);
}

// list-click and double-click: PANEL ITEM ROW X [mods], the row by number or by text.
void ParseRowClick (Words& w, ScriptStep& s)
{
    s.panel = TakePanel (w);
    s.item = TakeItem (w);
    std::string text;
    s.row = TakeRowOrText (w, &text);
    if (!text.empty ())
        s.rowTexts.push_back (text);
    s.number = TakeOffset (w);
    s.modifiers = w.TakeModifiers ();
}

using ActionParser = void (*) (Words& w, ScriptStep& step);

// One action word, the step kind it produces and the parser that reads the rest of the line.
// Several words can share a kind: "check", "uncheck" and "answer" all produce Answer.
struct ActionEntry {
    const char* name;
    ScriptAction action;
    ActionParser parse;   // reads the words after the action's name
};

// The order of this table is the order ActionNames lists in the unknown-action message. Every
// entry's parser leaves the checking of trailing words to End.
const ActionEntry actions[] = {
    {"menu", ScriptAction::Menu,
     [] (Words& w, ScriptStep& s) {
         // A number is read only when the next word starts with a digit, and it defaults to 1.
         // "menu -1" therefore leaves "-1" unread, and End refuses the line.
         const bool numbered = !w.AtEnd () && !w.Peek ().empty () && w.Peek ()[0] >= '0' && w.Peek ()[0] <= '9';
         s.number = numbered ? w.TakeNumber ("a menu command number", 1, 100) : 1;
     }},
    {"click", ScriptAction::Click,
     [] (Words& w, ScriptStep& s) {
         s.panel = TakePanel (w);
         s.item = TakeItem (w);
     }},
    {"radio", ScriptAction::Radio,
     [] (Words& w, ScriptStep& s) {
         s.panel = TakePanel (w);
         s.item = TakeItem (w);
     }},
    {"edit", ScriptAction::Edit,
     [] (Words& w, ScriptStep& s) {
         s.panel = TakePanel (w);
         s.item = TakeItem (w);
         s.number = w.TakeNumber ("a value", std::numeric_limits<Int32>::min (), MaxInt32);
     }},
    {"popup", ScriptAction::PopUp,
     [] (Words& w, ScriptStep& s) {
         s.panel = TakePanel (w);
         s.item = TakeItem (w);
         s.number = w.TakeShort ("a pop-up entry");
     }},
    {"check", ScriptAction::Answer,
     [] (Words& w, ScriptStep& s) {
         // The same answer as "answer DIALOG check ITEM", except that here the dialog number is
         // required.
         const Int16 dialog = TakePanel (w);
         s.answer = DG::Answer::Check (TakeItem (w)).For (dialog);
     }},
    {"uncheck", ScriptAction::Answer,
     [] (Words& w, ScriptStep& s) {
         const Int16 dialog = TakePanel (w);
         s.answer = DG::Answer::Uncheck (TakeItem (w)).For (dialog);
     }},
    {"select-rows", ScriptAction::SelectRows,
     [] (Words& w, ScriptStep& s) {
         // Reads at least one row and then every word left. `rows` and `rowTexts` grow together,
         // so index i of each describes the same row: a number with an empty text, or 0 with its
         // text. TakeRowOrText clears `text` each time.
         s.panel = TakePanel (w);
         s.item = TakeItem (w);
         std::string text;
         do {
             s.rows.push_back (TakeRowOrText (w, &text));
             s.rowTexts.push_back (text);
         } while (!w.AtEnd ());
     }},
    {"list-click", ScriptAction::ListClick, &ParseRowClick},
    {"double-click", ScriptAction::DoubleClick, &ParseRowClick},
    {"resize", ScriptAction::Resize,
     [] (Words& w, ScriptStep& s) {
         // `number` is the width and `height` the height; both are 1 to 32767, and the window is a
         // dialog number or "palette".
         s.panel = TakeWindow (w);
         s.number = w.TakeNumber ("a width in pixels", 1, MaxInt16);
         s.height = w.TakeNumber ("a height in pixels", 1, MaxInt16);
     }},
    {"close-box", ScriptAction::CloseBox,
     [] (Words& w, ScriptStep& s) {
         // With nothing after "close-box", `panel` keeps the value the step was built with.
         if (!w.AtEnd ())
             s.panel = TakeWindow (w);
     }},
    {"palette-message", ScriptAction::PaletteMessage,
     [] (Words& w, ScriptStep& s) { s.number = w.TakeNumber ("a palette message number", 0, MaxInt32); }},
    {"answer", ScriptAction::Answer, &ParseAnswer},
    {"save", ScriptAction::Save, [] (Words&, ScriptStep&) {}},
    {"close", ScriptAction::Close, [] (Words&, ScriptStep&) {}},
    {"open", ScriptAction::Open, [] (Words& w, ScriptStep& s) { s.path = w.TakeWord ("a project file"); }},
    {"event", ScriptAction::Event,
     [] (Words& w, ScriptStep& s) { s.number = w.TakeNumber ("a project event number", 1, MaxInt32); }},
    {"merge", ScriptAction::Merge, [] (Words& w, ScriptStep& s) { s.path = w.TakeWord ("a project file"); }},
    {"undo", ScriptAction::Undo, [] (Words&, ScriptStep&) {}},
    {"answer-file", ScriptAction::AnswerFile,
     [] (Words& w, ScriptStep& s) {
         // "cancel" is stored as an empty path, so a file literally named cancel cannot be given.
         // The "option N" pair may follow only a real path; "cancel option 3" is refused by End.
         s.path = w.TakeWord ("a file to save to, or cancel");
         if (s.path == "cancel")
             s.path.clear ();
         else if (!w.AtEnd ()) {
             if (w.Peek () != "option")
                 w.Expected ("the word option and a number, or the end of the line");
             w.TakeWord ("option");
             s.hasOption = true;
             s.option = w.TakeNumber ("a whole number for the dialog's field", 0, MaxInt32);
         }
     }},
    {"cancel-at-poll", ScriptAction::CancelAtPoll,
     [] (Words& w, ScriptStep& s) { s.number = w.TakeNumber ("a poll number", 1, MaxInt32); }},
    {"print", ScriptAction::Print, [] (Words& w, ScriptStep& s) { s.print = TakePrintTarget (w); }},
    {"fail", ScriptAction::Fail,
     [] (Words& w, ScriptStep& s) {
         // The operation word is taken as written. FIRST (1 or more) and COUNT (0 or more) are
         // each optional, and COUNT can appear only after FIRST.
         s.operation = w.TakeWord ("an operation name or selector");
         s.number = TakeCode (w);
         if (!w.AtEnd ())
             s.first = w.TakeNumber ("the first failing call", 1, MaxInt32);
         if (!w.AtEnd ())
             s.count = w.TakeNumber ("the number of failing calls (0: all)", 0, MaxInt32);
     }},
    {"fail-clear", ScriptAction::FailClear, [] (Words&, ScriptStep&) {}},
    {"set-level", ScriptAction::SetLevel,
     [] (Words& w, ScriptStep& s) {
         s.partName = TakeText (w, "a library part's name or unique ID");
         s.levelName = TakeText (w, "a level's name or number");
     }},
    {"fail-creation", ScriptAction::FailCreation,
     [] (Words& w, ScriptStep& s) {
         // The position of the kind in `kinds` becomes `creation`, 0 for palette through 5 for
         // tab-page, so reordering this list changes what each stored number means.
         static const char* const kinds[] = {"palette", "surface", "panel-set", "panel", "separate-panel", "tab-page"};
         const std::string expected =
             "an object kind (palette, surface, panel-set, panel, separate-panel, tab-page)";
         const std::string kind = w.TakeWord (expected);
         s.creation = -1;
         for (Int32 k = 0; k < static_cast<Int32> (std::size (kinds)); ++k)
             if (kind == kinds[k])
                 s.creation = k;
         if (s.creation < 0)
             throw ParseError{"fail-creation: expected " + expected + ", found " + ScriptQuoted (kind)};
         s.number = w.TakeNumber ("which creation from now on fails (1: the next; 0: none)", 0, MaxInt32);
     }},
};

// Joins every action name in table order with ", ".
std::string ActionNames ()
{
    std::string names;
    for (const ActionEntry& entry : actions)
        names += (names.empty () ? "" : ", ") + std::string (entry.name);
    return names;
}

// The words of a line up to its comment.
std::vector<std::string> SplitWords (const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size ()) {
        while (i < line.size () && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size () || line[i] == '#')
            break;
        const size_t start = i;
        if (line[i] == '"') {   // a quoted text is one word, blanks and '#' included
            const size_t close = line.find ('"', i + 1);
            i = close == std::string::npos ? line.size () : close + 1;
        }
        while (i < line.size () && line[i] != ' ' && line[i] != '\t')
            ++i;
        words.push_back (line.substr (start, i - start));
    }
    return words;
}

// Gives the step's text as its words joined by single blanks, with comments and extra blanks
// dropped.
std::string Joined (const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty () ? "" : " ") + word;
    return text;
}

}   // namespace

std::string ScriptExcerpt (const std::string& text)
{
    return Shown (text, 60);
}

// Puts single quotes around the excerpt; each found word in the parse messages is shown this way.
std::string ScriptQuoted (const std::string& word)
{
    return "'" + ScriptExcerpt (word) + "'";
}

// Steps are built in a local script, and `*script` is replaced only when every line parses. On
// failure `*script` is left as it was, and `*error` names the file, the line and the problem.
// Blank and comment lines still count toward the line number, so each step's `line` matches the
// line in the file.
bool ParseSessionScript (const std::string& fileName, const std::string& text, SessionScript* script,
                         std::string* error)
{
    SessionScript parsed;
    parsed.fileName = fileName;
    Int32 line = 0;
    // A byte-order mark before the first line is read past, as the project reader does.
    size_t start = text.compare (0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size ()) {
        // Each '\n' ends a line, and a final '\n' does not start an empty extra line, because
        // `start` then equals the text's size.
        ++line;
        size_t end = text.find ('\n', start);
        if (end == std::string::npos)
            end = text.size ();
        std::string content = text.substr (start, end - start);
        start = end + 1;
        // Drops the '\r' of a CRLF line ending, so the last word of such a line gets no '\r'
        // attached.
        if (!content.empty () && content.back () == '\r')
            content.pop_back ();
        const std::string place = fileName + ":" + std::to_string (line) + ": ";
        // A zero byte anywhere in a line refuses the whole script.
        if (content.find ('\0') != std::string::npos) {
            *error = place + "a zero byte; expected text";
            return false;
        }
        std::vector<std::string> words = SplitWords (content);
        if (words.empty ())
            continue;
        // Finds the entry whose name equals the first word; the names in the table are all
        // different, so at most one matches.
        const ActionEntry* entry = nullptr;
        for (const ActionEntry& candidate : actions)
            if (words[0] == candidate.name)
                entry = &candidate;
        if (entry == nullptr) {
            *error = place + "unknown action " + ScriptQuoted (words[0]) + "; expected one of " + ActionNames ();
            return false;
        }
        ScriptStep step;
        step.action = entry->action;
        step.line = line;
        step.text = Joined (words);
        try {
            Words rest (std::vector<std::string> (words.begin () + 1, words.end ()), words[0]);
            entry->parse (rest, step);
            rest.End ();
        } catch (const ParseError& e) {
            *error = place + e.message;
            return false;
        }
        parsed.steps.push_back (std::move (step));
    }
    *script = std::move (parsed);
    return true;
}

// The file is read whole and then parsed. On success `directory` is set to the part of the path
// before the last '/'. Every failure sets `*error` and leaves `*script` unchanged.
bool LoadSessionScript (const std::string& path, SessionScript* script, std::string* error)
{
    const int fd = open (path.c_str (), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": cannot read the session script: " + std::strerror (errno);
        return false;
    }
    std::string text;
    struct stat status {};
    // Opening a folder read-only can succeed, so it is refused here with its own message instead
    // of failing later at the read.
    if (fstat (fd, &status) == 0 && S_ISDIR (status.st_mode)) {
        close (fd);
        *error = path + ": is a folder; expected a session script file";
        return false;
    }
    char chunk[64 * 1024];
    for (;;) {
        // A read interrupted by a signal (EINTR) is retried. Any other error is saved before
        // `close`, because `close` can change errno.
        const ssize_t n = read (fd, chunk, sizeof chunk);
        if (n > 0) {
            text.append (chunk, static_cast<size_t> (n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int cause = errno;
            close (fd);
            *error = path + ": cannot read the session script: " + std::strerror (cause);
            return false;
        }
    }
    close (fd);
    if (!ParseSessionScript (path, text, script, error))
        return false;
    const auto slash = path.rfind ('/');
    // For "scripts/a.txt" this gives "scripts", for "/a.txt" it gives "/" (kept so the root is not
    // lost), and for "a.txt" it gives the empty string.
    script->directory = slash == std::string::npos ? std::string () : path.substr (0, slash == 0 ? 1 : slash);
    return true;
}

// Parses fixed text into three steps: menu command 1, print report, print palette. The name
// "(first click)" stands where a file name would appear in any message, and the returned success
// and error are not checked.
SessionScript DefaultSessionScript ()
{
    SessionScript script;
    std::string error;
    ParseSessionScript ("(first click)", "menu\nprint report\nprint palette\n", &script, &error);
    return script;
}

}   // namespace HostSim
