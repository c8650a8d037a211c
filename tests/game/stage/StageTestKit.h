#pragma once

#include "engine/app/CommandLine.h"
#include "engine/app/EventRecorder.h"
#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/StageDO.h"
#include "game/data/StageDataManager.h"
#include "game/data/StorageManager.h"
#include "game/mechanics/DynamicComboPoints.h"
#include "game/mechanics/DynamicLosedColor.h"
#include "game/mechanics/DynamicMultiFlags.h"
#include "game/mechanics/DynamicOneByFull.h"
#include "game/mechanics/DynamicOneByOne.h"
#include "game/mechanics/DynamicWichColorIncorrect.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace pq::stagetest
{
// The id and level type at the top of a stage file, read without parsing the rest: the listing
// runs in every test process when its parameterised suites register.
class StageHeadReader : public nlohmann::json::json_sax_t
{
public:
    std::string id;
    int levelType = -1;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t value) override { return Number(value); }
    bool number_unsigned(number_unsigned_t value) override { return Number(static_cast<number_integer_t>(value)); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& value) override
    {
        if (depth == 1 && lastKey == "id")
        {
            id = value;
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool key(string_t& value) override
    {
        lastKey = value;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    int depth = 0;
    std::string lastKey;

    bool Done() const { return !id.empty() && levelType >= 0; }
    bool Value() { return !Done(); }
    bool Number(number_integer_t value)
    {
        if (depth == 1 && lastKey == "levelType")
        {
            levelType = static_cast<int>(value);
        }
        return Value();
    }
    bool Open()
    {
        ++depth;
        return true;
    }
    bool Close()
    {
        --depth;
        return true;
    }
};

// Shipped stages of world 1 whose level type is one of `levelTypes`, by id. The folder is read
// once a process.
inline std::vector<std::string> ShippedStageIds(const std::set<LEVELTYPE>& levelTypes)
{
    static const std::map<std::string, int> typeById = [] {
        std::map<std::string, int> types;
        const std::filesystem::path folder = std::filesystem::path(PENNAQUIL_SOURCE_DIR) / "assets/Levels/w1";
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text(static_cast<size_t>(std::filesystem::file_size(entry.path())), '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            StageHeadReader reader;
            nlohmann::json::sax_parse(text, &reader);
            if (!reader.id.empty())
            {
                types[reader.id] = reader.levelType;
            }
        }
        return types;
    }();
    std::vector<std::string> ids;
    for (const auto& [id, type] : typeById)
    {
        if (levelTypes.count(static_cast<LEVELTYPE>(type)) > 0)
        {
            ids.push_back(id);
        }
    }
    return ids;
}

// A lost-colour stage of world 1 for a test: flags from a list of the catalogue's usual ones,
// star targets, lives, boosters. Tests change the record before adding it.
inline StageDO FixtureStage(std::string id, int flagCount, std::vector<int> targets, int lives)
{
    // Flags with two or three colours, so every palette has room for decoys.
    static const FLAG_TYPE pool[] = {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Germany, FLAG_TYPE::Poland,
        FLAG_TYPE::Austria, FLAG_TYPE::Belgium, FLAG_TYPE::Ireland, FLAG_TYPE::Nigeria, FLAG_TYPE::Peru, FLAG_TYPE::Romania,
        FLAG_TYPE::Chad, FLAG_TYPE::Mali, FLAG_TYPE::Guinea, FLAG_TYPE::Indonesia, FLAG_TYPE::Monaco, FLAG_TYPE::Ukraine};
    StageDO stage;
    stage.id = std::move(id);
    stage.number = 40;
    stage.name = "Fixture";
    stage.levelType = LEVELTYPE::LostColor;
    stage.palette = PALETTE_TYPE::Palette3;
    RoundDO round;
    for (int i = 0; i < flagCount; ++i)
    {
        round.flags.push_back(pool[static_cast<size_t>(i) % std::size(pool)]);
    }
    stage.flagsRounds.push_back(round);
    stage.loseCondition = {LOSECONDITION::Errors, lives};
    for (int target : targets)
    {
        stage.stars.push_back({target});
    }
    return stage;
}

// A stage played as a player would: taps on the palette and touches on the flag's grey region,
// through the harness. `Start` enters "StageScene" with the stage id given on the command line.
class StageDriver
{
public:
    explicit StageDriver(GameHarness& harness) : harness(harness) {}

    // Records added to the catalogue of world 1 before the scene loads (fixture stages).
    void AddStage(const std::string& id, const std::string& json)
    {
        harness.GetDevice().GetResources().AddText("Levels/w1/" + id, json);
    }

    void AddStage(const StageDO& stage) { AddStage(stage.id, json::ToText(stage)); }

    void Start(const std::string& stageId)
    {
        Device& device = harness.GetDevice();
        GameOptions options;
        options.values["stage"] = stageId;
        device.Set<GameOptions>(std::make_unique<GameOptions>(options));
        harness.LoadScene("StageScene");
        harness.Step(2);
    }

    StageManager& Manager() const { return *harness.FindComponent<StageManager>(); }
    DynamicLosedColor* Mechanic() const { return dynamic_cast<DynamicLosedColor*>(Manager().StageDynamic()); }
    // The mechanic as the painting mechanic it is, or null.
    template <class T>
    T* As() const
    {
        return dynamic_cast<T*>(Manager().StageDynamic());
    }
    Dynamic* Any() const { return Manager().StageDynamic(); }
    StageDO& Stage() const { return *Manager().StageData(); }
    StorageManager& Store() const { return *StorageManager::Instance(); }
    EventRecorder& Events() const { return harness.Events(); }

    Flag* CurrentFlag() const { return Any() != nullptr ? Any()->CurrentFlag() : nullptr; }
    Palette* CurrentPalette() const { return Any() != nullptr ? Any()->CurrentPalette() : nullptr; }
    Flag* FlagInPlay() const { return Any() != nullptr ? Any()->FlagInPlay() : nullptr; }
    Palette* PaletteInPlay() const
    {
        Palette* palette = CurrentPalette();
        return palette != nullptr && !palette->Destroying() ? palette : nullptr;
    }

    // The index, among the flag's region images, of the lost region.
    size_t LostRegionIndex() const
    {
        const Flag* flag = CurrentFlag();
        const Node* group = flag->GetNode().Child("FlagMapingItems_Group");
        const Node* lost = &flag->losedColorImage->GetNode();
        for (size_t i = 0; i < group->ChildCount(); ++i)
        {
            if (group->GetChild(i) == lost)
            {
                return i;
            }
        }
        ADD_FAILURE() << "the lost region is not among the flag's regions";
        return 0;
    }

    // Taps the palette button of that colour; false when the palette offers no such colour.
    bool PickColor(Color color)
    {
        const Palette* palette = CurrentPalette();
        if (palette == nullptr)
        {
            return false;
        }
        for (size_t i = 0; i < palette->colorButtons.size(); ++i)
        {
            const UiImage* image = palette->ButtonImageAt(i);
            if (image != nullptr && image->color == color)
            {
                return harness.Tap(palette->colorButtons[i].Get());
            }
        }
        return false;
    }

    // Any palette colour but the lost one.
    bool PickWrongColor()
    {
        const Palette* palette = CurrentPalette();
        const Color lost = CurrentFlag()->GetLosedColor().value_or(Color::Clear());
        for (size_t i = 0; palette != nullptr && i < palette->colorButtons.size(); ++i)
        {
            const UiImage* image = palette->ButtonImageAt(i);
            if (image != nullptr && image->color != lost)
            {
                return harness.Tap(palette->colorButtons[i].Get());
            }
        }
        return false;
    }

    void TouchLostRegion() { harness.TouchRegion(CurrentFlag()->GetNode(), LostRegionIndex()); }

    void PaintRight()
    {
        ASSERT_TRUE(PickColor(CurrentFlag()->GetLosedColor().value())) << "the palette offers the lost colour";
        TouchLostRegion();
    }

    void PaintWrong()
    {
        ASSERT_TRUE(PickWrongColor());
        TouchLostRegion();
    }

    // Waits until the next flag is on screen and playable.
    bool WaitForNextFlag(const Flag* previous)
    {
        return harness.RunUntil(
            [&] {
                const DynamicLosedColor* mechanic = Mechanic();
                return mechanic != nullptr && mechanic->CurrentFlag() != previous && mechanic->CurrentPalette() != nullptr &&
                    mechanic->GameState() == GAME_STATE::Playing;
            },
            5);
    }

    // Plays the flag on screen right (or wrong) and waits for the next one unless it was the last.
    void PlayFlag(bool right)
    {
        const Flag* flag = CurrentFlag();
        ASSERT_NE(flag, nullptr);
        if (right)
        {
            PaintRight();
        }
        else
        {
            PaintWrong();
        }
        if (!Mechanic()->FlagsLeft().empty() && Mechanic()->GameState() == GAME_STATE::Playing)
        {
            ASSERT_TRUE(WaitForNextFlag(flag));
        }
    }

    // Touches a region of a flag at its anchor, as TouchRegion does.
    void TouchImage(const UiImage* image)
    {
        ASSERT_NE(image, nullptr);
        const Node* anchor = image->GetNode().Child("Anchor");
        harness.TouchWorld(anchor != nullptr ? anchor->WorldPosition() : image->GetNode().WorldRect().Center());
    }

    // Chooses the region's true colour and touches it.
    void PaintRegion(const ColorMapping& region)
    {
        ASSERT_TRUE(PickColor(region.color)) << "the palette offers the region's colour";
        TouchImage(region.image.Get());
    }

    // The mechanic is playing with a flag in play and, when it has palettes, a palette in play.
    bool Ready() const
    {
        const Dynamic* dynamic = Any();
        const bool needsPalette = dynamic_cast<const DynamicWichColorIncorrect*>(dynamic) == nullptr;
        return dynamic != nullptr && dynamic->GameState() == GAME_STATE::Playing && dynamic->FlagInPlay() != nullptr &&
            (!needsPalette || PaletteInPlay() != nullptr);
    }
    bool WaitUntilReady(double seconds = 15)
    {
        return harness.RunUntil([&] { return Ready(); }, seconds);
    }

    // The first region of the flag in play not yet painted right whose colour the palette offers.
    const ColorMapping* OfferedOpenRegion() const
    {
        const Flag* flag = FlagInPlay();
        const Palette* palette = PaletteInPlay();
        if (flag == nullptr || palette == nullptr)
        {
            return nullptr;
        }
        for (const ColorMapping& region : flag->ColorMap())
        {
            if (region.targetedColor == region.color)
            {
                continue;
            }
            for (size_t i = 0; i < palette->colorButtons.size(); ++i)
            {
                const UiImage* image = palette->ButtonImageAt(i);
                if (image != nullptr && image->color == region.color)
                {
                    return &region;
                }
            }
        }
        return nullptr;
    }

    // Plays the flag (or panel) in play right, as each mechanic asks, and (with `waitNext`) waits
    // for the next one unless the stage has ended.
    void PlayRight(bool waitNext = true)
    {
        ASSERT_TRUE(WaitUntilReady()) << "the stage is ready to play";
        Flag* flag = FlagInPlay();
        if (auto* full = As<DynamicOneByFull>())
        {
            while (FlagInPlay() == flag && Any()->GameState() == GAME_STATE::Playing)
            {
                PaintRegion(flag->ColorMap()[static_cast<size_t>(full->currentRandomIndexZone)]);
                harness.RunUntil([&] { return FlagInPlay() != flag || PaletteInPlay() != nullptr; }, 3);
            }
        }
        else if (As<DynamicOneByOne>() != nullptr || As<DynamicComboPoints>() != nullptr)
        {
            while (FlagInPlay() == flag && Any()->GameState() == GAME_STATE::Playing)
            {
                const ColorMapping* region = OfferedOpenRegion();
                ASSERT_NE(region, nullptr) << "the palette offers a colour the flag needs";
                PaintRegion(*region);
                harness.RunUntil([&] { return FlagInPlay() != flag || PaletteInPlay() != nullptr; }, 3);
            }
        }
        else if (auto* incorrect = As<DynamicWichColorIncorrect>())
        {
            TouchImage(incorrect->incorrectMap.image.Get());
        }
        else if (auto* multi = As<DynamicMultiFlags>())
        {
            const std::vector<Handle<Flag>> panel = multi->currentsFlags;
            for (const Handle<Flag>& handle : panel)
            {
                for (const ColorMapping& region : handle->ColorMap())
                {
                    PaintRegion(region);
                }
            }
        }
        else
        {
            PaintRight();
        }
        const Dynamic* dynamic = Any();
        if (waitNext && dynamic->GameState() == GAME_STATE::Playing && !(dynamic->FlagsLeft().empty() && As<DynamicMultiFlags>() == nullptr))
        {
            harness.RunUntil([&] { return Ready() || Any()->GameState() != GAME_STATE::Playing; }, 15);
        }
    }

    // Any palette colour but this one.
    bool PickColorOtherThan(Color color)
    {
        const Palette* palette = PaletteInPlay();
        for (size_t i = 0; palette != nullptr && i < palette->colorButtons.size(); ++i)
        {
            const UiImage* image = palette->ButtonImageAt(i);
            if (image != nullptr && image->color != color && image->color != Color::White())
            {
                return harness.Tap(palette->colorButtons[i].Get());
            }
        }
        return false;
    }

    // One wrong touch on the flag in play, as the mechanic on screen takes one.
    void TouchWrong()
    {
        ASSERT_TRUE(WaitUntilReady()) << "the stage is ready to play";
        Flag* flag = FlagInPlay();
        const ColorMapping* region = nullptr;
        if (auto* full = As<DynamicOneByFull>())
        {
            region = &flag->ColorMap()[static_cast<size_t>(full->currentRandomIndexZone)];
        }
        else if (auto* incorrect = As<DynamicWichColorIncorrect>())
        {
            for (const ColorMapping& other : flag->ColorMap())
            {
                if (other.image != incorrect->incorrectMap.image)
                {
                    TouchImage(other.image.Get());
                    return;
                }
            }
            FAIL() << "the flag has no right region to tap";
        }
        else if (Mechanic() != nullptr)
        {
            PaintWrong();
            return;
        }
        else
        {
            region = OfferedOpenRegion();
        }
        ASSERT_NE(region, nullptr);
        ASSERT_TRUE(PickColorOtherThan(region->color));
        TouchImage(region->image.Get());
    }

    // Plays every flag right to the end of the stage; the number of flags (or panels) played.
    int PlayToTheEnd(int limit = 400)
    {
        int played = 0;
        while (played < limit && Any() != nullptr && Any()->GameState() == GAME_STATE::Playing && WaitUntilReady(15))
        {
            PlayRight();
            ++played;
            if (::testing::Test::HasFatalFailure())
            {
                break;
            }
        }
        return played;
    }

    bool WaitFor(std::string_view name, double seconds = 10)
    {
        return harness.RunUntil([&] { return harness.Find(name) != nullptr; }, seconds);
    }

    // Live flags and palettes of the scene, not counting those on their way out.
    size_t ActiveFlags() const
    {
        size_t count = 0;
        for (const Flag* flag : harness.GetDevice().FindObjectsOfType<Flag>())
        {
            count += flag->GetNode().ActiveInHierarchy() ? 1 : 0;
        }
        return count;
    }
    size_t Palettes() const { return harness.GetDevice().FindObjectsOfType<Palette>(true).size(); }

    // The texts of the flags-left toasts on screen.
    std::vector<std::string> Toasts() const
    {
        std::vector<std::string> texts;
        if (const Node* parent = Manager().flagAlertParent.Get())
        {
            for (const auto& child : parent->Children())
            {
                if (const Text* text = child->GetComponentInChildren<Text>(true); text != nullptr && !child->DestroyQueued())
                {
                    texts.push_back(text->text);
                }
            }
        }
        return texts;
    }

    size_t CountEvents(std::string_view kind, std::string_view detail) const
    {
        const auto events = Events().OfKind(kind);
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const RecordedEvent& e) { return e.detail == detail; }));
    }

    Button* ButtonAt(std::string_view path) const
    {
        Node* node = harness.Find(path);
        return node != nullptr ? node->GetComponent<Button>() : nullptr;
    }

    GameHarness& harness;
};
}
