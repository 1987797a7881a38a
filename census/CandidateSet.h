// CandidateSet: the (element type, element index) pairs a census or a selection run visits, in
// visit order, held as runs of consecutive indexes of one type. A whole-model census of a million
// elements then holds eleven runs, not a million pairs that it would write and read back once.
// Read as a sequence of pairs: its size and an in-order walk (the iterator yields pairs by value).
//
// A value type: it owns its runs. Pairs are appended in visit order; the set does not sort or
// drop duplicates (Marquee does). Host main thread only, like its owner.
#pragma once

#include "api/APIdefs.h"

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

class CandidateSet {
public:
    using Candidate = std::pair<API_ElemTypeID, Int32>;   // (element type, element index)

    // Indexes first .. first + count - 1 of one type.
    struct Run {
        API_ElemTypeID type;
        Int32 first;
        Int32 count;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Candidate;
        using difference_type = std::ptrdiff_t;
        using pointer = const Candidate*;
        using reference = Candidate;

        const_iterator () = default;
        Candidate operator* () const { return {run->type, run->first + offset}; }
        const_iterator& operator++ ()
        {
            if (++offset == run->count) {
                ++run;
                offset = 0;
            }
            return *this;
        }
        const_iterator operator++ (int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator== (const const_iterator& other) const { return run == other.run && offset == other.offset; }
        bool operator!= (const const_iterator& other) const { return !(*this == other); }

    private:
        friend class CandidateSet;
        const_iterator (const Run* run, Int32 offset) : run (run), offset (offset) {}
        const Run* run = nullptr;
        Int32 offset = 0;
    };
    using iterator = const_iterator;
    using value_type = Candidate;

    // Appends indexes first .. first + count - 1 of `type`; nothing when count is 0 or less, or
    // when the last index would pass the 32-bit range.
    void AppendRun (API_ElemTypeID type, Int32 first, Int32 count);
    // Appends one pair; it joins the last run when it continues it.
    void Append (const Candidate& candidate);

    size_t size () const { return total; }
    bool empty () const { return total == 0; }
    const_iterator begin () const { return {runs.data (), 0}; }
    const_iterator end () const { return {runs.data () + runs.size (), 0}; }
    const std::vector<Run>& Runs () const { return runs; }

    // The same pairs in the same order.
    friend bool operator== (const CandidateSet& set, const std::vector<Candidate>& pairs);

private:
    std::vector<Run> runs;
    size_t total = 0;
};
