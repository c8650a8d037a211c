#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace pq
{
// An arrow-driven selector of one value of a list (the local-match set-up). Each arrow tap plays
// the tap sound, moves the index by one within the list and runs the callbacks, even when the
// index was already at the end. Writing CurrentIndex neither clamps nor runs the callbacks. A
// selector without values does nothing.
class ValueBoxUI : public Component
{
public:
    std::vector<int> values;
    std::vector<std::function<void()>> methods;

    int CurrentIndex() const { return currentIndex; }
    void SetCurrentIndex(int index) { currentIndex = index; }
    void IncreaseValue();
    void DecreaseValue();

private:
    void Move(int step);

    int currentIndex = 0;
};
}
