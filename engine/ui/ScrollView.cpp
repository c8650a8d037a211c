/*
 * Scrolls by changing the content node's anchored position; the normalised position is not stored
 * but worked out from the two rectangles on demand. Drags, wheel turns, glides and layout go
 * through the same path: move the content, clamp it, then synchronise the scrollbars and
 * listeners. Setting a position skips the clamp because the value itself is limited first. A flag
 * held while the scrollbars are updated keeps their change events from moving the content again.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/Device.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace pq
{
namespace
{
// Below this speed (viewport units per second) a glide stops.
constexpr float restingSpeed = 1;

// Transforms all four corners and takes their extremes, because under rotation or a negative scale
// the transformed minimum and maximum no longer bound the rectangle.
Rect BoundsOf(const Affine2D& m, const Rect& r)
{
    const Vec2 corners[] = {m.Apply(r.Min()), m.Apply({r.x + r.w, r.y}), m.Apply(r.Max()), m.Apply({r.x, r.y + r.h})};
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    for (const Vec2& c : corners)
    {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}

void ScrollView::SetContent(Node* node)
{
    content = Handle<Node>(node);
}

void ScrollView::SetViewport(Node* node)
{
    viewport = Handle<Node>(node);
    EnsureMask();
}

Node* ScrollView::Viewport() const
{
    Node* v = viewport.Get();
    return v != nullptr ? v : &GetNode();
}

void ScrollView::EnsureMask()
{
    Node* v = Viewport();
    if (v->GetComponent<RectMask>() == nullptr)
    {
        v->AddComponent<RectMask>();
    }
}

// Must run before the handle is replaced, as the listener number is meaningful only to the bar
// that issued it. A bar that no longer exists needs no removal.
void ScrollView::Unlink(Handle<Scrollbar>& bar, int& listener)
{
    if (Scrollbar* old = bar.Get())
    {
        old->onValueChanged.RemoveListener(listener);
    }
    bar.Reset();
    listener = 0;
}

void ScrollView::Link(Handle<Scrollbar>& bar, int& listener, Scrollbar* scrollbar, int axis)
{
    Unlink(bar, listener);
    if (scrollbar == nullptr)
    {
        return;
    }
    bar = Handle<Scrollbar>(scrollbar);
    // The callback holds a handle, not a raw pointer, so it can find that the view is gone before
    // using it.
    const Handle<ScrollView> self(this);
    listener = scrollbar->onValueChanged.AddListener([self, axis](float value) {
        ScrollView* view = self.Get();
        // While syncing, the bar is only echoing the view's position, and obeying it would move
        // the content again.
        if (view != nullptr && !view->syncing)
        {
            view->SetAxis(axis, value);
        }
    });
    // Gives the new bar the present size and position at once instead of waiting for the next
    // movement.
    Sync();
}

void ScrollView::SetHorizontalScrollbar(Scrollbar* scrollbar)
{
    Link(horizontalBar, horizontalListener, scrollbar, 0);
}

void ScrollView::SetVerticalScrollbar(Scrollbar* scrollbar)
{
    Link(verticalBar, verticalListener, scrollbar, 1);
}

bool ScrollView::ComputeBounds(Bounds& out) const
{
    const Node* c = content.Get();
    if (c == nullptr)
    {
        return false;
    }
    const Node* v = Viewport();
    out.view = v->LocalRect();
    // Content space goes to world space and then into the viewport's space, so both rectangles can
    // be compared directly even when the nodes differ in scale or parent.
    out.content = BoundsOf(v->LocalToWorld().Inverse() * c->LocalToWorld(), c->LocalRect());
    return true;
}

Vec2 ScrollView::NormalizedPosition() const
{
    Bounds b;
    if (!ComputeBounds(b))
    {
        return {0, 1};
    }
    const float rangeX = b.content.w - b.view.w;
    const float rangeY = b.content.h - b.view.h;
    // Content no larger than the view has no range to divide by and reports the start: left, or
    // top, which is 1 on the vertical axis.
    const float x = rangeX > 0 ? (b.view.x - b.content.x) / rangeX : 0;
    const float y = rangeY > 0 ? 1 - (b.view.y - b.content.y) / rangeY : 1;
    return {x, y};
}

void ScrollView::SetNormalizedPosition(Vec2 position)
{
    SetAxis(0, position.x);
    SetAxis(1, position.y);
}

void ScrollView::SetHorizontalNormalizedPosition(float x)
{
    SetAxis(0, x);
}

void ScrollView::SetVerticalNormalizedPosition(float y)
{
    SetAxis(1, y);
}

void ScrollView::SetAxis(int axis, float value)
{
    Bounds b;
    if (!ComputeBounds(b))
    {
        return;
    }
    // NaN and infinities become 0, because clamp would let a NaN through into the content's
    // position.
    const float n = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    Vec2 delta;
    if (axis == 0)
    {
        const float range = std::max(0.0f, b.content.w - b.view.w);
        delta.x = (b.view.x - n * range) - b.content.x;
    }
    else
    {
        const float range = std::max(0.0f, b.content.h - b.view.h);
        // Vertical values run upwards while y grows downwards, hence 1 - n. With a view at y 0 of
        // height 100, content of height 300 and n = 0.25, the range is 200 and the content's top
        // goes to -150; reading it back gives 1 - 150 / 200 = 0.25.
        delta.y = (b.view.y - (1 - n) * range) - b.content.y;
    }
    MoveContent(delta);
    Sync();
}

void ScrollView::MoveContent(Vec2 viewportDelta)
{
    Node* c = content.Get();
    if (c == nullptr || (viewportDelta.x == 0 && viewportDelta.y == 0))
    {
        return;
    }
    const Vec2 world = Viewport()->LocalToWorld().ApplyVector(viewportDelta);
    // The anchored position is in the axes of the content's parent, so the step goes through world
    // space. If the parent has a world scale of 2 and the viewport 1, a step of 10 in the viewport
    // adds 5.
    const Vec2 inParent = c->Parent() != nullptr ? c->Parent()->LocalToWorld().Inverse().ApplyVector(world) : world;
    c->rect.anchoredPosition += inParent;
}

Vec2 ScrollView::Clamp()
{
    Bounds b;
    if (!ComputeBounds(b))
    {
        return {};
    }
    auto correction = [](float viewMin, float viewSize, float contentMin, float contentSize) {
        // Content that fits is pinned to the view's start; larger content must leave no gap at
        // either edge. For a view from 0 to 100 and content from -150 to 50, the far edge falls 50
        // short, so the correction is +50.
        if (contentSize <= viewSize)
        {
            return viewMin - contentMin;
        }
        if (contentMin > viewMin)
        {
            return viewMin - contentMin;
        }
        if (contentMin + contentSize < viewMin + viewSize)
        {
            return viewMin + viewSize - (contentMin + contentSize);
        }
        return 0.0f;
    };
    Vec2 delta;
    // An axis that does not scroll is left where it is, even when it lies out of range.
    if (horizontal)
    {
        delta.x = correction(b.view.x, b.view.w, b.content.x, b.content.w);
    }
    if (vertical)
    {
        delta.y = correction(b.view.y, b.view.h, b.content.y, b.content.h);
    }
    // Tiny corrections are float noise, not a position out of range.
    if (std::abs(delta.x) < 1e-3f)
    {
        delta.x = 0;
    }
    if (std::abs(delta.y) < 1e-3f)
    {
        delta.y = 0;
    }
    MoveContent(delta);
    return delta;
}

void ScrollView::Sync()
{
    Bounds b;
    if (!ComputeBounds(b))
    {
        return;
    }
    const Vec2 position = NormalizedPosition();
    // Setting a bar's value calls its listeners at once, the view's own among them, so the flag
    // has to cover these calls.
    syncing = true;
    if (Scrollbar* bar = horizontalBar.Get())
    {
        bar->SetSize(b.content.w > 0 ? b.view.w / b.content.w : 1);
        bar->SetValue(position.x);
    }
    if (Scrollbar* bar = verticalBar.Get())
    {
        bar->SetSize(b.content.h > 0 ? b.view.h / b.content.h : 1);
        bar->SetValue(position.y);
    }
    syncing = false;
    if (std::abs(position.x - lastNotified.x) > 1e-6f || std::abs(position.y - lastNotified.y) > 1e-6f)
    {
        // Recorded before the call, so a listener that moves the view again has its new position
        // compared with this one and not with an older one.
        lastNotified = position;
        onValueChanged.Invoke(position);
    }
}

void ScrollView::OnCreate()
{
    EnsureMask();
}

void ScrollView::OnEnable()
{
    GetDevice().Get<LayoutSystem>().Register(*this);
}

void ScrollView::OnDisable()
{
    GetDevice().Get<LayoutSystem>().Unregister(*this);
    dragging = false;
    // Without this, a glide would resume when the view is enabled again.
    velocity = {};
}

void ScrollView::OnDestroy()
{
    Unlink(horizontalBar, horizontalListener);
    Unlink(verticalBar, verticalListener);
}

void ScrollView::OnPotentialDrag(const PointerEvent&)
{
    velocity = {};
}

void ScrollView::OnBeginDrag(const PointerEvent&)
{
    Bounds b;
    // Without content the drag never starts, and the later drag events are ignored.
    dragging = ComputeBounds(b);
    velocity = {};
    previousContentPosition = b.content.Min();
}

void ScrollView::OnDrag(const PointerEvent& event)
{
    if (!dragging)
    {
        return;
    }
    // A delta is a direction, not a point, so only the scale and rotation of the viewport are
    // undone, not its position.
    Vec2 local = Viewport()->LocalToWorld().Inverse().ApplyVector(event.delta);
    if (!horizontal)
    {
        local.x = 0;
    }
    if (!vertical)
    {
        local.y = 0;
    }
    MoveContent(local);
    Clamp();
    Sync();
}

void ScrollView::OnEndDrag(const PointerEvent&)
{
    // With inertia on, the velocity measured during the drag is kept and starts the glide.
    dragging = false;
    if (!inertia)
    {
        velocity = {};
    }
}

void ScrollView::OnFrame()
{
    const float dt = GetDevice().DeltaTime();
    Bounds b;
    if (dt <= 0 || !ComputeBounds(b))
    {
        return;
    }
    if (dragging)
    {
        const Vec2 now = b.content.Min();
        // Blends towards the speed of this frame: at dt = 0.02 the new sample weighs 0.2, and from
        // 0.1 s upwards it replaces the old value. Holding still feeds in zeros, so a pause before
        // release weakens the glide.
        velocity = Lerp(velocity, (now - previousContentPosition) * (1 / dt), std::min(1.0f, dt * 10));
        previousContentPosition = now;
        return;
    }
    if (!inertia || velocity.Length() < restingSpeed)
    {
        velocity = {};
        return;
    }
    // Raising the rate to dt makes the decay independent of the frame rate: a rate of 0.25 leaves
    // half the speed after 0.5 s, in however many frames.
    velocity = velocity * std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    MoveContent(velocity * dt);
    const Vec2 corrected = Clamp();
    // A correction means that an edge was reached, so that axis stops while the other may glide
    // on.
    if (corrected.x != 0)
    {
        velocity.x = 0;
    }
    if (corrected.y != 0)
    {
        velocity.y = 0;
    }
    Sync();
}

void ScrollView::Scroll(float notches)
{
    if (dragging || notches == 0 || !std::isfinite(notches))
    {
        return;
    }
    velocity = {};
    const float distance = notches * wheelStep;
    // A view that scrolls both ways uses the wheel for the vertical axis only. One notch at a step
    // of 120 moves the content 120 down, which uncovers what lies above.
    MoveContent(vertical ? Vec2{0, distance} : Vec2{horizontal ? distance : 0, 0});
    Clamp();
    Sync();
}

void ScrollView::ApplyLayout()
{
    // A layout pass can resize content or viewport, so the position is checked again; during a
    // drag that is left to the drag handler. The bars need new sizes either way.
    if (!dragging)
    {
        Clamp();
    }
    Sync();
}
}
