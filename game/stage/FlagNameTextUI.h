#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Text;

// A floating text of the stage: the flag-name banner, the flags-left toast and the "+n" texts.
// At its start the text takes the special font when the language needs it; the creator writes
// the text. DestroyFloatingText plays "Destroy" and removes the object half a second later.
class FlagNameTextUI : public Component
{
public:
    Handle<Text> mainText;

    void OnStart() override;
    void DestroyFloatingText();

private:
    bool destroying = false;
};
}
