#pragma once

#include "engine/assets/Image.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
struct TextAsset
{
    std::string name;
    std::string text;
};

// Shipped resources by path without extension ("Levels/w1/w1s1", "MiniFlags/Color/Italy"), read
// from the assets folder. A missing resource is none, and logged. Images are cached.
class Resources
{
public:
    explicit Resources(std::filesystem::path root = {});
    const std::filesystem::path& Root() const { return root; }
    void SetRoot(std::filesystem::path folder);

    std::optional<std::string> LoadText(std::string_view path) const;
    // Every text of a folder (not its subfolders), in name order.
    std::vector<TextAsset> LoadAllTexts(std::string_view folder) const;
    std::shared_ptr<Image> LoadImage(std::string_view path);
    // Quiet check, for optional resources.
    bool Exists(std::string_view path) const;
    // Path of a font file ("Fonts/JP"), if shipped.
    std::optional<std::filesystem::path> FontPath(std::string_view path) const;
    std::optional<std::filesystem::path> Resolve(std::string_view path, std::initializer_list<const char*> extensions) const;

    // Lets tests and generated content add resources that live in memory.
    void AddText(std::string path, std::string text);
    void AddImage(std::string path, std::shared_ptr<Image> image);

private:
    std::filesystem::path root;
    std::map<std::string, std::string, std::less<>> memoryTexts;
    std::map<std::string, std::shared_ptr<Image>, std::less<>> images;
};
}
