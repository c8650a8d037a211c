#pragma once

namespace pq::sfx
{
enum class FilterMode
{
    None,
    LowPass,
    HighPass,
    BandPass,
};

// A state-variable filter in its trapezoidal form: it stays stable while its cutoff moves on
// every sample, which the sweeps of whooshes and wah notes need. Resonance is the filter's Q
// (0.707 is flat; higher values ring at the cutoff).
class Filter
{
public:
    Filter(FilterMode mode, double resonance = 0.707);
    // Filters one sample with the given cutoff (Hz), clamped below the Nyquist frequency.
    double Process(double input, double cutoff);

private:
    FilterMode mode;
    double damping;
    double lastCutoff = -1.0;
    double g = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
    double ic1 = 0.0;
    double ic2 = 0.0;
};
}
