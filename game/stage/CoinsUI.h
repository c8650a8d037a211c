#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Text;

// The coins holder of a screen: only the text the amount is written to. The screens that show
// coins write it themselves.
class CoinsUI : public Component
{
public:
    Handle<Text> coinsAmountText;
};
}
