#pragma once

#include <ostream>
#include <string>

namespace flagc
{
struct CompileOptions
{
    std::string flagList;
    std::string colorLibrary;
    std::string packageArtwork;
    std::string ownArtwork;
    std::string assetsDir;
    std::string sheetPath;
    std::string reportPath;
    int jobs = 0;
};

// Compiles every flag of the flag list into the assets folder: flags that are no member of a
// layout group first, then the members shaped like their templates, then the wrong colourings
// and flag.json of all, the flag index, the colour library copy, the contact sheet and a text
// report. Flags are compiled on worker threads; the outcome does not depend on their number.
// Returns the process exit code: 0 when every flag keeps every rule of the output contract.
class FlagCompiler
{
public:
    static int Run(const CompileOptions& options, std::ostream& log);
};
}
