/*
 * Turns command-line pairs of option and value into compile options and hands them to
 * FlagCompiler::Run, whose result becomes the exit status. Bad usage ends with status 2 before any
 * compiling starts.
 */
#include "tools/flagc/FlagCompiler.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
void Usage()
{
    std::cerr << "usage: flagc --flags FLAGS.json --colors COLORS.json --package-artwork DIR --own-artwork DIR\n"
                 "             --assets DIR [--sheet FILE.png] [--report FILE.txt] [--jobs N]\n";
}
}

int main(int argc, char** argv)
{
    flagc::CompileOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Every option takes a value, so a last argument standing alone is a usage error whatever
        // it says.
        if (i + 1 >= argc)
        {
            Usage();
            return 2;
        }
        // The value is taken as it stands, even if it looks like an option, and a repeated option
        // keeps its last value.
        const std::string value = argv[++i];
        if (arg == "--flags")
        {
            options.flagList = value;
        }
        else if (arg == "--colors")
        {
            options.colorLibrary = value;
        }
        else if (arg == "--package-artwork")
        {
            options.packageArtwork = value;
        }
        else if (arg == "--own-artwork")
        {
            options.ownArtwork = value;
        }
        else if (arg == "--assets")
        {
            options.assetsDir = value;
        }
        else if (arg == "--sheet")
        {
            options.sheetPath = value;
        }
        else if (arg == "--report")
        {
            options.reportPath = value;
        }
        else if (arg == "--jobs")
        {
            // Text that does not start with a number becomes 0.
            options.jobs = std::atoi(value.c_str());
        }
        else
        {
            Usage();
            return 2;
        }
    }
    // The sheet, report and jobs options may be left out. An empty value for one of these five
    // counts as missing.
    if (options.flagList.empty() || options.colorLibrary.empty() || options.packageArtwork.empty() ||
        options.ownArtwork.empty() || options.assetsDir.empty())
    {
        Usage();
        return 2;
    }
    return flagc::FlagCompiler::Run(options, std::cout);
}
