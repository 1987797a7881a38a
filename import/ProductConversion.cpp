// The conversion: the bodies measured and keyed on the index, then parts of the file read and
// converted by the threads, with a watcher for Ctrl-C and the time limit.
#include "ProductConversion.h"

#include "BodyExpansion.h"
#include "BodySignature.h"
#include "IfcGeometry.h"
#include "StepPart.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace Import {

namespace {

// Products converted per part of the file the library reads: enough that the parts shared by all
// (the project, its units and contexts, shared bodies) are read a few times only, few enough that
// a part's model stays small.
constexpr size_t ProductsPerPart = 64;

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

}   // namespace

bool ConvertAll (const std::string& text, const StepIndex& index, size_t project, double lengthToMetre,
                 const std::vector<Job>& jobs, const ImportOptions& options, std::vector<Levels>& out,
                 std::string* error, const std::function<bool (std::string*)>& first)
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

}   // namespace Import
