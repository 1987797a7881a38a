// The stand-in host's messages quote outside text as the programs' lowest floor does
// (text/Quote.h): its two functions, under the host's name.
#pragma once

#include "text/Quote.h"

namespace HostSim {

using Text::Shown;
using Text::WithShownPath;

}   // namespace HostSim
