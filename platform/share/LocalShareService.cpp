/*
 * Shares without a system dialog: the image goes to a file in the share folder, the text to a
 * replaceable clipboard function. Both are done inside Share itself; only the completion is
 * deferred through the main-thread queue, carrying an outcome that is already fixed.
 */
#include "platform/share/LocalShareService.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace pq::platform
{
LocalShareService::LocalShareService(std::filesystem::path folder, std::shared_ptr<MainThreadQueue> mainQueue)
    : LocalShareService(std::move(folder), std::move(mainQueue), &LocalShareService::SetSdlClipboard)
{
}

LocalShareService::LocalShareService(std::filesystem::path folder, std::shared_ptr<MainThreadQueue> mainQueue, Clipboard textClipboard)
    : dataDir(std::move(folder)), queue(std::move(mainQueue)), clipboard(std::move(textClipboard))
{
}

bool LocalShareService::SetSdlClipboard(const std::string& text)
{
    // SDL's clipboard belongs to its video subsystem, so without one the text counts as not
    // copied.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        Log::Info("Share: no video subsystem, so no clipboard");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0)
    {
        Log::Warning("Share: cannot set the clipboard: ", SDL_GetError());
        return false;
    }
    return true;
}

void LocalShareService::Share(ShareRequest request, std::function<void(bool shared)> completed)
{
    bool imageSaved = false;
    // Without an image the folder is left alone, so an earlier share.png stays.
    if (request.image && ResetShareFolder(dataDir))
    {
        const std::filesystem::path file = ShareFolder(dataDir) / "share.png";
        imageSaved = request.image->SavePng(file.string());
        if (imageSaved)
        {
            Log::Info("Share: image saved as ", file.string());
        }
    }
    // The function is tested before the call, since calling an empty std::function throws.
    const bool textCopied = !request.text.empty() && clipboard && clipboard(request.text);
    if (textCopied)
    {
        Log::Info("Share: text for ", request.targetApp.empty() ? std::string("any app") : request.targetApp, " copied to the clipboard");
    }
    // One half is enough: a failed image save with a copied text gives true, a request with
    // neither gives false.
    const bool shared = textCopied || imageSaved;
    queue->Post(std::weak_ptr<const void>(alive), [completed = std::move(completed), shared] {
        if (completed)
        {
            completed(shared);
        }
    });
}
}
