/*
 * Maps names to the functions that build scenes and node trees. Three process-wide maps hold them:
 * scenes, exact templates, and template families keyed by prefix. Registration has to come before
 * lookup, and registering a name again replaces its builder. Build tries the exact templates
 * first, then the families, and logs an error if neither matches.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <map>

namespace pq
{
namespace
{
// The map is created on the first call, so registering from static initialisers works whatever
// order the source files initialise in. std::less<> lets find take a string_view without building
// a string.
std::map<std::string, SceneBuilder, std::less<>>& SceneBuilders()
{
    static std::map<std::string, SceneBuilder, std::less<>> builders;
    return builders;
}

std::map<std::string, TemplateBuilder, std::less<>>& TemplateBuilders()
{
    static std::map<std::string, TemplateBuilder, std::less<>> builders;
    return builders;
}

using FamilyBuilder = std::function<void(Node&, std::string_view)>;

std::map<std::string, FamilyBuilder, std::less<>>& FamilyBuilders()
{
    static std::map<std::string, FamilyBuilder, std::less<>> builders;
    return builders;
}

// The longest matching prefix wins: with "Flags/" and "Flags/Small/" registered,
// "Flags/Small/Italy" goes to the second. An empty prefix matches every name and so acts as a
// fallback.
const FamilyBuilder* FindFamily(std::string_view name)
{
    const FamilyBuilder* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, builder] : FamilyBuilders())
    {
        if (name.starts_with(prefix) && prefix.size() >= bestLength)
        {
            best = &builder;
            bestLength = prefix.size();
        }
    }
    return best;
}
}

void SceneRegistry::Register(std::string name, SceneBuilder builder)
{
    SceneBuilders()[std::move(name)] = std::move(builder);
}

const SceneBuilder* SceneRegistry::Find(std::string_view name)
{
    auto& builders = SceneBuilders();
    auto it = builders.find(name);
    return it == builders.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names()
{
    std::vector<std::string> names;
    for (const auto& entry : SceneBuilders())
    {
        names.push_back(entry.first);
    }
    return names;
}

void TemplateRegistry::Register(std::string name, TemplateBuilder builder)
{
    TemplateBuilders()[std::move(name)] = std::move(builder);
}

const TemplateBuilder* TemplateRegistry::Find(std::string_view name)
{
    auto& builders = TemplateBuilders();
    auto it = builders.find(name);
    return it == builders.end() ? nullptr : &it->second;
}

void TemplateRegistry::RegisterFamily(std::string prefix, std::function<void(Node&, std::string_view)> builder)
{
    FamilyBuilders()[std::move(prefix)] = std::move(builder);
}

bool TemplateRegistry::Has(std::string_view name)
{
    return Find(name) != nullptr || FindFamily(name) != nullptr;
}

void TemplateRegistry::Build(std::string_view name, Node& root)
{
    if (const TemplateBuilder* builder = Find(name))
    {
        (*builder)(root);
    }
    else if (const FamilyBuilder* family = FindFamily(name))
    {
        (*family)(root, name);
    }
    else
    {
        Log::Error("No template named \"", name, "\"");
    }
}
}
