/*
 * Checks a locale name by language alone: the part before '.' or '@' is parsed, and any ICU
 * number-format locale with that language passes.
 */
#include "LocaleCheck.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <cstring>

namespace HostSim {

bool HasNumberFormats (const std::string& localeName)
{
    const std::string id = localeName.substr (0, localeName.find_first_of (".@"));
    if (id == "C" || id == "POSIX")
        return true;
    // An empty id, as from ".UTF-8", fails.
    if (id.empty ())
        return false;
    const icu::Locale wanted (id.c_str ());
    if (wanted.isBogus () || wanted.getLanguage ()[0] == '\0')
        return false;
    int32_t count = 0;
    const icu::Locale* available = icu::NumberFormat::getAvailableLocales (count);
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp (available[i].getLanguage (), wanted.getLanguage ()) == 0)
            return true;
    return false;
}

}   // namespace HostSim
