#pragma once

#include "platform/core/MainThreadQueue.h"
#include "platform/share/ShareService.h"

#include <memory>

namespace pq::platform
{
// Sharing on the desktop: the text goes to the clipboard (SDL_SetClipboardText, which fails
// harmlessly without a video subsystem) and the image to "share/share.png" in the data folder,
// the working folder being cleared first. The completion comes at the next drain of the
// main-thread queue, that is on the next frame. The clipboard can be replaced (tests).
class LocalShareService : public ShareService
{
public:
    using Clipboard = std::function<bool(const std::string& text)>;

    LocalShareService(std::filesystem::path dataDir, std::shared_ptr<MainThreadQueue> queue);
    LocalShareService(std::filesystem::path dataDir, std::shared_ptr<MainThreadQueue> queue, Clipboard clipboard);
    void Share(ShareRequest request, std::function<void(bool shared)> completed) override;

    static bool SetSdlClipboard(const std::string& text);

private:
    std::filesystem::path dataDir;
    std::shared_ptr<MainThreadQueue> queue;
    Clipboard clipboard;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
}
