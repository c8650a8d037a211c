/*
 * Reads the stage records of a world into a table keyed by stage id, and prepares the flag lists
 * grouped by difficulty. LoadDificultMap brings the list to one bucket per difficulty;
 * AddOwnedExtraFlags uses the number of a difficulty as the index into that list, so it belongs
 * after it. Results go into the containers the caller passes or are returned.
 */
#include "game/data/StageDAO.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/data/JsonClassParser.h"

#include <array>
#include <utility>

namespace pq
{
namespace
{
constexpr size_t bucketCount = EnumSize<FLAG_DIFICULTY>();

// The extra flags that join the match buckets once owned, in the order they are appended.
constexpr std::array<std::pair<FLAG_TYPE, FLAG_DIFICULTY>, 23> extraFlagBuckets = {{
    {FLAG_TYPE::Greenland, FLAG_DIFICULTY::Normal},
    {FLAG_TYPE::VirginUK, FLAG_DIFICULTY::Easy},
    {FLAG_TYPE::Burma, FLAG_DIFICULTY::Hard},
    {FLAG_TYPE::Aruba, FLAG_DIFICULTY::VeryHard},
    {FLAG_TYPE::HongKong, FLAG_DIFICULTY::Normal},
    {FLAG_TYPE::Cocos, FLAG_DIFICULTY::VeryHard},
    {FLAG_TYPE::FrenchPolynesia, FLAG_DIFICULTY::Hard},
    {FLAG_TYPE::Anguila, FLAG_DIFICULTY::Easy},
    {FLAG_TYPE::Bermuda, FLAG_DIFICULTY::Easy},
    {FLAG_TYPE::Tokelau, FLAG_DIFICULTY::VeryHard},
    {FLAG_TYPE::Antarctica, FLAG_DIFICULTY::Normal},
    {FLAG_TYPE::EuropeanUnion28, FLAG_DIFICULTY::Normal},
    {FLAG_TYPE::Guam, FLAG_DIFICULTY::Normal},
    {FLAG_TYPE::Tibet, FLAG_DIFICULTY::VeryHard},
    {FLAG_TYPE::Macau, FLAG_DIFICULTY::Hard},
    {FLAG_TYPE::AmericanSamoa, FLAG_DIFICULTY::Hard},
    {FLAG_TYPE::Wallis, FLAG_DIFICULTY::VeryHard},
    {FLAG_TYPE::Christmas, FLAG_DIFICULTY::VeryHard},
    {FLAG_TYPE::England, FLAG_DIFICULTY::Easy},
    {FLAG_TYPE::Altai, FLAG_DIFICULTY::Hard},
    {FLAG_TYPE::Crimea, FLAG_DIFICULTY::VeryHard},
    {FLAG_TYPE::Tatarstan, FLAG_DIFICULTY::VeryHard},
    {FLAG_TYPE::Sakha, FLAG_DIFICULTY::VeryHard},
}};
}

// Adds to the table without clearing it, and the first record of an id stays, whether it came from
// this folder or was there before. A text that fails is skipped alone, so the other stages still
// load.
void StageDAO::LoadData(const Resources& resources, std::string_view worldId, StageRecordTable& table) const
{
    const std::string folder = "Levels/" + std::string(worldId) + "/";
    const std::vector<TextAsset> texts = resources.LoadAllTexts(folder);
    if (texts.empty())
    {
        Log::Error("World ", worldId, " has no stage records under \"", folder, "\"");
    }
    for (const TextAsset& asset : texts)
    {
        StageDO stage;
        std::string error;
        if (!json::FromText(asset.text, stage, &error))
        {
            Log::Error("World ", worldId, ": stage text \"", folder, asset.name, "\" is not a stage record (", error,
                "); skipped");
            continue;
        }
        if (stage.id.empty())
        {
            Log::Error("World ", worldId, ": stage text \"", folder, asset.name, "\" has an empty id; skipped");
            continue;
        }
        if (auto found = table.find(stage.id); found != table.end())
        {
            Log::Warning("Contains jet ", found->second.number, " ", found->second.name);
            continue;
        }
        // The key is copied first because stage is moved in the same call, which could otherwise
        // empty the id before it is used.
        std::string id = stage.id;
        table.emplace(std::move(id), std::move(stage));
    }
}

void StageDAO::LoadFilesToDictionary(const Resources& resources, std::string_view worldId, StageRecordTable& table) const
{
    LoadData(resources, worldId, table);
}

// Flags come in round order and repeats are kept: rounds 3, 5 and 5, 8 give 3, 5, 5, 8.
std::vector<FLAG_TYPE> StageDAO::GetFlagsAtStage(const StageDO& stage) const
{
    std::vector<FLAG_TYPE> flags;
    for (const RoundDO& round : stage.FlagsRounds())
    {
        flags.insert(flags.end(), round.Flags().begin(), round.Flags().end());
    }
    return flags;
}

void StageDAO::LoadDificultMap(std::string_view text, std::vector<DificultMapData>& buckets) const
{
    std::string error;
    if (!JsonClassParser::ReadDataFromString(text, buckets, &error))
    {
        Log::Error("Flag difficulty list cannot be read (", error, ")");
    }
    // Tested after a failed read too, so the caller gets bucketCount buckets either way. If 2 were
    // read, the loop starts at 2 and gives each new bucket its own index as difficulty; if too
    // many were read, resize cuts the list and the loop does not run.
    if (buckets.size() != bucketCount)
    {
        Log::Error("Flag difficulty list holds ", buckets.size(), " buckets instead of ", bucketCount,
            "; the missing ones are empty and any beyond them are ignored");
        const size_t read = buckets.size();
        buckets.resize(bucketCount);
        for (size_t i = read; i < bucketCount; ++i)
        {
            buckets[i].flagDificulty = static_cast<FLAG_DIFICULTY>(i);
        }
    }
}

// Appends without looking for the flag first, so a second call on the same buckets adds the owned
// flags again. A flag whose bucket lies beyond the end of a short list is left out.
void StageDAO::AddOwnedExtraFlags(std::vector<DificultMapData>& buckets, const std::function<bool(FLAG_TYPE)>& owns) const
{
    for (const auto& [flag, dificulty] : extraFlagBuckets)
    {
        const auto index = static_cast<size_t>(dificulty);
        if (index < buckets.size() && owns(flag))
        {
            buckets[index].Flags().push_back(flag);
        }
    }
}
}
