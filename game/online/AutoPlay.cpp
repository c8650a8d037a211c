/*
 * Plays by polling: Play waits until a move or a way-forward button exists and takes the move
 * first when there are both. The screen can change during a wait, so MovesNow and WayForwardNow
 * are asked again after it, and the choice rests on the newer answer. A chosen move goes from
 * ChooseMove to Tap, one call for each of its points. AddWhenAsked sets the speed on the new
 * component, and the timed waits of Play are divided by it.
 */
#include "game/online/AutoPlay.h"

#include "engine/app/CommandLine.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

#include <charconv>

namespace pq
{
AutoPlay* AutoPlay::AddWhenAsked(Device& device)
{
    const GameOptions* options = device.Find<GameOptions>();
    if (options == nullptr || !options->values.contains(optionName))
    {
        return nullptr;
    }
    AutoPlay* bot = device.CreateNode("AutoPlay")->AddComponent<AutoPlay>();
    if (const auto given = options->values.find(speedOptionName); given != options->values.end())
    {
        // The command line let only 0.25 to 4 through; anything else plays at a player's pace.
        const std::string& text = given->second;
        double speed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
        // The whole text must be a number, so "2x" is refused although its start parses. Empty
        // text gives an error, and "nan" fails both range tests.
        if (error == std::errc() && end == text.data() + text.size() && speed >= 0.25 && speed <= 4)
        {
            bot->SetSpeed(speed);
        }
    }
    return bot;
}

void AutoPlay::OnStart()
{
    Log::Info("autoplay: the bot plays in \"", GetDevice().ActiveSceneName(), "\"");
    StartRoutine([this] { return Play(); });
}

// Returns an index into `moves` itself, not into the filtered lists, so the caller can use it
// directly. Moves without taps are passed over, and none is returned when no others exist.
std::optional<size_t> AutoPlay::ChooseMove(const std::vector<AutoPlayMove>& moves)
{
    std::vector<size_t> right;
    std::vector<size_t> wrong;
    for (size_t i = 0; i < moves.size(); ++i)
    {
        if (!moves[i].taps.empty())
        {
            (moves[i].right ? right : wrong).push_back(i);
        }
    }
    if (right.empty() && wrong.empty())
    {
        return std::nullopt;
    }
    // With only one kind on offer that kind is taken, and no chance is drawn. With both, a draw of
    // 0.10 goes wrong and one of 0.15 or more goes right.
    const bool goWrong = right.empty() || (!wrong.empty() && random.Value01() < wrongChance);
    const std::vector<size_t>& from = goWrong ? wrong : right;
    return from[static_cast<size_t>(random.Range(0, static_cast<int>(from.size())))];
}

std::vector<AutoPlayMove> AutoPlay::MovesNow() const
{
    // An empty list is the one sign for "nothing to play now", whether there is no mechanic, play
    // is paused or over, or no move is offered. Play relies on that in each of its checks.
    const ODynamic* mechanic = GetDevice().FindObjectOfType<ODynamic>();
    if (mechanic == nullptr || mechanic->GameState() != GAME_STATE::Playing || mechanic->RunEnded() || mechanic->Paused())
    {
        return {};
    }
    return mechanic->AutoPlayMoves();
}

Node* AutoPlay::WayForwardNow() const
{
    Device& device = GetDevice();
    // A scene change under way: what is still on screen leads nowhere.
    if (device.Find("loadingPopup(Clone)") != nullptr)
    {
        return nullptr;
    }
    for (std::string_view path : wayForward)
    {
        Node* node = device.Find(path);
        const Button* button = node != nullptr ? node->GetComponent<Button>() : nullptr;
        // A button that is greyed out, hidden or about to be destroyed is skipped and the next
        // path is tried, so a closing popup does not take a tap.
        if (button != nullptr && button->IsInteractable() && node->ActiveInHierarchy() && !node->DestroyQueued())
        {
            return node;
        }
    }
    return nullptr;
}

// A press on one frame and its release on the next, as a finger makes it.
Routine AutoPlay::Tap(Vec2 at)
{
    Input& input = GetDevice().Get<Input>();
    // Press and release need separate frames, and the second wait gives the release its own frame
    // before a following tap can press.
    input.InjectPointerDown(at);
    ++taps;
    co_await NextFrame();
    input.InjectPointerUp(at);
    co_await NextFrame();
}

Routine AutoPlay::Play()
{
    // Set far enough back that the first move has no gap to wait for: at speed 2 this is -0.5, and
    // the longest gap is also 0.5.
    double lastMove = -moveGapMax / speed;
    while (true)
    {
        co_await Until([this] { return !MovesNow().empty() || WayForwardNow() != nullptr; });
        if (MovesNow().empty())
        {
            co_await Seconds(screenDelay / speed);
            // The button is looked up afresh because the earlier one may be gone after the delay,
            // and a move that appeared meanwhile takes precedence.
            if (Node* button = WayForwardNow(); button != nullptr && MovesNow().empty())
            {
                Log::Info("autoplay: tap ", button->Name());
                co_await Tap(button->WorldRect().Center());
            }
            continue;
        }
        co_await Seconds(reaction / speed);
        // Only what remains of the gap is waited: last move at 10.0, a gap of 0.8 and a time of
        // 10.5 leave 0.3 seconds. Between has already applied the speed, so it is not divided
        // again.
        const double due = lastMove + Between(moveGapMin, moveGapMax) - GetDevice().Time();
        if (due > 0)
        {
            co_await Seconds(due);
        }
        const std::vector<AutoPlayMove> moves = MovesNow();
        const std::optional<size_t> pick = ChooseMove(moves);
        if (!pick)
        {
            continue;
        }
        const AutoPlayMove move = moves[*pick];
        ++(move.right ? rightMoves : wrongMoves);
        // Taken before the taps, so the gap runs from the start of one move to the start of the
        // next and includes the follow-up taps.
        lastMove = GetDevice().Time();
        for (size_t i = 0; i < move.taps.size(); ++i)
        {
            if (i > 0)
            {
                co_await Seconds(Between(followUpGapMin, followUpGapMax));
                // The move's chance passed meanwhile (the run ended, the flag left): the rest waits.
                if (MovesNow().empty())
                {
                    break;
                }
            }
            co_await Tap(move.taps[i]);
        }
    }
}
}
