#pragma once

#include "game/services/PromptPopup.h"

namespace pq
{
class Text;

// Asks the player to like the game's page on the social network. Its like button opens the
// page and stores likeView = 1 whatever it held; closing it stores nothing.
class LikePopup : public PromptPopup
{
public:
    Handle<Text> shareAlert1;
    Handle<Text> shareAlert2;

    void OnStart() override;
    void OnLikeButtonClick();
    void OnCloseButtonClick();
};
}
