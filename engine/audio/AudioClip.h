#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pq
{
class Resources;

// A sound file shipped in the assets folder (.wav or .ogg), named by its resource path. It is
// only a reference: the mixer back end decodes it on first play, the recorder never does.
class AudioClip
{
public:
    AudioClip(std::string path, std::filesystem::path file, double lengthSeconds = 0);
    // Null, and logged, when no such sound is shipped.
    static std::shared_ptr<AudioClip> Load(const Resources& resources, std::string_view path);

    // The last segment of the path ("Sounds/Click" is "Click").
    const std::string& Name() const { return name; }
    const std::string& Path() const { return path; }
    const std::filesystem::path& File() const { return file; }
    // In seconds; 0 when unknown (compressed files are only measured by decoding them).
    double Length() const { return length; }

private:
    std::string path;
    std::string name;
    std::filesystem::path file;
    double length;
};
}
