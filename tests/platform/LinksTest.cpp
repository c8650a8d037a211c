/*
 * Checks which addresses may leave the game and what happens to those that may not. A pure
 * classifier sorts each address into web, store or refused, and the opener acts on such a result
 * by calling a launcher function. The tests pass in their own launcher, so no browser starts and
 * the exact address handed over can be compared.
 */
#include "engine/core/Log.h"
#include "platform/links/LocalLinkOpener.h"

#include <gtest/gtest.h>

namespace pq::platform
{
TEST(Links, OnlyHttpAddressesAndStorePagesAreAccepted)
{
    struct Case
    {
        std::string url;
        LinkKind kind;
    };
    // The scheme is matched without regard to case. A store link needs the details form and a
    // plain, non-empty id. A web address needs a host and may hold no space or line break. Length
    // counts too: the last entry has a 20-character prefix plus 5000 letters, 5020 in all, and is
    // refused though otherwise well formed.
    const Case cases[] = {
        {"https://example.org/terms", LinkKind::Web},
        {"http://example.org", LinkKind::Web},
        {"HTTPS://Example.org/privacy?lang=es", LinkKind::Web},
        {"market://details?id=games.morvane.pennaquil", LinkKind::Store},
        {"market://details?id=", LinkKind::Refused},
        {"market://details?id=games;rm -rf", LinkKind::Refused},
        {"market://search?q=flags", LinkKind::Refused},
        {"file:///etc/passwd", LinkKind::Refused},
        {"javascript:alert(1)", LinkKind::Refused},
        {"ftp://example.org/file", LinkKind::Refused},
        {"mailto:someone@example.org", LinkKind::Refused},
        {"example.org/terms", LinkKind::Refused},
        {"https://", LinkKind::Refused},
        {"https://example.org/a b", LinkKind::Refused},
        {"https://example.org/\n--flag", LinkKind::Refused},
        {"", LinkKind::Refused},
        {"https://example.org/" + std::string(5000, 'a'), LinkKind::Refused},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ClassifyLink(c.url), c.kind);
    }
}

TEST(LocalLinkOpener, HandsOnlyWebPagesToTheLauncherAndLogsTheRest)
{
    // Declared before the opener, whose launcher keeps a reference to it.
    std::vector<std::string> launched;
    LocalLinkOpener opener([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    LogCapture log;
    log.Silence();

    EXPECT_TRUE(opener.Open("https://example.org/privacy?token=TOPSECRET"));
    // A store link opens the store's web page, so the update popup's button is never dead.
    EXPECT_TRUE(opener.Open("market://details?id=games.morvane.pennaquil"));
    EXPECT_FALSE(opener.Open("file:///home/player/.ssh/id_rsa"));
    EXPECT_FALSE(opener.Open("fb://page/pennaquil.game"));

    // Two addresses for four calls: the refused ones did not reach the launcher, and the store
    // link arrived rewritten as a web page with the same id.
    EXPECT_EQ(launched, (std::vector<std::string>{"https://example.org/privacy?token=TOPSECRET",
                            "https://apps.morvane.games/store/apps/details?id=games.morvane.pennaquil"}));
    EXPECT_TRUE(log.Contains("opening a page on https://example.org"));
    EXPECT_TRUE(log.Contains("no handler for store link market://details?id=games.morvane.pennaquil"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused to open a link with the scheme \"fb\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused to open a link with the scheme \"file\""));
    // Logged text stops at the scheme and host for web pages and at the scheme for refused links,
    // so query values and file paths stay out of the log.
    EXPECT_FALSE(log.Contains("TOPSECRET"));
    EXPECT_FALSE(log.Contains("id_rsa"));
}

TEST(LocalLinkOpener, AFailingLauncherAnswersFalse)
{
    // The launcher's own result is passed back, so true from Open means more than that the address
    // was acceptable.
    LocalLinkOpener opener([](const std::string&) { return false; });
    LogCapture log;
    log.Silence();
    EXPECT_FALSE(opener.Open("https://example.org"));
}
}
