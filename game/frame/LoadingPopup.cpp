/*
 * Scene changes run behind an overlay: a static request opens it and starts a routine on it, which
 * waits, shows the panel and loads with activation held. Once the load is far enough the bar gets
 * its finished picture, and only then is the scene released. A failed load removes the overlay,
 * and a template without this component falls back to a plain load.
 */
#include "game/frame/LoadingPopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/UIRotator.h"

namespace pq
{
bool LoadingPopup::RequestTransition(Device& device, std::string_view sceneName)
{
    // Null covers both an overlay that is already open and a template that could not be created;
    // no scene change starts in either case.
    Node* overlay = PopupIdiom::OpenOnce(device, templateName, nullptr);
    if (overlay == nullptr)
    {
        return false;
    }
    if (auto* popup = overlay->GetComponent<LoadingPopup>())
    {
        popup->SetupTransition(std::string(sceneName));
        return true;
    }
    Log::Error("The template \"", templateName, "\" has no LoadingPopup; \"", sceneName, "\" is loaded at once");
    device.Destroy(overlay);
    device.LoadScene(sceneName);
    return true;
}

void LoadingPopup::SetupTransition(std::string sceneName)
{
    StartRoutine(Transition(std::move(sceneName)));
}

Routine LoadingPopup::Transition(std::string sceneName)
{
    co_await Seconds(0.5);
    if (Node* panel = bgPanel.Get())
    {
        panel->SetActive(true);
    }
    co_await Seconds(0.3);
    Device& device = GetDevice();
    std::shared_ptr<AsyncSceneLoad> load = device.LoadSceneAsync(sceneName);
    if (load->Failed())
    {
        // The overlay would otherwise cover the scene for good; the scene stays usable.
        device.Destroy(&GetNode());
        co_return;
    }
    // Held before the loop first waits, so the new scene cannot take over before the full bar has
    // been shown.
    load->allowSceneActivation = false;
    while (!load->IsDone())
    {
        // The flag doubles as a once-only mark: after it turns true this branch is not entered
        // again, so the bar is swapped once and the loop just waits for the end.
        if (!load->allowSceneActivation && load->Progress() >= 0.9f)
        {
            ShowLoadComplete();
            co_await Seconds(0.2);
            load->allowSceneActivation = true;
        }
        co_await NextFrame();
    }
}

void LoadingPopup::ShowLoadComplete()
{
    UiImage* bar = loadingBarImage.Get();
    if (bar == nullptr)
    {
        return;
    }
    // The bar's own looping animation, whichever kind it carries, ends with the load.
    if (auto* animator = bar->GetNode().GetComponent<Animator>())
    {
        GetDevice().Destroy(animator);
    }
    if (auto* rotator = bar->GetNode().GetComponent<UIRotator>())
    {
        GetDevice().Destroy(rotator);
        // Clears the angle the rotator left behind, so the finished picture is not shown tilted.
        bar->GetNode().rect.rotation = 0;
    }
    bar->sprite = loadCompleteSprite;
}
}
