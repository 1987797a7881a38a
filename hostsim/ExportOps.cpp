// Table entries for what an add-on needs to save something of its own: the save-file dialog
// (answered from Host::fileDialogAnswers: the session script's `answer-file` lines or the
// command line's --export; its check box ticked by --csv-bom) and the open project's name ('PRJN').
// The dialog refuses a file the add-on must not write over (SaveTarget.h: the opened file, the
// project's file, a project or IFC file) as a real one alerts the user, who then cancels: the
// reason goes to fileDialogRefusals.
#include "Host.h"
#include "SaveTarget.h"

#include <cstdio>
#include <cstring>

namespace HostSim {

namespace {

GSErrCode SaveFileDialog (API_Client c, API_SaveFileDialog* dialog)
{
    Host& host = Host::Of (c);
    if (GSErrCode e = host.failures.Check ("ACAPI_SaveFileDialog"))
        return e;
    if (dialog == nullptr)
        return APIERR_BADPARS;
    dialog->title[sizeof dialog->title - 1] = '\0';
    host.fileDialogsShown.emplace_back (dialog->title);
    dialog->optionGiven = 0;
    dialog->option = 0;
    dialog->checked = 0;
    if (host.fileDialogAnswers.empty ())
        return APIERR_CANCEL;
    const FileDialogAnswer answer = host.fileDialogAnswers.front ();
    host.fileDialogAnswers.pop_front ();
    if (answer.cancel)
        return APIERR_CANCEL;
    if (answer.path.empty () || answer.path.size () >= sizeof dialog->path)
        return APIERR_BADPARS;
    std::string refusal;
    if (!CheckExportTarget (host.project, answer.path, &refusal)) {
        host.fileDialogRefusals.push_back (refusal);
        return APIERR_CANCEL;
    }
    std::memset (dialog->path, 0, sizeof dialog->path);
    std::memcpy (dialog->path, answer.path.data (), answer.path.size ());
    dialog->optionCaption[sizeof dialog->optionCaption - 1] = '\0';
    if (dialog->optionCaption[0] != '\0') {
        if (answer.hasOption) {
            dialog->optionGiven = 1;
            dialog->option = answer.option;
        } else if (host.hasDialogOption) {
            dialog->optionGiven = 1;
            dialog->option = host.dialogOption;
        }
    }
    dialog->checkCaption[sizeof dialog->checkCaption - 1] = '\0';
    if (dialog->checkCaption[0] != '\0' && host.dialogChecked)
        dialog->checked = 1;
    return NoError;
}

// 'PRJN': par1 the record; the project file's name without folder and extension, or the name an
// imported model goes by until it is saved.
GSErrCode ProjectInfo (Host& host, AddonClient&, void* par1, void*)
{
    auto* info = static_cast<API_ProjectInfo*> (par1);
    if (info == nullptr)
        return APIERR_BADPARS;
    std::string name = host.project.path;
    const auto slash = name.rfind ('/');
    if (slash != std::string::npos)
        name.erase (0, slash + 1);
    const auto dot = name.rfind ('.');
    if (dot != std::string::npos && dot > 0)
        name.erase (dot);
    if (host.project.path.empty ())
        name = host.project.importedName;
    std::memset (info, 0, sizeof (API_ProjectInfo));
    std::snprintf (info->name, sizeof info->name, "%s", name.c_str ());
    return NoError;
}

}   // namespace

void InstallExportOps (Host& host, API_HostTable& table)
{
    table.saveFileDialog = &SaveFileDialog;
    host.RegisterSelector (OpGroup::Environment, APIEnv_ProjectInfoID, &ProjectInfo);
}

}   // namespace HostSim
