#include "tools/sfx/ClipBook.h"

#include "tools/sfx/MusicLoop.h"
#include "tools/sfx/Noise.h"
#include "tools/sfx/Oscillator.h"

#include <array>
#include <cmath>

namespace pq::sfx
{
namespace
{
// A quick bright tone with a fast decay, the building block of chimes and jingles.
Voice Ping(double start, double frequency, double gain, double decay)
{
    return Voice{.start = start, .gate = decay, .wave = Wave::Sine, .frequency = frequency, .gain = gain,
        .envelope = {.attack = 0.002, .decay = decay, .sustain = 0.0, .release = decay * 0.5}};
}

// A struck-bell tone: inharmonic partials that die away faster the higher they are.
void AddBell(Clip& clip, double start, double frequency, double gain, double decay)
{
    constexpr std::array<double, 4> ratios = {1.0, 2.76, 5.40, 8.93};
    constexpr std::array<double, 4> levels = {1.0, 0.45, 0.22, 0.10};
    for (size_t i = 0; i < ratios.size(); ++i)
    {
        clip.Add(Ping(start, frequency * ratios[i], gain * levels[i], decay / (1.0 + static_cast<double>(i))));
    }
}

// Short high pings scattered over a span, the glitter on magic and reward sounds.
void AddSparkles(Clip& clip, double from, double to, int count, double gain, uint32_t seed)
{
    Noise scatter(seed);
    for (int i = 0; i < count; ++i)
    {
        const double start = from + (to - from) * (static_cast<double>(i) + scatter.Unit()) / count;
        const double frequency = Midi(88.0 + std::floor(scatter.Unit() * 12.0));
        clip.Add(Ping(start, frequency, gain * (0.6 + 0.4 * scatter.Unit()), 0.06));
    }
}

// A descending click for ordinary buttons; short, because the wild-card sound waits for it.
Clip TapButton()
{
    Clip clip;
    clip.Add(Voice{.gate = 0.035, .wave = Wave::Sine, .frequency = 1700.0, .frequencyEnd = 750.0, .glideTime = 0.03,
        .gain = 1.0, .envelope = {.attack = 0.001, .decay = 0.03, .sustain = 0.0, .release = 0.02}});
    clip.Add(Voice{.gate = 0.006, .wave = Wave::Noise, .gain = 0.35,
        .envelope = {.attack = 0.0005, .decay = 0.004, .sustain = 0.0, .release = 0.004},
        .filter = FilterMode::HighPass, .cutoff = 3500.0, .seed = 11});
    clip.Normalise(0.5);
    return clip;
}

// Two rising blips, so the language button sounds apart from the other buttons.
Clip TapLanguaje()
{
    Clip clip;
    const Envelope blip{.attack = 0.002, .decay = 0.06, .sustain = 0.2, .release = 0.04};
    clip.Add(Voice{.gate = 0.05, .wave = Wave::Triangle, .frequency = Midi(81), .gain = 0.8, .envelope = blip});
    clip.Add(Voice{.start = 0.065, .gate = 0.06, .wave = Wave::Triangle, .frequency = Midi(88), .gain = 0.8,
        .envelope = blip});
    clip.Normalise(0.5);
    return clip;
}

// An airy swish of band-passed noise for popups sliding in and out.
Clip Slide()
{
    Clip clip;
    clip.Add(Voice{.gate = 0.2, .wave = Wave::Noise, .gain = 1.0,
        .envelope = {.attack = 0.09, .decay = 0.2, .sustain = 0.5, .release = 0.12},
        .filter = FilterMode::BandPass, .cutoff = 700.0, .cutoffEnd = 4200.0, .resonance = 1.4, .seed = 21});
    clip.Add(Voice{.gate = 0.18, .wave = Wave::Sine, .frequency = 320.0, .frequencyEnd = 560.0, .gain = 0.12,
        .envelope = {.attack = 0.08, .decay = 0.2, .sustain = 0.4, .release = 0.1}});
    clip.Normalise(0.45);
    return clip;
}

// The classic two-note coin with a metallic ring over it.
Clip CoinDrop()
{
    Clip clip;
    clip.Add(Voice{.gate = 0.07, .wave = Wave::Square, .frequency = Midi(83), .gain = 0.5,
        .envelope = {.attack = 0.001, .decay = 0.5, .sustain = 0.8, .release = 0.01},
        .filter = FilterMode::LowPass, .cutoff = 5000.0});
    clip.Add(Voice{.start = 0.075, .gate = 0.05, .wave = Wave::Square, .frequency = Midi(88), .gain = 0.5,
        .envelope = {.attack = 0.001, .decay = 0.35, .sustain = 0.0, .release = 0.3},
        .filter = FilterMode::LowPass, .cutoff = 5000.0});
    clip.Add(Ping(0.075, Midi(100), 0.18, 0.3));
    clip.Add(Ping(0.075, Midi(100) * 1.34, 0.1, 0.2));
    clip.Normalise(0.55);
    return clip;
}

// A paper flutter: a few quick bursts of bright noise, then a soft swish.
Clip TurnPage()
{
    Clip clip;
    constexpr std::array<double, 4> bursts = {0.0, 0.028, 0.062, 0.1};
    for (size_t i = 0; i < bursts.size(); ++i)
    {
        clip.Add(Voice{.start = bursts[i], .gate = 0.012, .wave = Wave::Noise, .gain = 0.8 - 0.12 * i,
            .envelope = {.attack = 0.002, .decay = 0.015, .sustain = 0.0, .release = 0.01},
            .filter = FilterMode::BandPass, .cutoff = 2600.0 + 700.0 * i, .resonance = 0.9,
            .seed = static_cast<uint32_t>(31 + i)});
    }
    clip.Add(Voice{.start = 0.05, .gate = 0.12, .wave = Wave::Noise, .gain = 0.5,
        .envelope = {.attack = 0.04, .decay = 0.1, .sustain = 0.3, .release = 0.08},
        .filter = FilterMode::HighPass, .cutoff = 1800.0, .cutoffEnd = 4000.0, .seed = 37});
    clip.Normalise(0.45);
    return clip;
}

// A clear beep for each second of the count-down.
Clip CountDown()
{
    Clip clip;
    const Envelope beep{.attack = 0.004, .decay = 0.12, .sustain = 0.55, .release = 0.07};
    clip.Add(Voice{.gate = 0.11, .wave = Wave::Sine, .frequency = Midi(84), .gain = 1.0, .envelope = beep});
    clip.Add(Voice{.gate = 0.11, .wave = Wave::Triangle, .frequency = Midi(96), .gain = 0.12, .envelope = beep});
    clip.Normalise(0.55);
    return clip;
}

// One bright bell; the win popup plays it higher for each star.
Clip Star()
{
    Clip clip;
    AddBell(clip, 0.0, Midi(91), 1.0, 0.5);
    clip.Add(Voice{.start = 0.03, .gate = 0.2, .wave = Wave::Sine, .frequency = Midi(103), .vibratoRate = 9.0,
        .vibratoDepth = 0.15, .gain = 0.12, .envelope = {.attack = 0.01, .decay = 0.2, .sustain = 0.0, .release = 0.15}});
    clip.Normalise(0.55);
    return clip;
}

// A rising power-up arpeggio ending on a held, shimmering note.
Clip GetBooster()
{
    Clip clip;
    constexpr std::array<double, 5> notes = {72, 76, 79, 84, 88};
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const bool last = i + 1 == notes.size();
        clip.Add(Voice{.start = 0.055 * i, .gate = last ? 0.22 : 0.05, .wave = Wave::Triangle,
            .frequency = Midi(notes[i]), .vibratoRate = last ? 7.0 : 0.0, .vibratoDepth = last ? 0.2 : 0.0,
            .gain = 0.7, .envelope = {.attack = 0.003, .decay = 0.15, .sustain = 0.5, .release = last ? 0.2 : 0.05}});
        clip.Add(Voice{.start = 0.055 * i, .gate = last ? 0.22 : 0.05, .wave = Wave::Square,
            .frequency = Midi(notes[i] + 12), .gain = 0.08,
            .envelope = {.attack = 0.003, .decay = 0.1, .sustain = 0.3, .release = 0.05},
            .filter = FilterMode::LowPass, .cutoff = 4000.0});
    }
    clip.Add(Voice{.gate = 0.25, .wave = Wave::Sine, .frequency = 400.0, .frequencyEnd = 1600.0, .gain = 0.15,
        .envelope = {.attack = 0.05, .decay = 0.2, .sustain = 0.3, .release = 0.1}});
    clip.Normalise(0.6);
    return clip;
}

// The paint pop of a right answer: a round upward "bloop" with a small splash.
Clip Succes()
{
    Clip clip;
    clip.Add(Voice{.gate = 0.06, .wave = Wave::Sine, .frequency = 320.0, .frequencyEnd = 1150.0, .glideTime = 0.055,
        .gain = 1.0, .envelope = {.attack = 0.002, .decay = 0.14, .sustain = 0.3, .release = 0.08}});
    clip.Add(Voice{.start = 0.01, .gate = 0.05, .wave = Wave::Triangle, .frequency = 640.0, .frequencyEnd = 2300.0,
        .glideTime = 0.05, .gain = 0.25, .envelope = {.attack = 0.002, .decay = 0.08, .sustain = 0.0, .release = 0.05}});
    clip.Add(Voice{.start = 0.03, .gate = 0.02, .wave = Wave::Noise, .gain = 0.25,
        .envelope = {.attack = 0.002, .decay = 0.04, .sustain = 0.0, .release = 0.03},
        .filter = FilterMode::BandPass, .cutoff = 2600.0, .resonance = 1.2, .seed = 41});
    clip.Normalise(0.65);
    return clip;
}

// A low, slightly falling buzz of two detuned saws: clearly "no", yet not harsh.
Clip Wrong()
{
    Clip clip;
    const Envelope buzz{.attack = 0.006, .decay = 0.3, .sustain = 0.75, .release = 0.07};
    clip.Add(Voice{.gate = 0.24, .wave = Wave::Saw, .frequency = 140.0, .frequencyEnd = 118.0, .gain = 0.7,
        .envelope = buzz, .filter = FilterMode::LowPass, .cutoff = 1100.0, .cutoffEnd = 600.0, .resonance = 1.1});
    clip.Add(Voice{.gate = 0.24, .wave = Wave::Saw, .frequency = 147.0, .frequencyEnd = 124.0, .gain = 0.7,
        .envelope = buzz, .filter = FilterMode::LowPass, .cutoff = 1100.0, .cutoffEnd = 600.0, .resonance = 1.1,
        .seed = 2});
    clip.Normalise(0.55);
    return clip;
}

// A soft rising plop for picking a colour.
Clip ColorButton()
{
    Clip clip;
    clip.Add(Voice{.gate = 0.04, .wave = Wave::Triangle, .frequency = Midi(72), .frequencyEnd = Midi(79),
        .glideTime = 0.02, .gain = 0.8, .envelope = {.attack = 0.002, .decay = 0.08, .sustain = 0.0, .release = 0.05},
        .filter = FilterMode::LowPass, .cutoff = 3000.0});
    clip.Add(Voice{.gate = 0.04, .wave = Wave::Sine, .frequency = Midi(60), .frequencyEnd = Midi(67),
        .glideTime = 0.02, .gain = 0.5, .envelope = {.attack = 0.002, .decay = 0.08, .sustain = 0.0, .release = 0.05}});
    clip.Normalise(0.5);
    return clip;
}

// A bright major jingle: up the C major chord, then the full chord held with a shimmer.
Clip Win()
{
    Clip clip;
    constexpr std::array<double, 3> run = {72, 76, 79};
    for (size_t i = 0; i < run.size(); ++i)
    {
        const double start = 0.11 * i;
        clip.Add(Voice{.start = start, .gate = 0.09, .wave = Wave::Triangle, .frequency = Midi(run[i]), .gain = 0.7,
            .envelope = {.attack = 0.003, .decay = 0.2, .sustain = 0.4, .release = 0.08}});
        clip.Add(Ping(start, Midi(run[i] + 12), 0.25, 0.15));
    }
    constexpr std::array<double, 4> chord = {72, 76, 79, 84};
    for (double note : chord)
    {
        clip.Add(Voice{.start = 0.33, .gate = 0.55, .wave = Wave::Triangle, .frequency = Midi(note),
            .vibratoRate = 5.5, .vibratoDepth = 0.08, .gain = 0.35,
            .envelope = {.attack = 0.01, .decay = 0.6, .sustain = 0.5, .release = 0.45}});
    }
    AddBell(clip, 0.33, Midi(96), 0.35, 0.8);
    AddSparkles(clip, 0.4, 1.1, 8, 0.08, 51);
    clip.Echo(0.13, 0.25, 0.25);
    clip.Normalise(0.75);
    return clip;
}

// Four falling notes with a muted "wah", the last one long and wavering: sad, not harsh.
Clip Lose()
{
    Clip clip;
    constexpr std::array<double, 4> notes = {67, 66, 65, 64};
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const bool last = i + 1 == notes.size();
        clip.Add(Voice{.start = 0.3 * i, .gate = last ? 0.75 : 0.22, .wave = Wave::Saw, .frequency = Midi(notes[i]),
            .vibratoRate = last ? 5.0 : 0.0, .vibratoDepth = last ? 0.35 : 0.0, .gain = 0.6,
            .envelope = {.attack = 0.02, .decay = 0.4, .sustain = 0.7, .release = last ? 0.3 : 0.06},
            .filter = FilterMode::LowPass, .cutoff = 1600.0, .cutoffEnd = 420.0, .resonance = 2.0});
    }
    clip.Normalise(0.6);
    return clip;
}

// A two-tone alert over a low horn, three times: something is coming.
Clip PirateAlert()
{
    Clip clip;
    for (int i = 0; i < 6; ++i)
    {
        const double note = i % 2 == 0 ? Midi(78) : Midi(83);
        clip.Add(Voice{.start = 0.13 * i, .gate = 0.11, .wave = Wave::Square, .frequency = note, .gain = 0.45,
            .envelope = {.attack = 0.004, .decay = 0.2, .sustain = 0.7, .release = 0.03},
            .filter = FilterMode::LowPass, .cutoff = 2600.0});
    }
    clip.Add(Voice{.gate = 0.7, .wave = Wave::Saw, .frequency = Midi(50), .gain = 0.5,
        .envelope = {.attack = 0.05, .decay = 0.5, .sustain = 0.6, .release = 0.15},
        .filter = FilterMode::LowPass, .cutoff = 700.0, .resonance = 1.2});
    clip.Normalise(0.65);
    return clip;
}

// A magic upward sweep of several voices, sprinkled with sparkles.
Clip WildFlag()
{
    Clip clip;
    for (int i = 0; i < 3; ++i)
    {
        clip.Add(Voice{.start = 0.05 * i, .gate = 0.45, .wave = Wave::Sine, .frequency = 380.0 * (1.0 + 0.5 * i),
            .frequencyEnd = 1900.0 * (1.0 + 0.5 * i), .vibratoRate = 11.0, .vibratoDepth = 0.3, .gain = 0.4,
            .envelope = {.attack = 0.08, .decay = 0.4, .sustain = 0.5, .release = 0.2}});
    }
    AddSparkles(clip, 0.1, 0.7, 12, 0.18, 61);
    clip.Echo(0.09, 0.3, 0.3);
    clip.Normalise(0.6);
    return clip;
}

// Rubbing: band-passed noise pulsing like an eraser going back and forth.
Clip Eraser()
{
    Clip clip;
    clip.Add(Voice{.gate = 0.28, .wave = Wave::Noise, .tremoloRate = 16.0, .tremoloDepth = 0.8, .gain = 1.0,
        .envelope = {.attack = 0.02, .decay = 0.3, .sustain = 0.6, .release = 0.06},
        .filter = FilterMode::BandPass, .cutoff = 1700.0, .cutoffEnd = 2300.0, .resonance = 1.8, .seed = 71});
    clip.Normalise(0.5);
    return clip;
}

// The big eraser: a falling whoosh with a soft thump under it, then a little glitter.
Clip SuperEraser()
{
    Clip clip;
    clip.Add(Voice{.gate = 0.4, .wave = Wave::Noise, .tremoloRate = 22.0, .tremoloDepth = 0.45, .gain = 1.0,
        .envelope = {.attack = 0.03, .decay = 0.4, .sustain = 0.5, .release = 0.12},
        .filter = FilterMode::BandPass, .cutoff = 3400.0, .cutoffEnd = 600.0, .resonance = 1.5, .seed = 81});
    clip.Add(Voice{.gate = 0.12, .wave = Wave::Sine, .frequency = 170.0, .frequencyEnd = 55.0, .gain = 0.8,
        .envelope = {.attack = 0.004, .decay = 0.15, .sustain = 0.0, .release = 0.1}});
    AddSparkles(clip, 0.35, 0.6, 5, 0.15, 83);
    clip.Normalise(0.65);
    return clip;
}

// A glassy three-note rise with a shimmer: the hint points somewhere.
Clip HintBooster()
{
    Clip clip;
    constexpr std::array<double, 3> notes = {79, 86, 91};
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const double start = 0.07 * i;
        clip.Add(Ping(start, Midi(notes[i]), 0.7, 0.35));
        clip.Add(Ping(start, Midi(notes[i]) * 3.0, 0.12, 0.12));
    }
    clip.Add(Voice{.start = 0.14, .gate = 0.25, .wave = Wave::Sine, .frequency = Midi(98), .tremoloRate = 14.0,
        .tremoloDepth = 0.6, .gain = 0.15, .envelope = {.attack = 0.03, .decay = 0.3, .sustain = 0.3, .release = 0.2}});
    clip.Echo(0.1, 0.25, 0.2);
    clip.Normalise(0.55);
    return clip;
}

// Five seconds of tick-tock with a short beep on each second: time is running out. The timer
// widget plays it once when five seconds remain and stops it five seconds later.
Clip Alarm()
{
    Clip clip;
    for (int i = 0; i < 10; ++i)
    {
        const double start = 0.5 * i;
        clip.Add(Voice{.start = start, .gate = 0.008, .wave = Wave::Noise, .gain = 0.25,
            .envelope = {.attack = 0.0005, .decay = 0.01, .sustain = 0.0, .release = 0.01},
            .filter = FilterMode::BandPass, .cutoff = i % 2 == 0 ? 3200.0 : 2200.0, .resonance = 3.0,
            .seed = static_cast<uint32_t>(91 + i)});
        clip.Add(Ping(start, i % 2 == 0 ? 1600.0 : 1200.0, 0.2, 0.03));
        if (i % 2 == 0)
        {
            clip.Add(Voice{.start = start + 0.02, .gate = 0.12, .wave = Wave::Triangle, .frequency = Midi(81),
                .gain = 0.6, .envelope = {.attack = 0.004, .decay = 0.12, .sustain = 0.5, .release = 0.06}});
        }
    }
    clip.Normalise(0.5);
    return clip;
}

constexpr std::array<ClipRecipe, 20> kRecipes = {{
    {"succesSoundFx", Succes},
    {"wrongSoundFx", Wrong},
    {"hintBoosterSoundFx", HintBooster},
    {"pirateAlertSoundFx", PirateAlert},
    {"colorButtonSoundFx", ColorButton},
    {"wildFlagSoundFx", WildFlag},
    {"eraserSoundFx", Eraser},
    {"superEraserSoundFx", SuperEraser},
    {"tapButtonSoundFx", TapButton},
    {"tapLanguajeSoundFx", TapLanguaje},
    {"slideSoundFx", Slide},
    {"loseSoundFx", Lose},
    {"winSoundFx", Win},
    {"starSound", Star},
    {"turnPageSoundFx", TurnPage},
    {"countDownSoundFx", CountDown},
    {"getBoosterSoundFx", GetBooster},
    {"coinDropSoundFx", CoinDrop},
    {"alarmSoundFx", Alarm},
    {"music", MusicLoop::Build},
}};
}

std::span<const ClipRecipe> ClipBook::Recipes()
{
    return kRecipes;
}
}
