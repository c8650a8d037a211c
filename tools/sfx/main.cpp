// sfx: synthesises every sound of the game into a folder, one 16-bit mono WAV per clip.
// Usage: sfx OUTPUT_DIR

#include "tools/sfx/ClipBook.h"
#include "tools/sfx/WavWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Creates the output folder if needed, then builds each recipe in turn, writes it under its name
// and prints its length. The first failure ends the run and leaves the clips already written in
// place. The exit code is 2 for a wrong argument count, 1 for a folder or file error and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: sfx OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code)
    {
        std::fprintf(stderr, "sfx: cannot create %s: %s\n", folder.c_str(), code.message().c_str());
        return 1;
    }
    for (const pq::sfx::ClipRecipe& recipe : pq::sfx::ClipBook::Recipes())
    {
        const pq::sfx::Clip clip = recipe.build();
        const std::filesystem::path path = folder / (std::string(recipe.name) + ".wav");
        std::string error;
        if (!pq::sfx::WavWriter::Write(clip, path, error))
        {
            std::fprintf(stderr, "sfx: %s\n", error.c_str());
            return 1;
        }
        std::printf("sfx: %-20s %6.3f s\n", std::string(recipe.name).c_str(), clip.Seconds());
    }
    return 0;
}
