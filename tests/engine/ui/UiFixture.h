#pragma once

#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

namespace pq::test
{
// A headless device with the shipped fonts, two canvases and helpers to build widgets and drive
// the pointer as a player would.
class UiFixture : public ::testing::Test
{
protected:
    Device device{DeviceOptions{.assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1}};
    Input& input = device.Get<Input>();
    EventSystem& events = device.Get<EventSystem>();

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            device.Step(1.0f / 60);
        }
    }

    void Tap(Vec2 at)
    {
        input.InjectPointerDown(at);
        input.InjectPointerUp(at);
        Step();
    }

    // Press, move in small steps (one a frame), release.
    void Drag(Vec2 from, Vec2 to, int steps = 10)
    {
        input.InjectPointerDown(from);
        Step();
        for (int i = 1; i <= steps; ++i)
        {
            input.InjectPointerMove(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        input.InjectPointerUp(to);
        Step();
    }

    // A node under `parent` whose rectangle's top left is at `topLeft` of the parent's.
    static Node* AddNode(Node* parent, std::string name, Vec2 topLeft, Vec2 size)
    {
        Node* node = parent->CreateChild(std::move(name));
        RectLayout::Place(*node, {0, 0}, topLeft, size);
        return node;
    }

    static UiImage* AddImage(Node* parent, std::string name, Vec2 topLeft, Vec2 size, Color color = Color::White())
    {
        UiImage* image = AddNode(parent, std::move(name), topLeft, size)->AddComponent<UiImage>();
        image->color = color;
        return image;
    }

    // A button with an image as its target graphic, counting its clicks.
    Button* AddButton(Node* parent, std::string name, Vec2 topLeft, Vec2 size, int* clicks)
    {
        UiImage* image = AddImage(parent, std::move(name), topLeft, size);
        Button* button = image->GetNode().AddComponent<Button>();
        button->SetTargetGraphic(image);
        if (clicks != nullptr)
        {
            button->AddListener([clicks] { ++*clicks; });
        }
        return button;
    }

    static Vec2 Centre(const Node& node) { return node.WorldRect().Center(); }
};
}
