// The program's name, as it introduces itself (UCI's "id name") and names itself in a trace.
#pragma once

#include "position/types.h"

constexpr const char *PROGRAM_NAME = OXEL_TT ? "oxel_tt" : "oxel";
