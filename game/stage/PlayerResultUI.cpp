/*
 * Fills one result row from a player's result and builds the whole list from the row template.
 * AddRows creates the rows in the order of the results and asks `spriteOf` for each player's
 * picture; it does no sorting of its own.
 */
#include "game/stage/PlayerResultUI.h"

#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/stage/MultiLocalText.h"

namespace pq
{
void PlayerResultUI::SetupPlayerResultUI(const LocalMultiPlayerResult& result, std::shared_ptr<const Image> sprite)
{
    if (Text* name = playerNameText.Get())
    {
        name->text = MultiLocalText::PlayerName(result.playerId);
        MultiLocalText::ApplySpecialFont(name);
    }
    if (Text* flags = flagsSuccededText.Get())
    {
        flags->text = std::to_string(result.succededFlags);
    }
    if (Text* errors = errorsText.Get())
    {
        errors->text = std::to_string(result.errorsCount);
    }
    if (UiImage* image = playerImage.Get())
    {
        image->sprite = std::move(sprite);
        // A white tint leaves the sprite's own colours unchanged, whatever tint the template had.
        image->color = Color::White();
    }
}

void PlayerResultUI::AddRows(Node* parent, const std::vector<LocalMultiPlayerResult>& results,
    const std::function<std::shared_ptr<const Image>(int)>& spriteOf)
{
    if (parent == nullptr)
    {
        return;
    }
    for (const LocalMultiPlayerResult& result : results)
    {
        Node* row = parent->GetDevice().Instantiate(templateName, parent);
        // A row that fails to instantiate or lacks the component is passed over, and the remaining
        // results still get theirs.
        if (auto* ui = row != nullptr ? row->GetComponent<PlayerResultUI>() : nullptr)
        {
            ui->SetupPlayerResultUI(result, spriteOf(result.playerId));
        }
    }
}
}
