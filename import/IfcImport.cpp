// The importer: check and index the text; convert the products its classes name at two
// tessellations (ProductConversion.h) while one thread walks the model's skeleton (IfcModel.h),
// then the few the walk counts otherwise; then map it all onto the imported model
// (ModelMapping.h). Reads the file, watches memory, and says what went wrong where.
#include "IfcImport.h"

#include "IfcGeometry.h"
#include "IfcModel.h"
#include "MemoryWatch.h"
#include "ModelMapping.h"
#include "ProductConversion.h"
#include "StepScan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Import {

std::string ImportReport::Summary () const
{
    if (withoutGeometry.empty ())
        return std::string ();
    const MissingGeometry& first = withoutGeometry.front ();
    return std::to_string (withoutGeometry.size ()) + (withoutGeometry.size () == 1 ? " product" : " products") +
           " without geometry, first: #" + std::to_string (first.id) + " " + first.ifcClass + " (line " +
           std::to_string (first.line) + ")";
}

std::vector<std::string> ImportReport::Warnings () const
{
    std::vector<std::string> lines;
    if (missingReferences != 0)
        lines.push_back (std::to_string (missingReferences) +
                         (missingReferences == 1 ? " reference to an undefined id" : " references to undefined ids") +
                         ", read as missing; first: " + firstMissingReference);
    if (unread != 0)
        lines.push_back (
            std::to_string (unread) +
            (unread == 1 ? " entity the IFC library does not read" : " entities the IFC library does not read") +
            ", first: " + firstUnread);
    if (!withoutGeometry.empty ()) {
        lines.push_back (Summary ());
        lines.push_back ("#" + std::to_string (withoutGeometry.front ().id) + ": " + withoutGeometry.front ().reason);
    }
    if (!uncutOpenings.empty ()) {
        const UncutOpening& first = uncutOpenings.front ();
        lines.push_back (
            std::to_string (uncutOpenings.size ()) + (uncutOpenings.size () == 1 ? " opening" : " openings") +
            " could not be cut (kept uncut), first: #" + std::to_string (first.opening) + " (line " +
            std::to_string (first.line) + ") in #" + std::to_string (first.element) + " " + first.elementClass);
    }
    if (withoutStorey != 0)
        lines.push_back (std::to_string (withoutStorey) + (withoutStorey == 1 ? " element stands" : " elements stand") +
                         " on no storey; put on story 0");
    return lines;
}

int DefaultThreads ()
{
    return static_cast<int> (std::clamp (std::thread::hardware_concurrency (), 1u, 64u));
}

bool IsIfcFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    char head[64] = {};
    in.read (head, sizeof head);
    return LooksLikeStep (std::string (head, static_cast<size_t> (in.gcount ())));
}

ImportStatus ImportIfcFile (const std::string& path, ImportedModel* model, ImportReport* report, std::string* error,
                            const ImportOptions& options)
{
    // Read straight into the one string the import keeps (a stream's buffer would hold it twice).
    auto unreadable = [&] (const char* why) {
        *error = path + ": cannot be read: " + why;
        return ImportStatus::BadInput;
    };
    const int fd = ::open (path.c_str (), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return unreadable (std::strerror (errno));
    struct stat st {};
    if (::fstat (fd, &st) == 0 && S_ISDIR (st.st_mode)) {
        ::close (fd);
        return unreadable ("it is a folder");
    }
    std::string text;
    try {
        if (S_ISREG (st.st_mode) && st.st_size > 0)
            text.reserve (static_cast<size_t> (st.st_size));
    } catch (const std::bad_alloc&) {
        ::close (fd);
        return unreadable ("out of memory for its text");
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read (fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int saved = errno;
            ::close (fd);
            return unreadable (std::strerror (saved));
        }
        if (n == 0)
            break;
        try {
            text.append (buffer, static_cast<size_t> (n));
        } catch (const std::bad_alloc&) {
            ::close (fd);
            return unreadable ("out of memory for its text");
        }
    }
    ::close (fd);
    return ImportIfcText (path, std::move (text), model, report, error, options);
}

namespace {

ImportStatus ImportUnwatched (const std::string& name, std::string text, ImportedModel* imported, ImportReport* report,
                              std::string* error, const ImportOptions& options)
{
    if (options.progress)
        options.progress (0, 0);   // reading the file
    StepIndex index;
    std::string problem;
    if (!ScanStep (text, &index, &problem)) {
        *error = name + ": " + problem;
        return ImportStatus::BadInput;
    }
    WriteSchemaInUpperCase (text, index);
    // Products are converted by their classes while the model is walked; those the walk counts
    // otherwise than their class said are converted after it.
    ConversionPlan plan;
    if (!PlanConversion (text, index, &plan, &problem)) {
        *error = name + ": " + problem;
        return ImportStatus::BadInput;
    }
    IfcGeometry::SetTolerance (plan.lengthToMetre);
    std::vector<Job> jobs;
    jobs.reserve (plan.products.size ());
    for (const ProductToConvert& p : plan.products)
        jobs.push_back ({p.id, p.simple, &p.voids});
    std::unique_ptr<IfcModel> model;
    auto walk = [&] (std::string* walkProblem) {
        model = IfcModel::Read (text, index, walkProblem);
        if (model == nullptr)
            return false;
        // Freed on a thread of its own, the skeleton's memory would stay with that thread's glibc
        // heap and not be used by the others: it is given back to the system (mimalloc, where a
        // program links it, gives freed pages back on its own).
        model->skeleton.reset ();
#ifdef __GLIBC__
        malloc_trim (0);
#endif
        return true;
    };
    // A conversion stopped: by Ctrl-C, or by what the library could not read.
    auto stopped = [&] {
        if (problem.empty ())
            return ImportStatus::Cancelled;
        *error = name + ": " + problem;
        return ImportStatus::BadInput;
    };
    std::vector<Levels> planned;
    if (!ConvertAll (text, index, plan.project, plan.lengthToMetre, jobs, options, planned, &problem, walk))
        return stopped ();
    std::vector<Levels> levels (model->products.size ());
    std::vector<Job> more;
    std::vector<size_t> moreFor;
    for (size_t i = 0; i < model->products.size (); ++i) {
        const ProductInfo& p = model->products[i];
        const bool simple = static_cast<int32_t> (p.kind) >= 4 && static_cast<int32_t> (p.kind) <= 7;
        const auto at = std::lower_bound (plan.products.begin (), plan.products.end (), p.id,
                                          [] (const ProductToConvert& q, int32_t id) { return q.id < id; });
        if (at != plan.products.end () && at->id == p.id && (at->simple || !simple)) {
            levels[i] = std::move (planned[static_cast<size_t> (at - plan.products.begin ())]);
            if (!simple)
                levels[i].simple.clear ();
        } else {
            more.push_back ({p.id, simple, &p.voids});
            moreFor.push_back (i);
        }
    }
    planned = std::vector<Levels> ();
    if (!more.empty ()) {
        std::vector<Levels> converted;
        if (!ConvertAll (text, index, plan.project, plan.lengthToMetre, more, options, converted, &problem))
            return stopped ();
        for (size_t k = 0; k < more.size (); ++k)
            levels[moreFor[k]] = std::move (converted[k]);
    }
    // The library drops entities it cannot read without a word: name them, and refuse a file of
    // which it reads nothing.
    const size_t unread = model->unread.size ();
    std::string unreadText;
    if (unread != 0) {
        const StepEntity& firstUnread = index.entities[model->unread.front ()];
        unreadText = "line " + std::to_string (firstUnread.line) + ", #" + std::to_string (firstUnread.id) + " " +
                     index.ClassOf (firstUnread);
        if (unread == index.entities.size ()) {
            *error = name + ": the IFC library read none of its " + std::to_string (unread) +
                     " entities (first: " + unreadText + ")";
            return ImportStatus::BadInput;
        }
    }
    ImportReport result;
    result.unread = unread;
    result.firstUnread = unreadText;
    ImportedModel m;
    MapModel (name, index, *model, levels, &m, &result);
    *imported = std::move (m);
    *report = std::move (result);
    return ImportStatus::Done;
}

}   // namespace

// The import into a model of its own, given to the caller only when it is whole: an allocation
// that failed anywhere, even where the library caught it, fails the import (MemoryWatch.h).
ImportStatus ImportIfcText (const std::string& name, std::string text, ImportedModel* model, ImportReport* report,
                            std::string* error, const ImportOptions& options)
{
    const std::string outOfMemory =
        name + ": out of memory: an allocation failed while importing (the IFC library may have gone on without a "
               "part of the file); nothing was imported";
    MemoryWatch watch;
    ImportedModel imported;
    ImportReport result;
    ImportStatus status;
    try {
        status = ImportUnwatched (name, std::move (text), &imported, &result, error, options);
    } catch (const std::bad_alloc&) {
        *error = outOfMemory;
        return ImportStatus::BadInput;
    }
    if (status == ImportStatus::Done && watch.Failed ()) {
        *error = outOfMemory;
        return ImportStatus::BadInput;
    }
    if (status == ImportStatus::Done) {
        *model = std::move (imported);
        *report = std::move (result);
    }
    return status;
}

}   // namespace Import
