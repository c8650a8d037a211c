#pragma once

#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"
#include "game/data/LocalizationData.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace pq
{
class AlphaZigZagUI;
class BoosterButtonUI;
class DynamicLosedColor;
class StageManager;

// The scripted hints of the tutorial stages of world 1. The stage controller activates it at
// the end of its start on every stage; when it starts it runs the script of the stage, one timed
// routine of floating texts at three anchors, pulsing help icons and a target marker, waiting for
// the mechanic, the free booster offer and the pack. On "w1s1" it also builds the mechanic's
// palette, and on "w1s13" it shows the booster buttons. A stage without a script shows nothing.
class HelpController : public Component
{
public:
    std::string helpTextTemplate = "Stage/HelpText";
    Handle<Node> targetMarker;
    // The anchor of the bottom texts is placed from the bottom of the screen, y up.
    Handle<Node> topHelpPath;
    Handle<Node> middleHelpPath;
    Handle<Node> botHelpPath;
    Handle<AlphaZigZagUI> lifesHelpIcon;
    Handle<AlphaZigZagUI> nameHelpIcon;
    Handle<AlphaZigZagUI> getEraserBoosterIcon;
    Handle<Node> currentTextHelp;
    Handle<Node> currentTextHelp2;
    int helpStep = 0;

    void OnStart() override;

    // Screen height over width, rounded to hundredths (halves to even), by the bands the layouts
    // know.
    static SCREENRATIO GetCurrentAspectRatio(float width, float height);
    SCREENRATIO GetCurrentAspectRatio() const;

private:
    enum class Anchor
    {
        Top,
        Middle,
        Bottom
    };

    Routine Tutorial1Routine();
    Routine Tutorial2Routine();
    // The free-offer stages: "w1s3", "w1s6" ("3Bis") and "w1s11" ("8").
    Routine FreeOfferRoutine(std::vector<Handle<BoosterButtonUI>> firstIcons, Handle<BoosterButtonUI> secondIcon,
        LOCALIZED_TEXT secondText, double secondWait);
    Routine Tutorial10Routine();
    // The scripts of one or two texts in the middle.
    Routine TextsRoutine(LOCALIZED_TEXT first, double firstWait, std::optional<LOCALIZED_TEXT> second, double secondWait);

    Node* ShowText(LOCALIZED_TEXT key, Anchor anchor);
    void RemoveText();
    static void ShowIcon(const Handle<AlphaZigZagUI>& icon);
    static void StopIcon(const Handle<AlphaZigZagUI>& icon);
    static void ShowBoosterIcon(const Handle<BoosterButtonUI>& booster);
    static void StopBoosterIcon(const Handle<BoosterButtonUI>& booster);
    bool CoversABoosterPointer(const Rect& area) const;
    // Centres a pulsing icon on what it points at.
    static void PlaceOn(const Handle<AlphaZigZagUI>& icon, const Node* target);
    // The bottom anchor at a height over the bottom edge.
    void PlaceBottomAnchor(Vec2 fromBottom);
    void LowAnchor();
    bool OfferOpen() const;
    bool HasPack() const;
    bool Playing() const;

    Handle<StageManager> stageManager;
    SCREENRATIO screen = SCREENRATIO::none;
};
}
