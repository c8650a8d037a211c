#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace pq
{
// An alpha pulse on the graphic of its node (warning glows, help markers): every
// `frecuenciaSpawm` frames the alpha moves by `speed` and turns once it has passed the band (or
// reached full or zero alpha). StopAlphaZigZag fades the graphic out and deactivates the node;
// reactivating it resumes the pulse from zero. With `markForDestroy` the component removes itself
// the first time the alpha equals `maxAlpha`.
class AlphaZigZagUI : public Component
{
public:
    int sentido = 1;
    int alpha = 255;
    int minAlpha = 0;
    int maxAlpha = 255;
    float frecuenciaSpawm = 1;
    int speed = 1;
    int frame = 0;
    Handle<Graphic> image;
    bool markForStop = false;
    bool markForDestroy = false;

    void OnStart() override;
    void OnFrame() override;
    void StopAlphaZigZag();

private:
    Routine FadeOut();
    void ShowAlpha(int value);
};
}
