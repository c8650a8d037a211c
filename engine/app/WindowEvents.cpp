/*
 * Translates SDL's events into calls on the device and its input, with positions converted from
 * window to canvas units. Pump empties the queue and passes the events to Handle in order, one by
 * one. Two things are remembered between events: whether the app is paused, and which fingers are
 * down. The second is published as a full list after each finger event.
 */
#include "engine/app/WindowEvents.h"

#include "engine/core/Device.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

namespace pq
{
WindowEvents::WindowEvents(Device& owner, const SdlRenderer& windowRenderer) : device(owner), renderer(windowRenderer) {}

void WindowEvents::Pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        Handle(event);
    }
}

// Minimising and going to the background can both report the same pause, so only a change is
// passed on.
void WindowEvents::SetPaused(bool value)
{
    if (paused != value)
    {
        paused = value;
        device.SendAppPause(value);
    }
}

// Sends the whole set, even when it is empty, so a lifted finger shows by its absence.
void WindowEvents::PublishTouches()
{
    std::vector<Touch> current;
    for (const auto& [id, touch] : fingers)
    {
        current.push_back(touch);
    }
    device.Get<Input>().InjectTouches(std::move(current));
}

void WindowEvents::Handle(const SDL_Event& event)
{
    Input& input = device.Get<Input>();
    auto mouse = [&](int x, int y) { return renderer.WindowToCanvas({static_cast<float>(x), static_cast<float>(y)}); };
    switch (event.type)
    {
    case SDL_QUIT:
        device.RequestQuit();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            device.RequestQuit();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            device.SendAppFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            device.SendAppFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            SetPaused(false);
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_KEYDOWN:
        // Key repeats are dropped so that holding Escape goes back once. SDLK_AC_BACK is Android's
        // back button.
        if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
        {
            input.InjectBack();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
        {
            input.InjectPointerDown(mouse(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
        {
            input.InjectPointerUp(mouse(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        input.InjectPointerMove(mouse(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEWHEEL:
    {
        int x = 0;
        int y = 0;
        // The wheel event's x and y are scroll amounts, so the pointer's place is asked of SDL
        // instead.
        SDL_GetMouseState(&x, &y);
        // With a flipped direction SDL reports the opposite sign; negating it gives both settings
        // the same meaning.
        const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
        input.InjectWheel(mouse(x, y), notches);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const Vec2 canvas = device.CanvasSize();
        // SDL gives finger positions as fractions from 0 to 1, so 0.5 on a canvas 1080 wide is
        // 540.
        const Vec2 at{event.tfinger.x * canvas.x, event.tfinger.y * canvas.y};
        auto it = fingers.find(event.tfinger.fingerId);
        if (event.type == SDL_FINGERUP)
        {
            if (it != fingers.end())
            {
                fingers.erase(it);
            }
        }
        else if (it == fingers.end())
        {
            // Ids come from a counter, so a new touch gets a new id even if SDL uses a finger id
            // again. A motion from an unknown finger also starts a touch.
            fingers[event.tfinger.fingerId] = Touch{nextTouchId++, at, {}};
        }
        else
        {
            // The delta needs the old position, so it is taken before that is overwritten.
            it->second.delta = at - it->second.position;
            it->second.position = at;
        }
        PublishTouches();
        break;
    }
    default:
        break;
    }
}
}
