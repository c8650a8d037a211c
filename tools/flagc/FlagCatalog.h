#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace flagc
{
// Thresholds of the compiler's rules; the catalogue may set them for all flags and per flag.
struct FlagRules
{
    double detailColorShare = 0.01;
    double smallPartShare = 0.005;
    double groupShare = 0.02;
    double fragmentRatio = 0.25;
    double fragmentShare = 0.03;
    double emblemBorderShare = 0.5;
    int maxRegions = 8;
    int maxRegionsPerColor = 4;
    // At most this many colours show on a flag; colours below minColorShare of the flag, then
    // the smallest, are drawn in the nearest remaining colour.
    int maxColors = 9;
    double minColorShare = 0.0005;
    // Pool colours nearer than this (CIEDE2000) to a true colour are never decoys of the flag.
    double exceptionDistance = 15;
    // Pool colours nearer than this to a region's colour are never its wrong colour.
    double excludedDistance = 20;
    int wrongColorings = 4;
};

struct ColorChangeEntry
{
    int region = 0;
    std::string color;
};

// What one flag's entry may correct in the outcome of the rules.
struct FlagOverrides
{
    // Artwork colour ("#rrggbb") to pool colour name, before the nearest-colour rule.
    std::map<std::string, std::string> snap;
    std::vector<std::string> detailColors;
    std::vector<std::string> regionColors;
    std::vector<std::string> wholeColors;
    // Boxes in shares of the canvas, [left, top, right, bottom]: what lies wholly inside is detail.
    std::vector<std::vector<double>> emblemBoxes;
    std::optional<double> detailColorShare;
    std::optional<double> smallPartShare;
    std::optional<double> groupShare;
    std::optional<double> emblemBorderShare;
    std::optional<int> maxColors;
    std::optional<int> lostRegion;
    std::vector<std::vector<ColorChangeEntry>> wrongColorings;
};

struct FlagEntry
{
    std::string name;
    int index = 0;
    // A file of the artwork package, or of our own artwork folder when ownArtwork is set.
    std::string artwork;
    bool ownArtwork = false;
    FlagOverrides overrides;
};

// The flag list: every flag of the game in value order with its artwork and overrides, the
// canvas size, the rules and the layout groups (template name -> member names).
struct FlagCatalog
{
    int width = 768;
    int height = 512;
    FlagRules rules;
    std::vector<FlagEntry> flags;
    std::map<std::string, std::vector<std::string>> layoutGroups;

    static std::optional<FlagCatalog> Parse(const std::string& jsonText, std::string& error);
    static std::optional<FlagCatalog> Load(const std::string& path, std::string& error);

    // The template of the flag's layout group, or the flag itself.
    std::string TemplateOf(const std::string& name) const;
    const FlagEntry* Find(const std::string& name) const;
};
}
