#include "platform/apps/FakeInstalledApps.h"
#include "platform/apps/LocalInstalledApps.h"
#include "platform/social/FakeSocialNetwork.h"
#include "platform/social/LocalSocialNetwork.h"

#include <gtest/gtest.h>

#include <optional>

namespace pq::platform
{
TEST(LocalSocialNetwork, InitialisationAndLoginAnswerAtTheNextDrain)
{
    auto queue = std::make_shared<MainThreadQueue>();
    // The identifier passed here is the one a successful login reports as its user.
    LocalSocialNetwork social(SocialConfig{}, "local-1", queue);
    bool initialised = false;
    social.Initialise([&] { initialised = true; });
    // Initialise has merely queued its work, so neither the state nor the callback has changed
    // yet.
    EXPECT_FALSE(social.IsInitialised());
    queue->Drain();
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(social.IsInitialised());

    std::optional<bool> sentBeforeLogin;
    // This request is made before LogIn, so it is answered with false although the login succeeds
    // in the same drain.
    social.SendAppRequest("Accept the challenge", "Pennaquil", [&](bool sent) { sentBeforeLogin = sent; });
    std::optional<SocialLogin> login;
    social.LogIn({"public_profile"}, [&](const SocialLogin& answer) { login = answer; });
    EXPECT_FALSE(login);
    queue->Drain();
    EXPECT_EQ(sentBeforeLogin, false);
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->loggedIn);
    EXPECT_EQ(login->userId, "local-1");

    std::optional<bool> sent;
    social.SendAppRequest("Accept the challenge", "Pennaquil", [&](bool answer) { sent = answer; });
    queue->Drain();
    EXPECT_EQ(sent, true);
}

TEST(LocalSocialNetwork, ARefusedLoginHasNoUserAndThePageUrlNeedsAPageId)
{
    auto queue = std::make_shared<MainThreadQueue>();
    // The first value makes logins fail, and the second is the base to which a page id is
    // appended. A refused login still gets an answer, with an empty user id.
    LocalSocialNetwork social(SocialConfig{false, "https://social.example/"}, "local-1", queue);
    std::optional<SocialLogin> login;
    social.LogIn({"public_profile"}, [&](const SocialLogin& answer) { login = answer; });
    queue->Drain();
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->loggedIn);
    EXPECT_TRUE(login->userId.empty());
    EXPECT_EQ(social.PageUrl("pennaquil"), "https://social.example/pennaquil");
    // Without a page id the result is empty and not the bare base address, so a caller can tell
    // that there is no page to open.
    EXPECT_EQ(social.PageUrl(""), "");
}

TEST(FakeSocialNetwork, RecordsCallsWithTheirPermissions)
{
    auto queue = std::make_shared<MainThreadQueue>();
    FakeSocialNetwork social(queue);
    // In this mode the callback runs inside LogIn itself, so no drain is needed before the checks.
    social.answerMode = AnswerMode::Immediately;
    social.loginAnswer = {false, ""};
    std::optional<SocialLogin> login;
    social.LogIn({"public_profile"}, [&](const SocialLogin& answer) { login = answer; });
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->loggedIn);
    // The record joins the method name and its permission, so a test can check both in one
    // comparison.
    EXPECT_EQ(social.calls, (std::vector<std::string>{"LogIn public_profile"}));
}

TEST(InstalledApps, NoneByDefaultAndTheConfiguredOnesOtherwise)
{
    EXPECT_FALSE(LocalInstalledApps().IsInstalled("com.whatsapp"));
    LocalInstalledApps configured({"com.whatsapp"});
    EXPECT_TRUE(configured.IsInstalled("com.whatsapp"));
    EXPECT_FALSE(configured.IsInstalled("com.facebook.katana"));

    FakeInstalledApps fake;
    fake.installed.insert("com.facebook.katana");
    EXPECT_TRUE(fake.IsInstalled("com.facebook.katana"));
    EXPECT_FALSE(fake.IsInstalled("com.whatsapp"));
    // Questions are kept in the order asked, including the one answered with false.
    EXPECT_EQ(fake.queries, (std::vector<std::string>{"com.facebook.katana", "com.whatsapp"}));
}
}
