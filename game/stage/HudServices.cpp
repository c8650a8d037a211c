/*
 * Plays the count-down tick through the installed call and turns a standard exception thrown by it
 * into a log line.
 */
#include "game/stage/HudServices.h"

#include "engine/core/Log.h"

#include <exception>

namespace pq
{
void HudServices::PlayCountDownSound(int pitch) const
{
    if (!playCountDownSound)
    {
        return;
    }
    try
    {
        playCountDownSound(pitch);
    }
    catch (const std::exception& e)
    {
        Log::Error("The count-down sound failed: ", e.what());
    }
}
}
