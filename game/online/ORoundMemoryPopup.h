#pragma once

#include "game/stage/RoundMemoryPopup.h"

namespace pq
{
// The preview of an online memory round: the stage's round popup, reading the round's flags
// from the online mechanic running in the match.
class ORoundMemoryPopup : public RoundMemoryPopup
{
protected:
    RoundMemorySource* FindSource() const override;
};
}
