/*
 * Polls the back key every frame and asks the device to quit when it is pressed.
 */
#include "game/frame/QuitOnEscapeOrBack.h"

#include "engine/core/Device.h"
#include "engine/input/Input.h"

namespace pq
{
void QuitOnEscapeOrBack::OnFrame()
{
    if (GetDevice().Get<Input>().BackPressed())
    {
        GetDevice().RequestQuit();
    }
}
}
