// tessera-host's own checks of its command line (CommandLine.h).
#include "CommandLine.h"

#include "Quote.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace HostSim {

namespace {

bool IsDigit (char c)
{
    return c >= '0' && c <= '9';
}

// The group separators a budget may be written with; UTF-8 for the two no-break spaces.
const char* const Separators[] = {",", ".", " ", "'", "_", "\xC2\xA0", "\xE2\x80\xAF"};

std::string Lower (std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return text;
}

// d[i][j] is the cost of turning the first i letters of a into the first j letters of b, and row 0
// and column 0 are pure deletions and insertions. Example: "bugdet" to "budget" costs 1, a single
// swap of "gd".
size_t EditDistance (const std::string& a, const std::string& b)
{
    // Optimal string alignment: insertions, deletions, substitutions and swaps of two neighbours.
    std::vector<std::vector<size_t>> d (a.size () + 1, std::vector<size_t> (b.size () + 1, 0));
    for (size_t i = 0; i <= a.size (); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size (); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size (); ++i)
        for (size_t j = 1; j <= b.size (); ++j) {
            d[i][j] = std::min ({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min (d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size ()][b.size ()];
}

}   // namespace

bool ParseBudget (const std::string& text, Int64* budget, std::string* error)
{
    auto refuse = [&] {
        *error = "--budget: expected a whole number of polygons, 1 or more (150000, or grouped: 150,000), found '" +
                 Shown (text, 40) + "'";
        return false;
    };
    // The digits, checking the grouping: the first group 1 to 3 digits, every later one 3, all
    // separated by the same separator.
    std::string digits;
    std::string separator;
    size_t group = 0;
    bool grouped = false;
    // The text is walked once: digits are collected and counted in group, and each separator
    // closes a group. Example: "150,000" collects 150, passes the comma because the first group is
    // 3, then ends on a group of 3, giving 150000.
    for (size_t at = 0; at < text.size ();) {
        if (IsDigit (text[at])) {
            digits += text[at++];
            ++group;
            continue;
        }
        const char* found = nullptr;
        for (const char* s : Separators)
            if (text.compare (at, std::strlen (s), s) == 0)
                found = s;
        // This refuses an unknown character, a leading or doubled separator (group 0), a first
        // group over 3 digits, a later group that is not exactly 3, or a second kind of separator.
        // Example: "1,50,000" fails at the second comma, where the group is 2.
        if (found == nullptr || group == 0 || (grouped ? group != 3 : group > 3) ||
            (!separator.empty () && separator != found))
            return refuse ();
        separator = found;
        grouped = true;
        group = 0;
        at += std::strlen (found);
    }
    // The last group must also be 3 digits: "150," ends on a group of 0 and "1,0000" on a group of
    // 4.
    if (digits.empty () || (grouped && group != 3))
        return refuse ();
    // Leading zeros are dropped before counting, so "000150" is 150, and a text of only zeros is
    // refused.
    const size_t first = digits.find_first_not_of ('0');
    if (first == std::string::npos)
        return refuse ();   // zero
    // At most 18 significant digits keeps stoll from overflowing, because 999,999,999,999,999,999
    // is below the Int64 maximum of about 9.22 × 10^18.
    if (digits.size () - first > 18) {
        *error = "--budget: " + Shown (text, 40) + " polygons is more than this host counts; expected at most " +
                 "999,999,999,999,999,999";
        return false;
    }
    *budget = std::stoll (digits.substr (first));
    return true;
}

bool CheckExportPath (const std::string& path, std::string* error)
{
    const auto slash = path.rfind ('/');
    const std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
    const auto dot = name.rfind ('.');
    const std::string extension = dot == std::string::npos ? std::string () : Lower (name.substr (dot + 1));
    // The extension is lower-cased, so "Report.JSON" passes; "out." has an empty extension and is
    // reported as none.
    if (extension != "csv" && extension != "json" && extension != "html" && extension != "htm") {
        *error = "--export: " + Shown (path) + ": expected a file name ending in .csv, .json or .html, found " +
                 (dot == std::string::npos || extension.empty () ? std::string ("none") : "." + Shown (extension, 20));
        return false;
    }
    // The folder is everything before the last slash: "out.csv" uses ".", "/out.csv" uses "/" and
    // "a/b/out.csv" uses "a/b".
    const std::string folder = slash == std::string::npos ? std::string (".")
                               : slash == 0               ? "/"
                                                          : path.substr (0, slash);
    struct stat st {};
    if (::stat (folder.c_str (), &st) != 0) {
        *error = "--export: " + Shown (path) + ": its folder " + Shown (folder) +
                 " cannot be used: " + std::strerror (errno);
        return false;
    }
    if (!S_ISDIR (st.st_mode)) {
        *error = "--export: " + Shown (path) + ": " + Shown (folder) + " is not a folder";
        return false;
    }
    if (::access (folder.c_str (), W_OK | X_OK) != 0) {
        *error = "--export: " + Shown (path) + ": cannot write in its folder " + Shown (folder) + ": " +
                 std::strerror (errno);
        return false;
    }
    // A path that does not exist yet passes; only an existing folder under that name is refused.
    if (::stat (path.c_str (), &st) == 0 && S_ISDIR (st.st_mode)) {
        *error = "--export: " + Shown (path) + ": is a folder; expected a file name";
        return false;
    }
    return true;
}

std::string NearestOption (const std::string& word, const std::vector<std::string>& options)
{
    // The "=VALUE" part is cut off first, then the leading dashes. A word with no dashes, or only
    // dashes, is not an option. Example: "--Budjet=5" is compared as "budjet".
    std::string typed = word.substr (0, word.find ('='));
    const size_t dashes = typed.find_first_not_of ('-');
    if (dashes == std::string::npos || dashes == 0 || typed.size () > 64)
        return std::string ();   // not an option, or too long to be a slip
    typed = Lower (typed.substr (dashes));
    std::string nearest;
    size_t best = SIZE_MAX;
    for (const std::string& option : options) {
        const std::string name = option.substr (option.find_first_not_of ('-'));
        const size_t d = EditDistance (typed, name);
        if (d < best) {
            best = d;
            nearest = option;
        }
    }
    // A slip: at most one edit in four letters, and never a word with nothing in common.
    const size_t allowed = std::max<size_t> (1, typed.size () / 4);
    return best <= allowed ? nearest : std::string ();
}

std::string UnexpectedArgumentMessage (const std::vector<std::string>& extras, const std::vector<std::string>& options)
{
    // Only the first word starting with a dash and longer than one character is reported; a lone
    // "-" counts as a plain argument.
    for (const std::string& word : extras)
        if (word.size () > 1 && word[0] == '-') {
            const std::string nearest = NearestOption (word, options);
            return "unknown option '" + Shown (word, 60) + "'" +
                   (nearest.empty () ? std::string () : "; did you mean " + nearest + "?") +
                   " (--help lists the options)";
        }
    // When no option is among the extras, the first leftover word is named; an empty list shows
    // ''.
    return "unexpected argument '" + Shown (extras.empty () ? std::string () : extras.front (), 60) +
           "': one PROJECT file is taken (--help lists the options)";
}

}   // namespace HostSim
