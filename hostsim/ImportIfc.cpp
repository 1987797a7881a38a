// The import, then the mapping onto a project, only when the import is whole.
#include "ImportIfc.h"

#include "ImportedProject.h"

#include <memory>
#include <utility>

namespace HostSim {

namespace {

// Runs the import into a fresh model and maps it onto the project only on Done. On any other
// status the project is never assigned, so it keeps what it held, while the report and error text
// hold whatever the importer wrote.
template <typename Importing> Import::ImportStatus Mapped (Project* project, Importing importing)
{
    // Shared, because ProjectOf keeps the model as the project's importedFrom once it is mapped.
    auto model = std::make_shared<Import::ImportedModel> ();
    const Import::ImportStatus status = importing (model.get ());
    if (status == Import::ImportStatus::Done)
        *project = ProjectOf (std::move (model));
    return status;
}

}   // namespace

Import::ImportStatus ImportIfcFile (const std::string& path, Project* project, Import::ImportReport* report,
                                    std::string* error, const Import::ImportOptions& options)
{
    return Mapped (project, [&] (Import::ImportedModel* model) {
        return Import::ImportIfcFile (path, model, report, error, options);
    });
}

Import::ImportStatus ImportIfcText (const std::string& name, std::string text, Project* project,
                                    Import::ImportReport* report, std::string* error,
                                    const Import::ImportOptions& options)
{
    return Mapped (project, [&] (Import::ImportedModel* model) {
        // The text taken by value is moved on into the importer rather than copied again.
        return Import::ImportIfcText (name, std::move (text), model, report, error, options);
    });
}

}   // namespace HostSim
