/*
 * Writes requests down as text in `calls` at once and hands their replies to Answer, which runs
 * them now, queues them or holds them for AnswerAll, according to answerMode. A reply reads its
 * value only when it runs, so a test may change loginAnswer or requestAnswer in between.
 * ActivateApp is recorded but has no reply, and PageUrl is not recorded.
 */
#include "platform/social/FakeSocialNetwork.h"

#include <algorithm>

namespace pq::platform
{
FakeSocialNetwork::FakeSocialNetwork(std::shared_ptr<MainThreadQueue> mainQueue) : queue(std::move(mainQueue))
{
}

void FakeSocialNetwork::Answer(std::function<void()> answer)
{
    switch (answerMode)
    {
    case AnswerMode::Immediately: answer(); break;
    case AnswerMode::NextFrame: queue->Post(std::weak_ptr<const void>(alive), std::move(answer)); break;
    case AnswerMode::Manual: held.push_back(std::move(answer)); break;
    }
}

void FakeSocialNetwork::AnswerAll()
{
    // Emptied before the loop, so that a reply making a new call does not grow the vector being
    // walked; in Manual mode the new reply waits for the next AnswerAll.
    auto answers = std::move(held);
    held.clear();
    for (auto& answer : answers)
    {
        answer();
    }
}

int FakeSocialNetwork::Count(std::string_view callPrefix) const
{
    // "LogIn" counts logins whatever their permissions; an empty prefix counts every recorded
    // call.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(callPrefix); }));
}

void FakeSocialNetwork::Initialise(std::function<void()> done)
{
    calls.push_back("Initialise");
    Answer([this, done = std::move(done)] {
        // Set by the reply, not by the call, and before `done`, which therefore already sees
        // IsInitialised() true.
        initialised = true;
        if (done)
        {
            done();
        }
    });
}

void FakeSocialNetwork::ActivateApp()
{
    calls.push_back("ActivateApp");
}

void FakeSocialNetwork::LogIn(const std::vector<std::string>& readPermissions, std::function<void(const SocialLogin&)> done)
{
    std::string call = "LogIn";
    for (const std::string& permission : readPermissions)
    {
        // Permissions "a" and "b" are recorded as "LogIn a b", in the order given.
        call += " " + permission;
    }
    calls.push_back(call);
    Answer([this, done = std::move(done)] {
        if (done)
        {
            done(loginAnswer);
        }
    });
}

void FakeSocialNetwork::SendAppRequest(const std::string& message, const std::string& title, std::function<void(bool sent)> done)
{
    calls.push_back("SendAppRequest " + title + ": " + message);
    Answer([this, done = std::move(done)] {
        if (done)
        {
            done(requestAnswer);
        }
    });
}

std::string FakeSocialNetwork::PageUrl(const std::string& pageId) const
{
    return pageId.empty() ? std::string() : "https://social.test/" + pageId;
}
}
