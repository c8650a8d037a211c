#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <memory>
#include <string>
#include <string_view>

namespace pq
{
class Image;
class StageButtonUI;
struct StageDO;

// The stage map: fills in the scene's stage buttons from the saved progress (number, mechanic,
// lock, stars, small flags, height), makes the open ones open the stage popup, and scrolls to
// the first locked stage.
class StagesMapController : public Component
{
public:
    static constexpr std::string_view separatorTag = "Separador";
    static constexpr int maxMiniflagsInRow = 9;
    // One row of small flags: its height and the spacing under it.
    static constexpr float miniFlagRowHeight = 35 * 1.35f;
    static constexpr float miniFlagRowSpacing = 10 * 1.35f;

    Handle<ScrollView> scrollRect;
    Handle<Node> levelsButtonsContent;
    Handle<Node> contentBase;
    std::string stagePopupTemplate = "Campaign/StagePopup";
    std::string miniFlagTemplate = "Campaign/MiniFlag";
    Handle<Button> europeanUnionButton;
    bool requireBoldTexts = false;

    void OnStart() override;
    void GoToStage(const std::string& stageId);

    // The entry the scroll moves to, or null when every stage is open.
    Node* TargetEntry() const { return targetEntry.Get(); }
    const std::string& ScrollTarget() const { return pendingTarget; }
    bool Scrolling() const { return scrolling; }

private:
    void FillStage(StageButtonUI& button, Node& entry, bool inGroup);
    bool ApplyLock(StageButtonUI& button, const std::string& id, const StageDO& stage, Node& entry);
    void AddMiniFlags(StageButtonUI& button, const std::string& id, const StageDO& stage);
    void AddMiniFlag(Node& group, std::shared_ptr<const Image> sprite);
    void SetupStarsAndAction(StageButtonUI& button, const std::string& id);
    void GrowHeight(StageButtonUI& button, const std::string& id, Node& entry);
    Routine PositionAtEndOfFrame();
    // The content offset that puts the entry before the target at the top of the view.
    float ScrollGoal() const;

    std::string pendingTarget;
    Handle<Node> targetEntry;
    int lockedInRow = 0;
    bool questionMark = true;
    bool scrolling = false;
};
}
