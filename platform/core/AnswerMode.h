#pragma once

namespace pq::platform
{
// When a test fake answers an asynchronous call: inside the call itself, at the next drain of
// the main-thread queue (as the local services do), or only when the test answers it by hand.
enum class AnswerMode
{
    Immediately,
    NextFrame,
    Manual
};
}
