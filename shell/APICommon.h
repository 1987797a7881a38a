// The element vocabulary lives in host/APICommon.h; the exports still include it by this path.
#pragma once

#include "host/APICommon.h"
