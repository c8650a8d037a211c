#pragma once

#include "platform/core/AnswerMode.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/social/SocialNetwork.h"

#include <memory>

namespace pq::platform
{
// Test stand-in. It records the calls ("Initialise", "ActivateApp", "LogIn public_profile",
// "SendAppRequest <title>: <message>") and answers with loginAnswer and requestAnswer when
// answerMode says; held answers go out with AnswerAll.
class FakeSocialNetwork : public SocialNetwork
{
public:
    explicit FakeSocialNetwork(std::shared_ptr<MainThreadQueue> queue);

    bool IsInitialised() const override { return initialised; }
    void Initialise(std::function<void()> done) override;
    void ActivateApp() override;
    void LogIn(const std::vector<std::string>& readPermissions, std::function<void(const SocialLogin&)> done) override;
    void SendAppRequest(const std::string& message, const std::string& title, std::function<void(bool sent)> done) override;
    std::string PageUrl(const std::string& pageId) const override;

    void AnswerAll();
    int Count(std::string_view callPrefix) const;

    AnswerMode answerMode = AnswerMode::NextFrame;
    bool initialised = false;
    SocialLogin loginAnswer{true, "fake-user"};
    bool requestAnswer = true;
    std::vector<std::string> calls;

private:
    void Answer(std::function<void()> answer);

    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::vector<std::function<void()>> held;
};
}
