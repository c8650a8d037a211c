#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "game/stage/MultiLocalSettings.h"

#include <memory>

namespace pq
{
class Text;
class UiImage;

// One row of a local-match result list: the player's colour and name, flags and errors.
class PlayerResultUI : public Component
{
public:
    static constexpr std::string_view templateName = "Popups/PlayerResultUI";

    Handle<Text> playerNameText;
    Handle<Text> flagsSuccededText;
    Handle<Text> errorsText;
    Handle<UiImage> playerImage;

    void SetupPlayerResultUI(const LocalMultiPlayerResult& result, std::shared_ptr<const Image> sprite);
    // Creates a row under the parent for each result, in order, with the player's colour.
    static void AddRows(Node* parent, const std::vector<LocalMultiPlayerResult>& results,
        const std::function<std::shared_ptr<const Image>(int)>& spriteOf);
};
}
