// The importer: check and index the text; convert the products its classes name at two
// tessellations from small parts of the file (StepPart, IfcGeometry; a part at a time per thread)
// while one thread walks the model's skeleton (IfcModel), then the few the walk counts otherwise;
// then build the project: stories, library parts (one per type object, shared body, or class and
// name of untyped placements, and per distinct body signature), elements by kind in entity order,
// and the file text of provenance members.
#include "IfcImport.h"

#include "BodyExpansion.h"
#include "BodySignature.h"
#include "IfcGeometry.h"
#include "IfcModel.h"
#include "MemoryWatch.h"
#include "StepPart.h"
#include "StepScan.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace Import {

namespace {

constexpr size_t MaxText = 255;                // bytes of a name or unique-ID text in the host's records
constexpr int32_t MaxElementIndex = 1000000;   // elements per kind a host project holds

struct Levels {
    std::vector<int32_t> detailed;
    std::vector<int32_t> simple;
    std::string failure;
    std::vector<int32_t> uncut;   // openings not cut from the detailed bodies
};

std::string BaseName (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// A file's name without its last extension (a name that is all extension keeps it).
std::string WithoutExtension (const std::string& file)
{
    const auto dot = file.rfind ('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr (0, dot);
}

// At most MaxText bytes, cut at a character boundary, without zero bytes.
std::string HostText (std::string text)
{
    text.erase (std::remove (text.begin (), text.end (), '\0'), text.end ());
    if (text.size () <= MaxText)
        return text;
    size_t cut = MaxText;
    while (cut > 0 && (static_cast<unsigned char> (text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr (0, cut);
}

int64_t Sum (const std::vector<int32_t>& v)
{
    return std::accumulate (v.begin (), v.end (), int64_t (0));
}

// Products converted per part of the file the library reads: enough that the parts shared by all
// (the project, its units and contexts, shared bodies) are read a few times only, few enough that
// a part's model stays small.
constexpr size_t ProductsPerPart = 64;

// A product to convert: the coarse tessellation too or not, and the relations cutting its openings.
struct Job {
    int32_t id = 0;
    bool simple = false;
    const std::vector<int32_t>* voids = nullptr;
};

// Each of the jobs at `which` whose body reaches an entity in `unread` gets the library's message as
// the reason it has no body (all of them when the library did not say which entity).
void RefuseWhatUsesUnread (const StepIndex& index, StepPart& part, const std::vector<Job>& jobs, const size_t* which,
                           size_t count, const std::vector<IfcModel::ReadError>& unread,
                           std::vector<std::string>& refused)
{
    for (const size_t* w = which; w != which + count; ++w) {
        const size_t i = *w;
        if (!refused[i].empty ())
            continue;
        std::vector<uint32_t> roots{static_cast<uint32_t> (index.Find (jobs[i].id))};
        if (jobs[i].voids != nullptr)
            for (const int32_t relation : *jobs[i].voids)
                roots.push_back (static_cast<uint32_t> (index.Find (relation)));
        const std::vector<uint32_t> reach = part.Reach (roots);
        for (const IfcModel::ReadError& e : unread) {
            const size_t at = index.Find (e.id);
            if (e.id != 0 && (at == StepIndex::npos || !std::binary_search (reach.begin (), reach.end (), at)))
                continue;
            refused[i] = at == StepIndex::npos ? "the IFC library could not read its part of the file: " + e.message
                                               : "line " + std::to_string (index.entities[at].line) + ", #" +
                                                     std::to_string (e.id) + " " + index.ClassOf (index.entities[at]) +
                                                     ": the IFC library could not read it: " + e.message;
            break;
        }
    }
}

// The monotonic clock in nanoseconds, never 0.
int64_t Now ()
{
    return std::max<int64_t> (
        1, std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now ().time_since_epoch ())
               .count ());
}

// "60 s", "0.5 s": a time limit as a person reads it.
std::string SecondsText (double seconds)
{
    std::ostringstream text;
    text << seconds << " s";
    return text.str ();
}

// Both tessellations (the coarse one where asked) of every job, in the order of `jobs`, on
// `threads` threads. Products with the same body (BodySignature.h) are converted once, the first of
// them, and the others get its counts; a product whose first could not be converted cleanly (no
// body, openings not cut) is converted itself, after. Each thread has the library read a part of
// the file at a time (some products with everything they refer to, the relations that cut their
// openings, and the project with the units), converts them and drops the part. `first`, when
// given, runs on one of the threads before it converts (the model's walk, while the others
// convert); it answers false, with a message, to stop. Progress and Ctrl-C are looked at from the
// calling thread. False when cancelled (no message), or with a message when `first` fails or the
// library cannot read a part.
bool ConvertAll (const std::string& text, const StepIndex& index, size_t project, double lengthToMetre,
                 const std::vector<Job>& jobs, const ImportOptions& options, std::vector<Levels>& out,
                 std::string* error, const std::function<bool (std::string*)>& first = nullptr)
{
    out.assign (jobs.size (), Levels ());
    // Bodies that expand past the limits are not converted (BodyExpansion.h); a body another
    // product has already is not converted again (`sameAs`: that product's job).
    constexpr size_t Own = SIZE_MAX;
    std::vector<std::string> refused (jobs.size ());
    std::vector<size_t> sameAs (jobs.size (), Own);
    std::vector<size_t> order;   // the jobs converted in this round
    // Fills the three above; on the calling thread, while the first thread walks the model.
    auto plan = [&] {
        BodyExpansion expansion (text, index);
        BodySignature signature (text, index);
        std::unordered_map<BodyKey, size_t, BodyKeyHash> firstWith;
        std::vector<uint32_t> voids;
        for (size_t i = 0; i < jobs.size (); ++i) {
            voids.clear ();
            if (jobs[i].voids != nullptr)
                for (const int32_t relation : *jobs[i].voids)
                    voids.push_back (static_cast<uint32_t> (index.Find (relation)));
            const auto at = static_cast<uint32_t> (index.Find (jobs[i].id));
            refused[i] = expansion.Refusal (expansion.Of (at, voids), lengthToMetre);
            if (refused[i].empty ())
                if (const auto [kept, added] = firstWith.emplace (signature.Of (at, voids, jobs[i].simple), i); !added)
                    sameAs[i] = kept->second;
            if (sameAs[i] == Own)
                order.push_back (i);
        }
    };
    std::atomic<bool> planned{false};
    std::atomic<size_t> next{0}, done{0};
    std::atomic<int> running{0};
    std::atomic<bool> stopped{false};
    std::mutex failed;
    size_t failedRank = SIZE_MAX;   // the first failure (`first`'s, then by part), under `failed`
    auto fail = [&] (size_t rank, const std::string& problem) {
        const std::lock_guard<std::mutex> lock (failed);
        if (rank < failedRank) {
            failedRank = rank;
            *error = problem;
        }
        stopped = true;
    };
    // Each thread's conversion in progress, for the watcher below: when it began (0: none) and the
    // flag that stops it (ConversionStop.h).
    struct Watched {
        std::atomic<int64_t> since{0};
        std::atomic<bool> stop{false};
    };
    const int threads = std::max (1, std::min (options.threads, 64));
    std::vector<Watched> watched (static_cast<size_t> (threads));
    const int64_t limit =
        options.productSeconds > 0 ? static_cast<int64_t> (std::min (options.productSeconds, 1e9) * 1e9) : INT64_MAX;
    const std::string overTime = "its body took longer than " + SecondsText (options.productSeconds) +
                                 " to convert (the time limit per product); not converted";
    auto work = [&] (bool withFirst, Watched& watch) {
        if (withFirst) {
            std::string problem;
            if (!first (&problem)) {
                fail (0, problem);
                --running;
                return;
            }
            while (!planned && !stopped)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        StepPart part (text, index);
        std::vector<std::unique_ptr<IfcGeometry>> kept;
        const size_t parts = (order.size () + ProductsPerPart - 1) / ProductsPerPart;
        for (size_t k; !stopped && (k = next++) < parts;) {
            const size_t* const which = order.data () + k * ProductsPerPart;
            const size_t count = std::min (order.size () - k * ProductsPerPart, ProductsPerPart);
            std::vector<uint32_t> roots;
            if (project != StepIndex::npos)
                roots.push_back (static_cast<uint32_t> (project));
            for (const size_t* w = which; w != which + count; ++w) {
                const size_t i = *w;
                roots.push_back (static_cast<uint32_t> (index.Find (jobs[i].id)));
                if (jobs[i].voids != nullptr)
                    for (const int32_t relation : *jobs[i].voids)
                        roots.push_back (static_cast<uint32_t> (index.Find (relation)));
            }
            std::string problem;
            std::vector<IfcModel::ReadError> unread;
            const std::shared_ptr<BuildingModel> library = IfcModel::ReadPart (part.Closure (roots), &problem, &unread);
            if (library == nullptr) {
                fail (k + 1, problem);
                break;
            }
            // What the library could not read of the part costs the products that use it their body.
            if (!unread.empty ())
                RefuseWhatUsesUnread (index, part, jobs, which, count, unread, refused);
            auto detailed = std::make_unique<IfcGeometry> (library, DetailedVerticesPerCircle);
            auto simple = std::make_unique<IfcGeometry> (library, SimpleVerticesPerCircle);
            detailed->KeepMeshes (options.keepMeshes);
            simple->KeepMeshes (options.keepMeshes);
            detailed->StopWhen (&watch.stop);
            simple->StopWhen (&watch.stop);
            // One level's conversion under the watcher's eye.
            auto convert = [&] (IfcGeometry& geometry, int32_t id) {
                watch.stop = false;
                watch.since = Now ();
                ProductPolygons p = geometry.Convert (id);
                watch.since = 0;
                return p;
            };
            for (const size_t* w = which; w != which + count && !stopped; ++w) {
                const size_t i = *w;
                if (!refused[i].empty ()) {
                    out[i].failure = refused[i];
                    ++done;
                    continue;
                }
                ProductPolygons d = convert (*detailed, jobs[i].id);
                Levels& levels = out[i];
                levels.detailed = std::move (d.bodies);
                levels.failure = std::move (d.failure);
                levels.uncut = std::move (d.uncutOpenings);
                // Only placements (types 4 to 7) have detail levels; Simple is never above Detailed.
                bool stoppedHere = d.stopped;
                if (jobs[i].simple && !levels.detailed.empty ()) {
                    ProductPolygons s = convert (*simple, jobs[i].id);
                    stoppedHere = s.stopped;
                    levels.simple = std::move (s.bodies);
                    if (levels.simple.empty () || Sum (levels.simple) > Sum (levels.detailed))
                        levels.simple = levels.detailed;
                }
                if (stoppedHere) {   // Ctrl-C, or the time limit: then the product goes without its body
                    levels = Levels ();
                    levels.failure = overTime;
                }
                ++done;
            }
            if (options.keepMeshes) {
                kept.push_back (std::move (detailed));
                kept.push_back (std::move (simple));
            }
        }
        --running;
    };
    // One round: the jobs in `order`, on the threads, the first of them walking the model first.
    auto round = [&] (bool withFirst) {
        next = 0;
        running = threads;
        std::vector<std::thread> workers;
        if (withFirst && threads > 1)   // the walk starts at once; with one thread, after the plan
            workers.emplace_back (work, true, std::ref (watched[0]));
        if (!planned) {
            try {
                plan ();
            } catch (...) {   // out of memory: the walk is let finish before the import fails
                stopped = true;
                for (std::thread& t : workers)
                    t.join ();
                throw;
            }
            planned = true;
        }
        for (int t = static_cast<int> (workers.size ()); t < threads; ++t)
            workers.emplace_back (work, t == 0 && withFirst, std::ref (watched[static_cast<size_t> (t)]));
        size_t reported = static_cast<size_t> (-1);
        while (running > 0) {
            if (options.progress && done != reported)
                options.progress (reported = done, jobs.size ());
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
            const bool cancel = options.cancel != nullptr && *options.cancel;
            if (cancel)
                stopped = true;
            const int64_t now = Now ();
            for (Watched& w : watched)
                if (const int64_t since = w.since; cancel || (since != 0 && now - since > limit))
                    w.stop = true;
        }
        for (std::thread& t : workers)
            t.join ();
        return !stopped;
    };
    if (!round (first != nullptr))
        return false;
    // The others get the counts of the first with their body, unless they name its own entities
    // (openings not cut, the library's reason): then they are converted themselves.
    order.clear ();
    for (size_t i = 0; i < jobs.size (); ++i)
        if (const size_t from = sameAs[i]; from != Own) {
            if (out[from].uncut.empty () && (out[from].failure.empty () || out[from].failure == overTime)) {
                out[i] = out[from];
                ++done;
            } else {
                order.push_back (i);
            }
        }
    if (!order.empty () && !round (false))
        return false;
    if (options.progress)
        options.progress (jobs.size (), jobs.size ());
    return true;
}

struct PartVariant {
    std::vector<int32_t> detailed, simple;
    bool operator<(const PartVariant& o) const { return std::tie (detailed, simple) < std::tie (o.detailed, o.simple); }
};

struct PartKey {
    std::string source;   // "type", "map" or "own"
    int32_t id = 0;       // the type object or representation map; 0 for "own"
    // "own": the class, name and bodies that placements without a type or shared body share.
    std::string ownClass, ownName;
    PartVariant ownBodies;
    bool operator<(const PartKey& o) const
    {
        return std::tie (source, id, ownClass, ownName, ownBodies) <
               std::tie (o.source, o.id, o.ownClass, o.ownName, o.ownBodies);
    }
};

// The library part a placement belongs to: its type object, else its mapped item's source, else
// the part of every placement of its class and name with the same bodies.
PartKey PartKeyOf (const ProductInfo& r, const PartVariant& bodies)
{
    if (r.type != 0)
        return PartKey{"type", r.type, {}, {}, {}};
    if (r.mapSource != 0)
        return PartKey{"map", r.mapSource, {}, {}, {}};
    return PartKey{"own", 0, r.ifcClass, r.name, bodies};
}

std::string KindWord (Kind k)
{
    switch (k) {
    case Kind::Window:
        return "window";
    case Kind::Door:
        return "door";
    case Kind::Lamp:
        return "lamp";
    default:
        return "object";
    }
}

}   // namespace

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
        // Freed on a thread of its own, the skeleton's memory would stay with that thread's heap
        // and not be used by the others: it is given back to the system.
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
    auto lineOf = [&] (int32_t id) {
        const size_t at = index.Find (id);
        return at == StepIndex::npos ? 0 : index.entities[at].line;
    };

    ImportReport result;
    result.schema = index.schema;
    result.missingReferences = index.missingReferences;
    result.firstMissingReference = index.firstMissingReference;
    result.unread = unread;
    result.firstUnread = unreadText;
    result.products = model->products.size ();

    ImportedModel m;
    m.file = BaseName (name);
    m.schema = index.schema;
    m.projectName = model->projectName;
    m.name = model->projectName.empty () ? WithoutExtension (BaseName (name)) : HostText (model->projectName);

    // Stories: by elevation; those below zero get negative indexes. None in the file: one story.
    std::map<int32_t, int16_t> storyOf;
    {
        const auto& storeys = model->storeys;
        const int below = static_cast<int> (
            std::count_if (storeys.begin (), storeys.end (), [] (const IfcStorey& s) { return s.elevation < -0.001; }));
        for (size_t i = 0; i < storeys.size () && i < 30000; ++i) {
            ImportedStory story;
            story.index = static_cast<int16_t> (static_cast<int> (i) - below);
            story.name = HostText (storeys[i].name);
            story.level = storeys[i].elevation;
            story.ifcId = storeys[i].id;
            story.globalId = storeys[i].globalId;
            storyOf[storeys[i].id] = story.index;
            m.stories.push_back (std::move (story));
        }
        if (m.stories.empty ())
            m.stories.push_back (ImportedStory{0, "(no storey in the file)", 0.0, 0, ""});
        m.currentStory = 0;
        if (std::none_of (m.stories.begin (), m.stories.end (), [] (const ImportedStory& s) { return s.index == 0; }))
            m.currentStory = m.stories.back ().index;
    }

    // Elements: each counted product's bodies gathered into the element it counts in.
    struct Gathered {
        const ProductInfo* root = nullptr;
        std::vector<int32_t> detailed, simple;
        std::vector<int32_t> parts;
    };
    std::map<int32_t, Gathered> elements;   // by the element's entity id
    std::map<int32_t, const ProductInfo*> byId;
    for (const ProductInfo& product : model->products)
        byId[product.id] = &product;
    for (size_t i = 0; i < model->products.size (); ++i) {
        const ProductInfo& product = model->products[i];
        Gathered& g = elements[product.element];
        if (product.element == product.id)
            g.root = &product;
        else
            g.parts.push_back (product.id);
        const Levels& l = levels[i];
        g.detailed.insert (g.detailed.end (), l.detailed.begin (), l.detailed.end ());
        g.simple.insert (g.simple.end (), l.simple.begin (), l.simple.end ());
        if (l.detailed.empty () && product.hasBody)
            result.withoutGeometry.push_back ({product.id, product.ifcClass, lineOf (product.id), l.failure});
        for (const int32_t opening : l.uncut)
            result.uncutOpenings.push_back ({opening, lineOf (opening), product.id, product.ifcClass});
    }
    std::sort (result.uncutOpenings.begin (), result.uncutOpenings.end (),
               [] (const UncutOpening& a, const UncutOpening& b) { return a.opening < b.opening; });
    for (auto& [id, g] : elements)
        if (g.detailed.empty () && g.root != nullptr && !g.root->hasBody && g.parts.empty ())
            result.withoutGeometry.push_back ({id, g.root->ifcClass, lineOf (id), "no 3D body in the file"});
    std::sort (result.withoutGeometry.begin (), result.withoutGeometry.end (),
               [] (const MissingGeometry& a, const MissingGeometry& b) { return a.id < b.id; });

    // Library parts of placements, in the order of their first placement.
    struct Placement {
        int32_t id;
        const Gathered* g;
        PartKey key;
        PartVariant variant;
    };
    std::vector<Placement> placements;
    std::map<PartKey, std::vector<PartVariant>> variantsInOrder;
    for (auto& [id, g] : elements) {
        if (g.root == nullptr)
            continue;
        const int32_t kind = static_cast<int32_t> (g.root->kind);
        if (kind < 4 || kind > 7)
            continue;
        placements.push_back (
            {id, &g, PartKeyOf (*g.root, PartVariant{g.detailed, g.simple}), PartVariant{g.detailed, g.simple}});
        const PartVariant& v = placements.back ().variant;
        auto& seen = variantsInOrder[placements.back ().key];
        if (std::none_of (seen.begin (), seen.end (), [&] (const PartVariant& s) { return !(s < v) && !(v < s); }))
            seen.push_back (v);
    }
    std::map<PartKey, std::map<PartVariant, int32_t>> partIndex;
    std::set<std::string> usedGuids;
    for (const Placement& placement : placements) {
        const int32_t id = placement.id;
        const Gathered& g = *placement.g;
        const ProductInfo& r = *g.root;
        const PartKey& key = placement.key;
        const PartVariant& v = placement.variant;
        auto& known = partIndex[key];
        if (known.count (v) != 0)
            continue;
        const auto& all = variantsInOrder[key];
        const size_t number =
            static_cast<size_t> (
                std::find_if (all.begin (), all.end (), [&] (const PartVariant& s) { return !(s < v) && !(v < s); }) -
                all.begin ()) +
            1;
        std::string guid, partName;
        ImportedPart part;
        if (key.source == "type") {
            guid = r.typeGlobalId.empty () ? "#" + std::to_string (r.type) : r.typeGlobalId;
            partName = r.typeName.empty () ? r.typeClass + " #" + std::to_string (r.type) : r.typeName;
            part.ifcId = r.type;
            part.ifcClass = r.typeClass;
        } else if (key.source == "map") {
            guid = "IfcRepresentationMap #" + std::to_string (r.mapSource);
            partName = (r.name.empty () ? r.ifcClass : r.name) + " (shared body #" + std::to_string (r.mapSource) + ")";
            part.ifcId = r.mapSource;
            part.ifcClass = "IfcRepresentationMap";
        } else {
            guid = r.globalId.empty () ? "#" + std::to_string (id) : r.globalId;
            partName = r.name.empty () ? r.ifcClass + " #" + std::to_string (id) : r.name;
            part.ifcId = id;
            part.ifcClass = r.ifcClass;
        }
        if (all.size () > 1) {
            // Variants of one type, told apart at the start of the name (narrow columns cut the end).
            guid += "/" + std::to_string (number);
            partName = "v" + std::to_string (number) + " " + partName + " (" + std::to_string (Sum (v.detailed)) +
                       " polygons)";
        }
        // Unique-ID texts are unique in a project; files copied together repeat GlobalIds.
        if (usedGuids.count (HostText (guid)) != 0)
            guid += " #" + std::to_string (part.ifcId);
        part.guid = HostText (guid);
        usedGuids.insert (part.guid);
        part.name = HostText (partName.empty () ? KindWord (g.root->kind) : partName);
        part.detailed = v.detailed;
        part.simple = v.simple.empty () ? v.detailed : v.simple;
        part.block = Sum (v.detailed) > 6 ? std::vector<int32_t>{6} : v.detailed;
        m.parts.push_back (std::move (part));
        known[v] = static_cast<int32_t> (m.parts.size ());
    }

    // Elements by kind, each in entity order.
    std::map<int32_t, std::vector<std::pair<int32_t, Gathered*>>> byKind;
    for (auto& [id, g] : elements)
        if (g.root != nullptr)
            byKind[static_cast<int32_t> (g.root->kind)].push_back ({id, &g});
    for (auto& [kind, list] : byKind) {
        int32_t n = 0;
        for (auto& [id, g] : list) {
            if (n >= MaxElementIndex)
                break;
            const ProductInfo& r = *g->root;
            ImportedElement e;
            e.kind = kind;
            e.index = ++n;
            e.stair = r.stair;
            const auto story = storyOf.find (r.storey);
            if (story != storyOf.end ())
                e.story = story->second;
            else {
                e.story = 0;
                ++result.withoutStorey;
            }
            if (std::none_of (m.stories.begin (), m.stories.end (),
                              [&] (const ImportedStory& s) { return s.index == e.story; }))
                e.story = m.stories.front ().index;
            e.shownLayer = r.layerShown;
            if (kind >= 4 && kind <= 7) {
                const PartKey key = PartKeyOf (r, PartVariant{g->detailed, g->simple});
                e.part = partIndex[key][PartVariant{g->detailed, g->simple}];
                e.has3D = !g->detailed.empty ();
            } else {
                e.bodies = g->detailed;
                e.has3D = !g->detailed.empty ();
            }
            e.ifcId = id;
            e.ifcClass = r.ifcClass;
            e.globalId = r.globalId;
            e.name = r.name;
            e.parts = g->parts;
            std::sort (e.parts.begin (), e.parts.end ());
            e.layer = r.layer;
            m.elements.push_back (std::move (e));
            ++result.elements;
        }
    }
    for (const MissingGeometry& missing : result.withoutGeometry)
        m.withoutGeometry.push_back ("#" + std::to_string (missing.id) + " " + missing.ifcClass);
    for (const UncutOpening& u : result.uncutOpenings)
        m.uncutOpenings.push_back ("#" + std::to_string (u.opening) + " in #" + std::to_string (u.element) + " " +
                                   u.elementClass);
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
