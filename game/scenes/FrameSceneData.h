#pragma once

#include "engine/core/Math.h"
#include "engine/json/JsonRecord.h"

#include <string>
#include <vector>

namespace pq
{
class Resources;

// "Scenes/Startup.json": the first scene's timings, the consent links and the star-text colour.
struct StartupSceneData
{
    double sceneDuration = 1.5;
    double fetchTimeoutSeconds = 10;
    std::string termsLink;
    std::string privacyLink;
    Color starOnTextColor{255, 214, 64, 255};
    PQ_RECORD(sceneDuration, fetchTimeoutSeconds, termsLink, privacyLink, starOnTextColor)

    // The shipped data, or the defaults (logged) when it is missing or unreadable.
    static StartupSceneData Load(const Resources& resources);
};

// One row of the credits: a name and its two links.
struct CreditRow
{
    std::string name;
    std::string linkLicense;
    std::string linkAutor;
    PQ_RECORD(name, linkLicense, linkAutor)
};

struct CreditsPage
{
    std::string title;
    std::string text;
    std::vector<CreditRow> rows;
    PQ_RECORD(title, text, rows)
};

// "Scenes/Credits.json": the pages of the about and licence popups.
struct CreditsData
{
    CreditsPage about;
    CreditsPage license;
    PQ_RECORD(about, license)

    static CreditsData Load(const Resources& resources);
};
}
