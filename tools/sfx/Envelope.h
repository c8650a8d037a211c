#pragma once

namespace pq::sfx
{
// Amplitude shape of one note: a linear attack to full level, an exponential decay towards the
// sustain level while the note is held, and a release that reaches silence exactly at its end,
// so that every note starts and stops without a click.
struct Envelope
{
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.05;

    // Level at t seconds after the note starts, for a note held gate seconds; 0 outside.
    double At(double t, double gate) const;
    double Length(double gate) const { return gate + release; }

private:
    double HeldLevel(double t) const;
};
}
