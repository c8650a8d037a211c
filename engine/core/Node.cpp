/*
 * Maintains the node tree: ownership, effective activity, lookup by name, and conversion between a
 * node's own space and the canvas. Parents own their children, and the device's OwnerList supplies
 * the list that holds a given node, so moving and reordering treat roots and children alike.
 * Placement is worked out on demand by walking up the parents, with nothing cached, so a change to
 * a parent shows in the next query. The device is told when a component is attached and when a
 * node's effective activity changes.
 */
#include "engine/core/Node.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pq
{
Node::Node(Device& owner, std::string nodeName) : device(&owner), name(std::move(nodeName)) {}

// Members would otherwise be destroyed in reverse order of declaration, components before
// children.
Node::~Node()
{
    // Children first, then components, each before the node's own slot is freed.
    children.clear();
    components.clear();
}

bool Node::ActiveInHierarchy() const
{
    for (const Node* n = this; n != nullptr; n = n->parent)
    {
        if (!n->activeSelf)
        {
            return false;
        }
    }
    return true;
}

void Node::SetActive(bool value)
{
    if (activeSelf == value)
    {
        return;
    }
    // Under an inactive parent the node stays inactive either way, so only its flag changes and
    // the device is not told.
    const bool parentActive = parent == nullptr || parent->ActiveInHierarchy();
    activeSelf = value;
    if (parentActive)
    {
        device->OnNodeActivationChanged(*this, value);
    }
}

Node* Node::CreateChild(std::string childName)
{
    auto child = std::make_unique<Node>(*device, std::move(childName));
    child->parent = this;
    child->persistent = persistent;
    Node* raw = child.get();
    children.push_back(std::move(child));
    return raw;
}

void Node::SetParent(Node* newParent, bool keepWorldPlacement)
{
    if (newParent == parent)
    {
        return;
    }
    // Such a move would make the node own itself through its own subtree, and walks up the parents
    // would never end.
    if (newParent != nullptr && (newParent == this || newParent->IsDescendantOf(*this)))
    {
        Log::Error("Cannot move node \"", name, "\" under its own descendant \"", newParent->name, "\"");
        return;
    }
    std::vector<std::unique_ptr<Node>>* from = device->OwnerList(*this);
    auto it = std::find_if(from->begin(), from->end(), [this](const auto& n) { return n.get() == this; });
    if (it == from->end())
    {
        return;
    }
    // Taken before the move, because all four values depend on the old chain of parents.
    const bool wasActive = ActiveInHierarchy();
    const Vec2 worldPosition = WorldPosition();
    const float worldRotation = WorldRotation();
    const Vec2 worldScale = WorldScale();

    // Ownership is taken out first; erasing the slot while it still held the node would destroy
    // it.
    std::unique_ptr<Node> self = std::move(*it);
    from->erase(it);
    parent = newParent;
    if (newParent != nullptr)
    {
        MarkPersistent(newParent->persistent);
        newParent->children.push_back(std::move(self));
    }
    else
    {
        device->OwnerList(*this)->push_back(std::move(self));
    }

    if (keepWorldPlacement)
    {
        const float parentRotation = parent != nullptr ? parent->WorldRotation() : 0;
        const Vec2 parentScale = parent != nullptr ? parent->WorldScale() : Vec2{1, 1};
        // World rotation is a sum and world scale a product, so a node at 90 degrees under a
        // parent at 30 gets 60, and a scale of 2 under 0.5 becomes 4. A parent scale of zero
        // cannot be divided out, so the world scale is then stored as it is.
        rect.rotation = worldRotation - parentRotation;
        rect.localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
            parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y};
        SetWorldPosition(worldPosition);
    }

    const bool nowActive = ActiveInHierarchy();
    // Compares effective activity, so a move between two active parents raises no notification.
    if (wasActive != nowActive)
    {
        device->OnNodeActivationChanged(*this, nowActive);
    }
}

void Node::MarkPersistent(bool value)
{
    std::vector<Node*> stack{this};
    while (!stack.empty())
    {
        Node* n = stack.back();
        stack.pop_back();
        n->persistent = value;
        for (const auto& child : n->children)
        {
            stack.push_back(child.get());
        }
    }
}

std::string Node::Path() const
{
    std::vector<const Node*> chain;
    for (const Node* n = this; n != nullptr; n = n->parent)
    {
        chain.push_back(n);
    }
    std::string path;
    for (auto n = chain.rbegin(); n != chain.rend(); ++n)
    {
        if (!path.empty())
        {
            path += '/';
        }
        path += (*n)->name;
    }
    return path;
}

// Sums and products along the chain: exact for the uniform scales the interface uses.
float Node::WorldRotation() const
{
    float degrees = 0;
    for (const Node* n = this; n != nullptr; n = n->parent)
    {
        degrees += n->rect.rotation;
    }
    return degrees;
}

Vec2 Node::WorldScale() const
{
    Vec2 scale{1, 1};
    for (const Node* n = this; n != nullptr; n = n->parent)
    {
        scale = scale * n->rect.localScale;
    }
    return scale;
}

Node* Node::GetChild(size_t index) const
{
    return index < children.size() ? children[index].get() : nullptr;
}

Node* Node::Child(std::string_view childName) const
{
    // With duplicate names, the first in sibling order wins.
    for (const auto& child : children)
    {
        if (child->name == childName)
        {
            return child.get();
        }
    }
    return nullptr;
}

// For "A/B" the first pass looks up "A" and leaves "B" for the second. An empty path returns this
// node, and a missing part ends the walk with null.
Node* Node::Find(std::string_view path) const
{
    const Node* current = this;
    while (!path.empty() && current != nullptr)
    {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        current = current->Child(part);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

size_t Node::SiblingIndex() const
{
    const std::vector<std::unique_ptr<Node>>* list = device->OwnerList(const_cast<Node&>(*this));
    if (list == nullptr)
    {
        return 0;
    }
    for (size_t i = 0; i < list->size(); ++i)
    {
        if ((*list)[i].get() == this)
        {
            return i;
        }
    }
    return 0;
}

void Node::SetSiblingIndex(size_t index)
{
    std::vector<std::unique_ptr<Node>>* list = device->OwnerList(*this);
    if (list == nullptr)
    {
        return;
    }
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& n) { return n.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    list->erase(it);
    // The index counts positions after the node has been taken out: moving A to 1 in A, B, C gives
    // B, A, C. Larger values are clamped to the end, which SetAsLastSibling relies on.
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Node::SetAsLastSibling()
{
    SetSiblingIndex(SIZE_MAX);
}

// Starts at the parent, so a node is not its own descendant; SetParent tests that case separately.
bool Node::IsDescendantOf(const Node& ancestor) const
{
    for (const Node* n = parent; n != nullptr; n = n->parent)
    {
        if (n == &ancestor)
        {
            return true;
        }
    }
    return false;
}

Component* Node::Attach(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    // The component is linked and stored before the device is notified, so by then it can reach
    // its node and be found on it.
    raw->node = this;
    components.push_back(std::move(component));
    device->NotifyCreated(*raw);
    return raw;
}

Rect Node::ParentRect() const
{
    if (parent != nullptr)
    {
        return parent->LocalRect();
    }
    const Vec2 canvas = device->CanvasSize();
    return {0, 0, canvas.x, canvas.y};
}

// The size is the anchor span of the parent plus sizeDelta, and the origin is the pivot. With a
// parent 800 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 420; pivot 0.5 puts the
// left edge at -210.
Rect Node::LocalRect() const
{
    const Rect p = ParentRect();
    const Vec2 size{(rect.anchorMax.x - rect.anchorMin.x) * p.w + rect.sizeDelta.x,
        (rect.anchorMax.y - rect.anchorMin.y) * p.h + rect.sizeDelta.y};
    return {-rect.pivot.x * size.x, -rect.pivot.y * size.y, size.x, size.y};
}

Affine2D Node::ParentToLocalPlacement() const
{
    const Rect p = ParentRect();
    // The parent's rectangle is relative to its own pivot. If it is 800 wide with pivot 0.5, p.x
    // is -400, so anchors 0.25 and 0.75 fall at -200 and 200.
    const Vec2 anchorLo{p.x + rect.anchorMin.x * p.w, p.y + rect.anchorMin.y * p.h};
    const Vec2 anchorHi{p.x + rect.anchorMax.x * p.w, p.y + rect.anchorMax.y * p.h};
    // The anchored position is measured from the point of the anchor box under the pivot.
    const Vec2 pivotInParent = anchorLo + Vec2{(anchorHi.x - anchorLo.x) * rect.pivot.x,
        (anchorHi.y - anchorLo.y) * rect.pivot.y} + rect.anchoredPosition;
    return Affine2D::Make(pivotInParent, rect.rotation, rect.localScale);
}

Affine2D Node::LocalToWorld() const
{
    const Affine2D local = ParentToLocalPlacement();
    // The parent goes on the left because its transform applies last.
    return parent != nullptr ? parent->LocalToWorld() * local : local;
}

Vec2 Node::WorldPosition() const
{
    return LocalToWorld().Apply({0, 0});
}

void Node::SetWorldPosition(Vec2 world)
{
    const Affine2D parentToWorld = parent != nullptr ? parent->LocalToWorld() : Affine2D();
    const Vec2 inParent = parentToWorld.Inverse().Apply(world);
    const Vec2 current = ParentToLocalPlacement().Apply({0, 0});
    // The offset is added in parent space untouched by this node's rotation or scale, so
    // correcting it by the difference lands the pivot on the target.
    rect.anchoredPosition += inParent - current;
}

Rect Node::WorldRect() const
{
    const Rect local = LocalRect();
    const Affine2D m = LocalToWorld();
    // Rotation can make any corner the outermost, so all four are measured: a 100 by 100 square
    // turned 45 degrees has bounds about 141 wide.
    const Vec2 corners[] = {m.Apply(local.Min()), m.Apply({local.x + local.w, local.y}), m.Apply(local.Max()),
        m.Apply({local.x, local.y + local.h})};
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    for (const Vec2& c : corners)
    {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 Node::WorldToLocal(Vec2 world) const
{
    // For a collapsed node the result is (0, 0) whatever the point, so hit tests go through
    // ContainsWorldPoint.
    return LocalToWorld().Inverse().Apply(world);
}

bool Node::ContainsWorldPoint(Vec2 world) const
{
    // A node scaled to nothing covers no point.
    const Affine2D m = LocalToWorld();
    // Without the first test, the zero inverse would send every point to the pivot, which usually
    // lies inside the rectangle, and count as a hit.
    return m.IsInvertible() && LocalRect().Contains(m.Inverse().Apply(world));
}

void SetActive(const Handle<Node>& node, bool active)
{
    if (Node* n = node.Get())
    {
        n->SetActive(active);
    }
}
}
