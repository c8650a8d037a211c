#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "game/scenes/GameScenes.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstring>

// The first scene until the real start-up scene exists: a background and the game's title.
namespace pq
{
namespace
{
// Fills its node's rectangle with one colour.
class PlaceholderPanel : public Component, public Drawable
{
public:
    Color color = Color::White();

    void AppendDraw(DrawList& out) const override
    {
        DrawCommand command;
        command.local = GetNode().LocalRect();
        command.localToCanvas = GetNode().LocalToWorld();
        command.color = color;
        out.commands.push_back(command);
    }
};

// One line of text drawn with a font of the assets folder, rasterised on first draw and fitted
// into its node's rectangle. Tests without a renderer never draw, so never rasterise.
class PlaceholderTitle : public Component, public Drawable
{
public:
    std::string text;
    std::string font = "Fonts/DefaultBold";
    Color color = Color::White();

    void OnDestroy() override
    {
        if (ttfStarted)
        {
            TTF_Quit();
        }
    }

    void AppendDraw(DrawList& out) const override
    {
        if (!rasterised)
        {
            rasterised = true;
            image = Rasterise();
        }
        if (!image)
        {
            return;
        }
        const Rect box = GetNode().LocalRect();
        const float scale = std::min(box.w / static_cast<float>(image->Width()), box.h / static_cast<float>(image->Height()));
        const float w = static_cast<float>(image->Width()) * scale;
        const float h = static_cast<float>(image->Height()) * scale;
        DrawCommand command;
        command.image = image;
        command.local = {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
        command.localToCanvas = GetNode().LocalToWorld();
        command.color = color;
        out.commands.push_back(command);
    }

private:
    std::shared_ptr<Image> Rasterise() const
    {
        auto path = GetDevice().GetResources().FontPath(font);
        if (!path)
        {
            Log::Warning("Font \"", font, "\" not found; the title is not drawn");
            return nullptr;
        }
        if (!ttfStarted)
        {
            if (TTF_Init() != 0)
            {
                Log::Warning("Cannot start the font library: ", TTF_GetError());
                return nullptr;
            }
            ttfStarted = true;
        }
        TTF_Font* opened = TTF_OpenFont(path->string().c_str(), 160);
        if (opened == nullptr)
        {
            Log::Warning("Cannot open font ", path->string(), ": ", TTF_GetError());
            return nullptr;
        }
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(opened, text.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_CloseFont(opened);
        if (rendered == nullptr)
        {
            return nullptr;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (rgba == nullptr)
        {
            return nullptr;
        }
        std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
        for (int y = 0; y < rgba->h; ++y)
        {
            std::memcpy(pixels.data() + static_cast<size_t>(y * rgba->w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                static_cast<size_t>(rgba->w) * 4);
        }
        auto result = std::make_shared<Image>(rgba->w, rgba->h, std::move(pixels), "Title");
        SDL_FreeSurface(rgba);
        return result;
    }

    mutable bool rasterised = false;
    mutable bool ttfStarted = false;
    mutable std::shared_ptr<Image> image;
};

void BuildBootScene(Device& device)
{
    Node* canvas = device.CreateNode("Canvas");
    canvas->rect.Stretch();
    canvas->AddComponent<PlaceholderPanel>()->color = {22, 46, 92, 255};

    Node* band = canvas->CreateChild("Band");
    band->rect.anchorMin = {0, 0.5f};
    band->rect.anchorMax = {1, 0.5f};
    band->rect.sizeDelta = {0, 24};
    band->rect.anchoredPosition = {0, 160};
    band->AddComponent<PlaceholderPanel>()->color = {236, 178, 46, 255};

    Node* title = canvas->CreateChild("Title");
    title->rect.anchorMin = {0.5f, 0.5f};
    title->rect.anchorMax = {0.5f, 0.5f};
    title->rect.sizeDelta = {900, 220};
    auto* text = title->AddComponent<PlaceholderTitle>();
    text->text = "Pennaquil";
}
}

void RegisterPlaceholderScene()
{
    SceneRegistry::Register("Boot", BuildBootScene);
}
}
