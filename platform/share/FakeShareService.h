#pragma once

#include "platform/core/AnswerMode.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/share/ShareService.h"

#include <memory>
#include <vector>

namespace pq::platform
{
// Test stand-in: keeps every request and completes each with `answer` when answerMode says;
// held completions go out with CompleteAll.
class FakeShareService : public ShareService
{
public:
    explicit FakeShareService(std::shared_ptr<MainThreadQueue> queue);
    void Share(ShareRequest request, std::function<void(bool shared)> completed) override;
    void CompleteAll();

    AnswerMode answerMode = AnswerMode::NextFrame;
    bool answer = true;
    std::vector<ShareRequest> requests;

private:
    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::vector<std::function<void()>> held;
};
}
