/*
 * Hands made-up SDL events to WindowEvents and checks what arrives in the device's Input, in a
 * listening component and in the quit request. Small builders fill the fields an event needs, and
 * Fixture joins a harness, an offscreen renderer and the WindowEvents under test. Input and
 * component calls are read after a harness Step, so a test hands over the events of a frame first,
 * then steps, then looks.
 */
#include "engine/app/WindowEvents.h"
#include "engine/render/SdlRenderer.h"
#include "tests/support/GameHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace pq
{
namespace
{
class AppEvents : public Component
{
public:
    std::vector<std::string> seen;
    void OnAppPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnAppFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

SDL_Event Window(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Mouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the coordinates go into the member that belongs to the type; a
    // motion event has no button to set.
    if (type == SDL_MOUSEMOTION)
    {
        e.motion.x = x;
        e.motion.y = y;
    }
    else
    {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Key(SDL_Keycode key, bool repeat = false)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct Fixture
{
    // The order of these members matters: device comes from harness, renderer from device, and
    // events and input use what stands above them.
    GameHarness harness;
    Device& device = harness.GetDevice();
    // A 540x960 output: one window pixel is two canvas units.
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true});
    WindowEvents events{device, *renderer};
    Input& input = device.Get<Input>();
};
}

TEST(WindowEvents, TheMouseIsTheFingerInCanvasUnits)
{
    Fixture f;
    f.events.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480));
    f.harness.Step();
    EXPECT_TRUE(f.input.PointerPressed());
    EXPECT_EQ(f.input.PointerPosition(), (Vec2{540, 960}));
    f.events.Handle(Mouse(SDL_MOUSEMOTION, 280, 480));
    // The move and the release fall in one frame, and the release decides the position: 300 and
    // 500 doubled are 600 and 1000.
    f.events.Handle(Mouse(SDL_MOUSEBUTTONUP, 300, 500));
    f.harness.Step();
    EXPECT_TRUE(f.input.PointerReleased());
    EXPECT_EQ(f.input.PointerPosition(), (Vec2{600, 1000}));
}

TEST(WindowEvents, FingersAreTouchesForThePinch)
{
    Fixture f;
    f.events.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    f.events.Handle(Finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f));
    f.events.Handle(Finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f));
    f.harness.Step();
    ASSERT_EQ(f.input.Touches().size(), 2u);
    EXPECT_EQ(f.input.Touches()[0].position, (Vec2{270, 960}));
    EXPECT_EQ(f.input.Touches()[1].position, (Vec2{540, 960}));
    // The finger went down at 0.75 * 1080 = 810 and moved to 540 within the same frame, which
    // leaves -270.
    EXPECT_EQ(f.input.Touches()[1].delta, (Vec2{-270, 0}));
    f.events.Handle(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    f.harness.Step();
    ASSERT_EQ(f.input.Touches().size(), 1u);
}

TEST(WindowEvents, EscapeIsBackAndClosingQuits)
{
    Fixture f;
    // A repeat from a held key is not a new press, so it must not count as back.
    f.events.Handle(Key(SDLK_ESCAPE, true));
    f.harness.Step();
    EXPECT_FALSE(f.input.BackPressed());
    f.events.Handle(Key(SDLK_ESCAPE));
    f.harness.Step();
    EXPECT_TRUE(f.input.BackPressed());
    EXPECT_FALSE(f.device.QuitRequested());
    f.events.Handle(Window(SDL_WINDOWEVENT_CLOSE));
    // No Step in between: the request is set as soon as the event is handled.
    EXPECT_TRUE(f.device.QuitRequested());
}

TEST(WindowEvents, FocusAndMinimisingReachComponents)
{
    Fixture f;
    auto* listener = f.device.CreateNode("Listener")->AddComponent<AppEvents>();
    // The second minimise and the second restore change nothing, so six events give four calls.
    for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
             SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED})
    {
        f.events.Handle(Window(e));
    }
    f.harness.Step();
    EXPECT_EQ(listener->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}
}
