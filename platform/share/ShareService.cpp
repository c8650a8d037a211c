#include "platform/share/ShareService.h"

#include "engine/core/Log.h"

namespace pq::platform
{
std::filesystem::path ShareFolder(const std::filesystem::path& dataDir)
{
    return dataDir / "share";
}

bool ResetShareFolder(const std::filesystem::path& dataDir, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    if (dataDir.empty())
    {
        Log::Warning("Share: no data folder, so no working folder");
        return false;
    }
    std::error_code ec;
    // The folders are compared with their parents resolved but their last names as written, so
    // that "share" itself may be a link (removed below) while "x/../.." tricks are caught.
    auto resolved = [&ec](const fs::path& path) {
        fs::path normal = fs::absolute(path, ec).lexically_normal();
        if (normal.filename().empty())
        {
            normal = normal.parent_path();
        }
        return fs::weakly_canonical(normal.parent_path(), ec) / normal.filename();
    };
    const fs::path expected = fs::weakly_canonical(fs::absolute(dataDir, ec).lexically_normal(), ec) / "share";
    const fs::path asked = resolved(folder);
    if (ec || expected != asked)
    {
        Log::Error("Share: refused to delete ", folder.string(), ": only the working folder ", ShareFolder(dataDir).string(), " is deleted");
        return false;
    }
    // Work on the lexical path, so that a link named "share" is removed, not the folder it points to.
    const fs::path target = ShareFolder(dataDir);
    if (fs::is_symlink(fs::symlink_status(target, ec)))
    {
        fs::remove(target, ec);
    }
    else
    {
        fs::remove_all(target, ec);
    }
    if (ec)
    {
        Log::Warning("Share: cannot clear ", target.string(), ": ", ec.message());
        return false;
    }
    fs::create_directories(target, ec);
    if (ec)
    {
        Log::Warning("Share: cannot create ", target.string(), ": ", ec.message());
        return false;
    }
    return true;
}

bool ResetShareFolder(const std::filesystem::path& dataDir)
{
    return ResetShareFolder(dataDir, ShareFolder(dataDir));
}
}
