/*
 * Maps a single argument to the usage or version request, and prints that answer with the exit
 * status the program returns.
 */
#include "app/CommandLine.h"

#include <cstdio>

namespace lantern {

TInfoRequest InfoRequestOf(std::string_view Argument)
{
    if (Argument == "--help" || Argument == "-h")
        return TInfoRequest::Help;
    if (Argument == "--version" || Argument == "-v")
        return TInfoRequest::Version;
    return TInfoRequest::None;
}

int PrintInfo(TInfoRequest Request, std::string_view Program, std::string_view Usage)
{
    // The name is printed with an explicit length because a string_view need not end in a null
    // character.
    if (Request == TInfoRequest::Version)
        std::printf("%.*s %s\n", int(Program.size()), Program.data(), AppVersion);
    else
        std::fwrite(Usage.data(), 1, Usage.size(), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace lantern
