/*
 * Records each share request, then runs its completion at once, through the main-thread queue or
 * from CompleteAll, as answerMode selects.
 */
#include "platform/share/FakeShareService.h"

namespace pq::platform
{
FakeShareService::FakeShareService(std::shared_ptr<MainThreadQueue> mainQueue) : queue(std::move(mainQueue))
{
}

void FakeShareService::Share(ShareRequest request, std::function<void(bool shared)> completed)
{
    requests.push_back(std::move(request));
    auto completion = [this, completed = std::move(completed)] {
        if (completed)
        {
            // Reads `answer` only when the completion runs, so a test can still change it after
            // Share.
            completed(answer);
        }
    };
    switch (answerMode)
    {
    case AnswerMode::Immediately: completion(); break;
    case AnswerMode::NextFrame: queue->Post(std::weak_ptr<const void>(alive), std::move(completion)); break;
    case AnswerMode::Manual: held.push_back(std::move(completion)); break;
    }
}

void FakeShareService::CompleteAll()
{
    // Moved out first, because a completion may call Share and append to `held`.
    auto completions = std::move(held);
    held.clear();
    for (auto& completion : completions)
    {
        completion();
    }
}
}
