#pragma once

#include "engine/assets/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pq::platform
{
struct ShareRequest
{
    // None shares the text alone.
    std::shared_ptr<const Image> image;
    std::string subject;
    std::string text;
    // The package id of the app to share to ("com.whatsapp").
    std::string targetApp;
};

// The system's share function. The completion runs on the main loop, once per request, with
// whether the share went through; a cancelled or failed share still completes.
class ShareService
{
public:
    virtual ~ShareService() = default;
    virtual void Share(ShareRequest request, std::function<void(bool shared)> completed) = 0;
};

// The share function's working folder: always the subfolder "share" of the data folder.
std::filesystem::path ShareFolder(const std::filesystem::path& dataDir);
// Deletes the working folder with its contents and creates it anew. The deletion refuses any
// folder but ShareFolder(dataDir), and a symbolic link there is removed without following it.
bool ResetShareFolder(const std::filesystem::path& dataDir, const std::filesystem::path& folder);
bool ResetShareFolder(const std::filesystem::path& dataDir);
}
