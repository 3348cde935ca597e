// What the two programs answer on the command line before any window system is touched: a short usage and the
// version, so that both work on a machine without a display.
#pragma once

#include <string_view>

namespace lantern {

// The version the build defines once, for the programs' --version and the About box.
inline constexpr char AppVersion[] = LANTERN_VERSION;

enum class TInfoRequest {
    None,    // anything else: the program goes on
    Help,    // "--help" or "-h"
    Version, // "--version" or "-v"
};

// An argument that asks for the usage or the version. A file of such a name is opened by a path that says it
// is one ("./--help").
TInfoRequest InfoRequestOf(std::string_view Argument);

// Prints Usage for Help, or Program's name with the version for Version, to standard output; 0 is the exit
// status.
int PrintInfo(TInfoRequest Request, std::string_view Program, std::string_view Usage);

} // namespace lantern
