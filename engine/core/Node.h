#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
class Component;
class Device;

// Placement of a node inside its parent's rectangle, as anchors, pivot and offsets. A root node's
// parent rectangle is the canvas. Anchors and pivot run from (0,0) at the top left to (1,1).
struct RectTransform
{
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    Vec2 localScale{1, 1};
    float rotation = 0;

    void Stretch()
    {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

// An object of a scene: name, tag, layer, active flag, rect transform, ordered children (sibling
// order is draw order) and components. The scene owns root nodes, a node owns its children and
// components; everyone else refers to a node through a Handle.
class Node final : public Object
{
public:
    Node(Device& device, std::string name);
    ~Node() override;

    Device& GetDevice() const { return *device; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    std::string tag;
    // One of 32 layers; probes select layers by a bit mask.
    int layer = 0;
    RectTransform rect;

    bool CompareTag(std::string_view value) const { return tag == value; }
    // Names from the root down, separated by '/' ("Canvas/PausePopup(Clone)/RetryButton").
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);
    bool DestroyQueued() const { return destroyQueued; }

    // Hierarchy.
    Node* Parent() const { return parent; }
    Node* CreateChild(std::string childName);
    // Moves the node under another parent (null: the scene root), last among its new siblings.
    // It keeps its local placement, or with keepWorldPlacement its place, rotation and scale on
    // the canvas (anchors and size stay as they are).
    void SetParent(Node* newParent, bool keepWorldPlacement = false);
    size_t ChildCount() const { return children.size(); }
    Node* GetChild(size_t index) const;
    Node* FirstChild() const { return children.empty() ? nullptr : children.front().get(); }
    // Direct child by name, active or not.
    Node* Child(std::string_view childName) const;
    // Descendant by a path of names separated by '/'.
    Node* Find(std::string_view path) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    const std::vector<std::unique_ptr<Node>>& Children() const { return children; }
    bool IsDescendantOf(const Node& ancestor) const;

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Geometry in canvas space.
    Rect ParentRect() const;
    // The node's rectangle in its own space, relative to its pivot.
    Rect LocalRect() const;
    Affine2D LocalToWorld() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 world);
    // Axis-aligned bounds of the node's rectangle in canvas space.
    Rect WorldRect() const;
    bool ContainsWorldPoint(Vec2 world) const;
    Vec2 WorldToLocal(Vec2 world) const;

private:
    friend class Device;
    friend class Scene;
    Component* Attach(std::unique_ptr<Component> component);
    Affine2D ParentToLocalPlacement() const;
    void MarkPersistent(bool value);
    float WorldRotation() const;
    Vec2 WorldScale() const;

    Device* device;
    std::string name;
    bool activeSelf = true;
    bool destroyQueued = false;
    bool persistent = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
};

template <class T, class... A>
T* Node::AddComponent(A&&... args)
{
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    return static_cast<T*>(Attach(std::move(component)));
}

template <class T>
T* Node::GetComponent() const
{
    for (const auto& c : components)
    {
        if (auto* t = dynamic_cast<T*>(c.get()))
        {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& c : components)
    {
        if (auto* t = dynamic_cast<T*>(c.get()))
        {
            found.push_back(t);
        }
    }
    return found;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !ActiveInHierarchy())
    {
        return nullptr;
    }
    if (T* own = GetComponent<T>())
    {
        return own;
    }
    for (const auto& child : children)
    {
        if (includeInactive || child->activeSelf)
        {
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
            {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    if (!includeInactive && !ActiveInHierarchy())
    {
        return found;
    }
    std::vector<const Node*> stack{this};
    while (!stack.empty())
    {
        const Node* n = stack.back();
        stack.pop_back();
        for (T* t : n->GetComponents<T>())
        {
            found.push_back(t);
        }
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
        {
            if (includeInactive || (*it)->activeSelf)
            {
                stack.push_back(it->get());
            }
        }
    }
    return found;
}

template <class T>
T* Node::GetComponentInParent() const
{
    for (const Node* n = this; n != nullptr; n = n->parent)
    {
        if (T* t = n->GetComponent<T>())
        {
            return t;
        }
    }
    return nullptr;
}

// Shows or hides a node that may be gone; a gone node is left alone.
void SetActive(const Handle<Node>& node, bool active);
}

#include "engine/core/Component.h"
