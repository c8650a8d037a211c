#include "tools/sfx/MusicLoop.h"

#include "tools/sfx/Oscillator.h"

#include <array>
#include <cmath>

namespace pq::sfx
{
namespace
{
constexpr double kBeat = 60.0 / 80.0;
constexpr double kBar = 4.0 * kBeat;
constexpr int kBars = 8;

struct Chord
{
    std::array<double, 3> pad; // close voicing around middle C, moving by small steps
    double bass;
};

// F, Dm, Bb, C, then F, Am, Bb, C: the last C leads back to the first F.
constexpr std::array<Chord, kBars> kChords = {{
    {{57, 60, 65}, 53},
    {{57, 62, 65}, 50},
    {{58, 62, 65}, 46},
    {{55, 60, 64}, 48},
    {{57, 60, 65}, 53},
    {{57, 60, 64}, 45},
    {{58, 62, 65}, 46},
    {{55, 60, 64}, 48},
}};

struct MelodyNote
{
    int bar;
    double beat;
    double beats;
    double note;
};

// Two four-bar phrases: the first asks, the second answers and comes home on the loop's start.
constexpr std::array<MelodyNote, 22> kMelody = {{
    {0, 0, 2, 72}, {0, 2, 1, 69}, {0, 3, 1, 72},
    {1, 0, 3, 74}, {1, 3, 1, 72},
    {2, 0, 2, 70}, {2, 2, 1, 74}, {2, 3, 1, 72},
    {3, 0, 3, 67}, {3, 3, 1, 69},
    {4, 0, 2, 72}, {4, 2, 1, 77}, {4, 3, 1, 76},
    {5, 0, 3, 76}, {5, 3, 1, 72},
    {6, 0, 2, 74}, {6, 2, 1, 70}, {6, 3, 1, 69},
    {7, 0, 2, 67}, {7, 2, 1, 64}, {7, 3, 0.5, 65}, {7, 3.5, 0.5, 67},
}};

// Which pad note the arpeggio plays on each eighth of a bar (3 is the lowest an octave up).
constexpr std::array<int, 8> kArpeggio = {0, 1, 2, 3, 2, 1, 2, 1};

double At(int bar, double beat)
{
    return bar * kBar + beat * kBeat;
}

void AddPads(Clip& clip)
{
    for (int bar = 0; bar < kBars; ++bar)
    {
        for (double note : kChords[static_cast<size_t>(bar)].pad)
        {
            // Two voices a few cents apart give the pad its slow, warm beating.
            for (double detune : {-0.06, 0.06})
            {
                clip.Add(Voice{.start = At(bar, 0), .gate = kBar - 0.2, .wave = Wave::Triangle,
                    .frequency = Midi(note + detune), .vibratoRate = 0.4, .vibratoDepth = 0.04, .gain = 0.07,
                    .envelope = {.attack = 0.9, .decay = 2.0, .sustain = 0.7, .release = 1.2},
                    .filter = FilterMode::LowPass, .cutoff = 1400.0, .cutoffEnd = 900.0});
            }
        }
    }
}

void AddBass(Clip& clip)
{
    for (int bar = 0; bar < kBars; ++bar)
    {
        const double root = kChords[static_cast<size_t>(bar)].bass;
        for (double beat : {0.0, 2.0, 3.5})
        {
            const double note = beat == 3.5 ? root + 7.0 : root;
            clip.Add(Voice{.start = At(bar, beat), .gate = beat == 3.5 ? 0.3 : 1.2, .wave = Wave::Triangle,
                .frequency = Midi(note), .gain = beat == 3.5 ? 0.12 : 0.2,
                .envelope = {.attack = 0.01, .decay = 0.9, .sustain = 0.3, .release = 0.3},
                .filter = FilterMode::LowPass, .cutoff = 700.0});
        }
    }
}

void AddArpeggio(Clip& clip)
{
    for (int bar = 0; bar < kBars; ++bar)
    {
        const auto& pad = kChords[static_cast<size_t>(bar)].pad;
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            const int index = kArpeggio[static_cast<size_t>(eighth)];
            // Two octaves over the pad, above the melody, so the two lines stay apart.
            const double note = (index == 3 ? pad[0] + 12.0 : pad[static_cast<size_t>(index)]) + 24.0;
            const double accent = eighth % 2 == 0 ? 1.0 : 0.75;
            // A kalimba-like pluck: the fundamental with a quickly fading high partial.
            clip.Add(Voice{.start = At(bar, eighth * 0.5), .gate = 0.3, .wave = Wave::Sine, .frequency = Midi(note),
                .gain = 0.06 * accent, .envelope = {.attack = 0.003, .decay = 0.5, .sustain = 0.0, .release = 0.2}});
            clip.Add(Voice{.start = At(bar, eighth * 0.5), .gate = 0.05, .wave = Wave::Sine,
                .frequency = Midi(note) * 4.0, .gain = 0.012 * accent,
                .envelope = {.attack = 0.002, .decay = 0.06, .sustain = 0.0, .release = 0.04}});
        }
    }
}

void AddMelody(Clip& clip)
{
    for (const MelodyNote& note : kMelody)
    {
        const double start = At(note.bar, note.beat);
        const double gate = note.beats * kBeat * 0.9;
        clip.Add(Voice{.start = start, .gate = gate, .wave = Wave::Sine, .frequency = Midi(note.note),
            .vibratoRate = 4.5, .vibratoDepth = 0.06, .gain = 0.16,
            .envelope = {.attack = 0.02, .decay = 1.2, .sustain = 0.35, .release = 0.5}});
        clip.Add(Voice{.start = start, .gate = gate, .wave = Wave::Sine, .frequency = Midi(note.note) * 2.0,
            .gain = 0.035, .envelope = {.attack = 0.01, .decay = 0.4, .sustain = 0.1, .release = 0.3}});
    }
}

void AddShaker(Clip& clip)
{
    for (int bar = 0; bar < kBars; ++bar)
    {
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            const bool offbeat = eighth % 2 == 1;
            clip.Add(Voice{.start = At(bar, eighth * 0.5), .gate = 0.02, .wave = Wave::Noise,
                .gain = offbeat ? 0.05 : 0.025,
                .envelope = {.attack = 0.004, .decay = 0.04, .sustain = 0.0, .release = 0.03},
                .filter = FilterMode::HighPass, .cutoff = 6500.0,
                .seed = static_cast<uint32_t>(1000 + bar * 8 + eighth)});
        }
    }
}
}

Clip MusicLoop::Build()
{
    Clip clip = Clip::Loop(kBars * kBar);
    AddPads(clip);
    AddBass(clip);
    AddArpeggio(clip);
    AddMelody(clip);
    AddShaker(clip);
    clip.Echo(0.75 * kBeat, 0.3, 0.22);
    clip.Normalise(0.5);
    return clip;
}
}
