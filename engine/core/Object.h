#pragma once

#include <cstdint>

namespace pq
{
// Base of everything a handle can point at (nodes and components). Each object takes a slot in
// one process-wide table; the slot's generation changes when the object dies, so handles taken
// before read null afterwards. The table is used from the main thread only.
class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t Slot() const { return slot; }
    uint32_t Generation() const { return generation; }

    // The live object in a slot of the given generation, or null.
    static Object* Resolve(uint32_t slot, uint32_t generation);

private:
    uint32_t slot;
    uint32_t generation;
};

// A non-owning, generation-checked reference. It reads null once its target is destroyed.
template <class T>
class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target)
    {
        if (target != nullptr)
        {
            slot = target->Slot();
            generation = target->Generation();
        }
    }

    T* Get() const
    {
        if (generation == 0)
        {
            return nullptr;
        }
        return static_cast<T*>(Object::Resolve(slot, generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return slot == other.slot && generation == other.generation; }
    void Reset() { slot = generation = 0; }

    template <class U>
    Handle<U> As() const
    {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

private:
    uint32_t slot = 0;
    uint32_t generation = 0;
};
}
