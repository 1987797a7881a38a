// The host's note of the modal dialogs nobody saw: a headless session closes a dialog that no
// queued answer reaches by its button, so the host says what it showed instead, once per showing.
// A text that is one of the host's own error codes gets the code's meaning, as the host knows it.
#include "Session.h"

#include <cstdio>
#include <cstdlib>

namespace HostSim {

namespace {

// The host's meaning of `text` when it is one of its error codes in signed decimal; else empty.
std::string CodeMeaning (const std::string& text)
{
    static const struct {
        GSErrCode code;
        const char* meaning;
    } codes[] = {
        {APIERR_GENERAL, "general failure"},
        {APIERR_BADID, "no such element or item"},
        {APIERR_BADPARS, "bad parameters"},
        {APIERR_NOPLAN, "no open project"},
        {APIERR_NOMODULEDATA, "nothing stored for the add-on"},
        {APIERR_BADDATAVERSION, "stored module data of another version, which the add-on could not read"},
        {APIERR_MISSINGFUNCTION, "the host has no such operation"},
        {APIERR_NOTFOUND, "library part not found"},
        {APIERR_REFUSED, "the host refused a change"},
    };
    if (text.empty () || text.size () > 11)
        return std::string ();
    char* end = nullptr;
    const long long value = std::strtoll (text.c_str (), &end, 10);
    if (end == nullptr || *end != '\0')
        return std::string ();
    for (const auto& known : codes) {
        if (value == known.code) {
            char hex[16];
            std::snprintf (hex, sizeof hex, "0x%08X", static_cast<unsigned> (known.code));
            return std::string (" (host error ") + hex + ": " + known.meaning + ")";
        }
    }
    return std::string ();
}

}   // namespace

std::vector<std::string> Session::UnansweredDialogs () const
{
    std::vector<std::string> lines;
    for (const DG::ShownDialog& dialog : agent.Shown ()) {
        if (dialog.answered)
            continue;
        std::string line =
            "the add-on showed dialog " + std::to_string (dialog.resourceId) + " \"" + dialog.title + "\"";
        const char* separator = ": ";
        for (const DG::ShownItem& item : dialog.items) {
            const bool text = item.kind == DG::ItemKind::LeftText || item.kind == DG::ItemKind::CenterText ||
                              item.kind == DG::ItemKind::RightText;
            if (text && item.visible && !item.text.empty ()) {
                line += separator + item.text + CodeMeaning (item.text);
                separator = " | ";
            }
        }
        lines.push_back (line + " (closed by its button: no answer was queued)");
    }
    return lines;
}

}   // namespace HostSim
