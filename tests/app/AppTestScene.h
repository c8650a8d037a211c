/*
 * Supplies a small scene, with its components, for testing input, timers and drawing.
 * RegisterAppTestScene makes it loadable by name and has to run before that name is asked for. The
 * scene starts with two hidden nodes: a tap on Button reveals Done through TapTarget, and
 * RevealLater reveals Later after a second. A test can thus tell from the active nodes whether
 * taps and time got through.
 */
#pragma once

#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"

namespace pq::apptest
{
// Fills its node's rectangle with a colour.
class FlatQuad : public Component, public Drawable
{
public:
    Color color = Color::White();
    void AppendDraw(DrawList& out) const override
    {
        out.commands.push_back({nullptr, GetNode().LocalRect(), GetNode().LocalToWorld(), color, {0, 0, 1, 1}, std::nullopt});
    }
};

// Counts taps (press and release inside the node) read straight from Input, remembers where the
// last press was, counts back presses, and shows a node on the first tap.
class TapTarget : public Component
{
public:
    int taps = 0;
    int backs = 0;
    Vec2 lastPress{-1, -1};
    Vec2 lastRelease{-1, -1};
    // Frames on which the pointer moved while held.
    int heldMoves = 0;
    Handle<Node> reveal;

    void OnFrame() override
    {
        const Input& input = GetDevice().Get<Input>();
        if (input.PointerPressed())
        {
            lastPress = input.PointerPosition();
            pressedInside = GetNode().ContainsWorldPoint(lastPress);
        }
        // The frame of the press is left out, so a jump of the pointer to the pressed spot is not
        // counted as a move.
        if (input.PointerHeld() && !input.PointerPressed() && input.PointerDelta() != Vec2{})
        {
            ++heldMoves;
        }
        if (input.PointerReleased())
        {
            lastRelease = input.PointerPosition();
        }
        // The press is handled above first, so a press and release within one frame still make a
        // tap.
        if (input.PointerReleased() && pressedInside && GetNode().ContainsWorldPoint(input.PointerPosition()))
        {
            ++taps;
            if (Node* node = reveal.Get())
            {
                node->SetActive(true);
            }
        }
        if (input.BackPressed())
        {
            ++backs;
        }
    }

private:
    bool pressedInside = false;
};

// Shows its node's first child after a delay.
class RevealLater : public Component
{
public:
    double delay = 1;
    void OnStart() override
    {
        // The child is looked up when the delay ends, so it may be created after this component
        // but must exist by then.
        RunAfter(delay, [this] { GetNode().FirstChild()->SetActive(true); });
    }
};

inline void BuildAppTestScene(Device& device)
{
    Node* canvas = device.CreateNode("Canvas");
    canvas->rect.Stretch();
    canvas->AddComponent<FlatQuad>()->color = {40, 40, 40, 255};

    Node* done = canvas->CreateChild("Done");
    done->rect.sizeDelta = {200, 200};
    done->rect.anchoredPosition = {0, -400};
    done->AddComponent<FlatQuad>()->color = {0, 200, 0, 255};
    done->SetActive(false);

    Node* button = canvas->CreateChild("Button");
    button->rect.sizeDelta = {300, 120};
    button->rect.anchoredPosition = {0, 400};
    // Puts the pivot on a corner: the button spans 0 to 300 and 400 to 520 from the canvas centre.
    button->rect.pivot = {0, 0};
    button->AddComponent<FlatQuad>()->color = {200, 0, 0, 255};
    button->AddComponent<TapTarget>()->reveal = done;

    Node* later = canvas->CreateChild("Timer");
    later->AddComponent<RevealLater>();
    later->CreateChild("Later")->SetActive(false);
}

inline void RegisterAppTestScene()
{
    SceneRegistry::Register("AppTestScene", BuildAppTestScene);
}
}
