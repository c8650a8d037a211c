/*
 * Drives the UI with injected pointer events and checks which button or toggle reacts. Input is
 * queued first and takes effect when the device steps a frame; the event system then looks for the
 * topmost graphic under the pointer and passes the click to the control that owns it. Most tests
 * share the fixture's device, while those that loop over cases build a fresh one each time so that
 * no canvas or click count carries over. Listeners record what they hear, and the tests compare
 * those records in order.
 */
#include "UiFixture.h"

#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace pq::test
{
namespace
{
class EventSystemTest : public UiFixture
{
};

TEST_F(EventSystemTest, PopupBlockerStopsTheClickOnTheButtonBehindItWhateverTheCreationOrder)
{
    // Both creation orders must give the same result, since the numbers 1 and 0 passed to Create
    // decide which canvas is in front.
    for (const bool popupsCreatedFirst : {false, true})
    {
        SCOPED_TRACE(popupsCreatedFirst ? "popup canvas created first" : "main canvas created first");
        Device local(DeviceOptions{.seed = 1});
        Canvas* popups = popupsCreatedFirst ? Canvas::Create(local, "CanvasPopups", 1) : nullptr;
        Canvas* canvas = Canvas::Create(local, "Canvas", 0);
        if (!popupsCreatedFirst)
        {
            popups = Canvas::Create(local, "CanvasPopups", 1);
        }
        int clicks = 0;
        Button* play = AddButton(&canvas->GetNode(), "PlayButton", {400, 800}, {200, 100}, &clicks);
        Node* popup = popups->GetNode().CreateChild("PausePopup(Clone)");
        popup->rect.Stretch();
        // The blocker is fully transparent, with an alpha of 0, and still has to catch the
        // pointer: being hit does not depend on being visible.
        UiImage* blocker = AddImage(popup, "Background", {0, 0}, {0, 0}, Color{0, 0, 0, 0});
        blocker->GetNode().rect.Stretch();

        Input& localInput = local.Get<Input>();
        // Press and release are both queued before a single step, so this also covers a tap that
        // begins and ends within one frame.
        auto tap = [&](Vec2 at) {
            localInput.InjectPointerDown(at);
            localInput.InjectPointerUp(at);
            local.Step(1.0f / 60);
        };
        const Vec2 at = Centre(play->GetNode());
        EventSystem& localEvents = local.Get<EventSystem>();
        EXPECT_EQ(localEvents.Raycast(at), blocker);
        // The search stops at the topmost graphic. The blocker has no button, so the answer is
        // null and not the button behind it.
        EXPECT_EQ(localEvents.ButtonAt(at), nullptr);
        tap(at);
        EXPECT_EQ(clicks, 0);

        // Hiding the popup counts at once: the next lookup finds the button without a step in
        // between.
        popup->SetActive(false);
        EXPECT_EQ(localEvents.ButtonAt(at), play);
        tap(at);
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(EventSystemTest, ButtonsThatCannotTakeAClick)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*disable)(Button&);
        // Whether a button behind the disabled one gets the click instead.
        bool behindGetsClick;
    };
    // An inactive node drops out of the search, so the press falls through to the button behind.
    // Switching off only the button leaves its image in place, which still catches the press and
    // gives it to nobody.
    const Case cases[] = {
        {"inactive node", [](Button& b) { b.GetNode().SetActive(false); }, true},
        {"inactive parent", [](Button& b) { b.GetNode().Parent()->SetActive(false); }, true},
        {"disabled component", [](Button& b) { b.SetEnabled(false); }, false},
        {"not interactable", [](Button& b) { b.SetInteractable(false); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Device local(DeviceOptions{.seed = 1});
        Canvas* canvas = Canvas::Create(local, "Canvas");
        int behindClicks = 0;
        int frontClicks = 0;
        AddButton(&canvas->GetNode(), "Behind", {100, 100}, {300, 300}, &behindClicks);
        // The extra parent lets one case switch off the front button's parent without also hiding
        // the button behind it.
        Node* holder = canvas->GetNode().CreateChild("Holder");
        holder->rect.Stretch();
        Button* front = AddButton(holder, "Front", {150, 150}, {200, 200}, &frontClicks);
        c.disable(*front);

        Input& localInput = local.Get<Input>();
        // The point lies inside both buttons: the front one covers 150 to 350 on each axis and the
        // one behind covers 100 to 400.
        localInput.InjectPointerDown({250, 250});
        localInput.InjectPointerUp({250, 250});
        local.Step(1.0f / 60);
        EXPECT_EQ(frontClicks, 0);
        EXPECT_EQ(behindClicks, c.behindGetsClick ? 1 : 0);
    }
}

TEST_F(EventSystemTest, RemovedListenersDoNotFire)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    Button* button = AddButton(&canvas->GetNode(), "PlayButton", {0, 0}, {200, 200}, nullptr);
    std::vector<std::string> heard;
    const int first = button->AddListener([&] { heard.push_back("first"); });
    const int second = button->AddListener([&] { heard.push_back("second"); });
    int third = 0;
    // The id is captured by reference because it is known only after AddListener returns. Using
    // third + 1 relies on ids being handed out one after another, which makes it the id of the
    // listener added next.
    third = button->AddListener([&] {
        heard.push_back("third");
        // A listener that removes a later one during the click: the later one does not run.
        button->RemoveListener(third + 1);
    });
    button->AddListener([&] { heard.push_back("fourth"); });

    EXPECT_TRUE(button->RemoveListener(second));
    // Removing the same id twice, or an id that was never given out, returns false and leaves the
    // other listeners alone.
    EXPECT_FALSE(button->RemoveListener(second));
    EXPECT_FALSE(button->RemoveListener(12345));
    Tap({100, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));

    heard.clear();
    // In the tap after this, the third listener tries again to remove the fourth, which is already
    // gone. That must have no effect.
    button->RemoveListener(first);
    Tap({100, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"third"}));

    heard.clear();
    button->RemoveAllListeners();
    Tap({100, 100});
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventSystemTest, AClickIsAPressAndAReleaseOverTheSameButton)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    int aClicks = 0;
    int bClicks = 0;
    Button* a = AddButton(&canvas->GetNode(), "A", {0, 0}, {200, 200}, &aClicks);
    AddButton(&canvas->GetNode(), "B", {300, 0}, {200, 200}, &bClicks);
    // A label on the button passes its press to the button.
    Node* label = AddNode(&a->GetNode(), "Label", {0, 0}, {100, 50});
    label->AddComponent<Text>()->text = "Play";

    // Pressed on A and released on B: neither may count it, so the sum of both counters is
    // checked.
    Drag({100, 100}, {400, 100});
    EXPECT_EQ(aClicks + bClicks, 0);

    input.InjectPointerDown({100, 100});
    Step();
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(a->TargetGraphic()->tint, a->pressedColor);
    // Holding the button for more frames does not use up the press.
    Step(5);
    // The release is 20 and 10 units away from the press but still inside the 200 x 200 button, so
    // it counts as a click.
    input.InjectPointerUp({120, 110});
    Step();
    EXPECT_EQ(aClicks, 1);
    EXPECT_FALSE(a->IsPressed());
    EXPECT_EQ(a->TargetGraphic()->tint, a->normalColor);

    Tap(Centre(*label));
    EXPECT_EQ(aClicks, 2);

    // Turned off between press and release: no click.
    input.InjectPointerDown({100, 100});
    Step();
    a->SetInteractable(false);
    input.InjectPointerUp({100, 100});
    Step();
    EXPECT_EQ(aClicks, 2);
    EXPECT_EQ(a->TargetGraphic()->tint, a->disabledColor);
    // The button's states change only the tint. The graphic's own colour stays as it was set, so
    // the two can be combined without losing either.
    EXPECT_EQ(a->TargetGraphic()->color, Color::White());
}

TEST_F(EventSystemTest, AListenerMayDestroyItsOwnButtonOrThrow)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    Button* close = AddButton(&canvas->GetNode(), "CloseButton", {0, 0}, {200, 200}, nullptr);
    int after = 0;
    // The listeners run in the order they were added: one throws, one destroys the button, one
    // counts. The count of 1 below shows that neither of the first two stops the rest of the same
    // click.
    close->AddListener([&] { throw std::runtime_error("boom"); });
    // The node is captured by value, so the listener does not have to go through the button to
    // find it.
    close->AddListener([&, node = &close->GetNode()] { device.Destroy(node); });
    close->AddListener([&] { ++after; });
    LogCapture log;
    log.Silence();
    Tap({100, 100});
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(device.Find("Canvas/CloseButton"), nullptr);
    // A tap where the button used to be must cope with the button being gone.
    Tap({100, 100});
}

TEST_F(EventSystemTest, RaycastTakesTheLastDrawnTargetAndSkipsNonTargets)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    UiImage* under = AddImage(&canvas->GetNode(), "Under", {0, 0}, {500, 500});
    UiImage* over = AddImage(&canvas->GetNode(), "Over", {100, 100}, {100, 100});
    UiImage* decoration = AddImage(&canvas->GetNode(), "Decoration", {0, 0}, {500, 500});
    decoration->raycastTarget = false;
    UiImage* vanished = AddImage(&canvas->GetNode(), "Vanished", {0, 0}, {500, 500});
    // With a scale of zero the image covers no area, so it is not hit although it was added last
    // and is still a target.
    vanished->GetNode().rect.localScale = {0, 0};

    EXPECT_EQ(events.Raycast({150, 150}), over);
    // The list runs from front to back, the reverse of the order in which the images were added.
    EXPECT_EQ(events.RaycastAll({150, 150}), (std::vector<Graphic*>{over, under}));
    EXPECT_EQ(events.Raycast({300, 300}), under);
    EXPECT_EQ(events.Raycast({700, 700}), nullptr);
    over->SetEnabled(false);
    EXPECT_EQ(events.Raycast({150, 150}), under);
}

TEST_F(EventSystemTest, TogglesFlipAndAGroupKeepsOneOn)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    ToggleGroup* group = canvas->GetNode().AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::vector<bool>> heard(3);
    for (int i = 0; i < 3; ++i)
    {
        UiImage* box = AddImage(&canvas->GetNode(), "Toggle" + std::to_string(i), {i * 200.0f, 0}, {100, 100});
        UiImage* check = AddImage(&box->GetNode(), "Checkmark", {0, 0}, {50, 50});
        // The checkmark lies on top of its box; as a non-target it lets the tap reach the box,
        // which holds the toggle.
        check->raycastTarget = false;
        Toggle* toggle = box->GetNode().AddComponent<Toggle>();
        toggle->SetGraphic(check);
        // The index is captured by value because the loop variable changes and ends, while the
        // records must be shared by reference.
        toggle->onValueChanged.AddListener([&heard, i](bool on) { heard[static_cast<size_t>(i)].push_back(on); });
        toggles.push_back(toggle);
    }
    // Besides collecting the states, this checks that each checkmark is shown exactly when its
    // toggle is on.
    auto states = [&] {
        std::vector<bool> on;
        for (Toggle* t : toggles)
        {
            on.push_back(t->IsOn());
            EXPECT_EQ(t->GetGraphic()->Enabled(), t->IsOn()) << t->GetNode().Name();
        }
        return on;
    };

    Tap({50, 50});
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
    Tap({50, 50});
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));

    // Both toggles are off when they join, so the group has nothing to settle yet.
    toggles[0]->SetGroup(group);
    toggles[1]->SetGroup(group);
    Tap({50, 50});
    Tap({250, 50});
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(group->ActiveToggle(), toggles[1]);
    // The one that is on stays on unless the group allows switching off.
    Tap({250, 50});
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    group->allowSwitchOff = true;
    Tap({250, 50});
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    // The ungrouped toggle is independent.
    Tap({450, 50});
    // Setting the state from code notifies listeners just as a tap does, which adds the last entry
    // to the first record below.
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, true}));

    // The first toggle went on and off by taps, on again in the group, off when the second took
    // over, and on from code.
    EXPECT_EQ(heard[0], (std::vector<bool>{true, false, true, false, true}));
    // The tap that the group refused left no entry, so listeners hear only real changes.
    EXPECT_EQ(heard[1], (std::vector<bool>{true, false}));
    EXPECT_EQ(heard[2], (std::vector<bool>{true}));
}
}
}
