#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/online/ODynamic.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace pq
{
class Device;

// The development bot of `--autoplay`. A scene that a player passes on the way to an online
// match adds it (see AddWhenAsked); each frame it looks at what a player would see. On the
// screens before a match it taps the way forward (the consent, the first avatar, the home
// screen's online entry); in a match it taps the moves the running online mechanic offers, at a
// steady pace and now and then a wrong one. Every tap is a press and a release through the input
// layer, so the whole touch path runs. The result popup it leaves open. It draws from a random
// source of its own, so a seeded game plays the same draws with or without it.
class AutoPlay : public Component
{
public:
    static constexpr std::string_view optionName = "autoplay";
    // How many times as fast as a player the bot plays (`--autoplay-speed`): every wait below is
    // divided by it.
    static constexpr std::string_view speedOptionName = "autoplay-speed";
    // Seconds from one move to the next, drawn anew each time.
    static constexpr double moveGapMin = 0.6;
    static constexpr double moveGapMax = 1.0;
    // Seconds between the taps of one move (a colour, then its region), as one quick motion.
    static constexpr double followUpGapMin = 0.3;
    static constexpr double followUpGapMax = 0.45;
    // Seconds a move is in view before the first tap on it: a question or palette settling in.
    static constexpr double reaction = 0.4;
    // Seconds a screen's way forward is shown before the bot takes it.
    static constexpr double screenDelay = 1.5;
    static constexpr double wrongChance = 0.15;
    // The buttons that lead on towards a match, by path, in the order a first run meets them.
    static constexpr std::array<std::string_view, 3> wayForward = {
        "PrivacyPopup(Clone)/ButtonsGroup/ContinueButton", "AvatarPanel/ButtonsGroup/ContinueButton", "OnLineButton"};

    // The bot's node in the scene being built, when the game runs with `--autoplay`; else null.
    static AutoPlay* AddWhenAsked(Device& device);

    void Seed(uint64_t seed) { random.Seed(seed); }
    void SetSpeed(double timesFaster) { speed = timesFaster; }
    // Which move of the list the bot takes (the chance of a wrong one is `wrongChance`), or none.
    std::optional<size_t> ChooseMove(const std::vector<AutoPlayMove>& moves);

    void OnStart() override;

    int RightMoves() const { return rightMoves; }
    int WrongMoves() const { return wrongMoves; }
    int Taps() const { return taps; }

private:
    Routine Play();
    Routine Tap(Vec2 at);
    std::vector<AutoPlayMove> MovesNow() const;
    // The first way forward on screen that a tap would take, if any.
    Node* WayForwardNow() const;
    // A wait drawn from [from, to] seconds of a player's pace, at the bot's speed.
    double Between(double from, double to) { return (from + (to - from) * random.Value01()) / speed; }

    Random random{Random::SystemSeed()};
    double speed = 1;
    int rightMoves = 0;
    int wrongMoves = 0;
    int taps = 0;
};
}
