// Synthesises every sound the game plays (effects and the music loop) as 16-bit mono WAV files.
// Deterministic: the same build always writes the same files.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"

namespace {

using Kelmir::Engine::Audio::WavFile;
using Samples = std::vector<float>;

// Builds each sound as float samples and writes it to its own WAV file. main walks a table of
// generators; each one starts from a Silence buffer and mixes notes into it with Voice, then
// Normalise sets the final level before saving. Voice takes its pitch and envelope as functions of
// progress from 0 to 1 through the note, and its waveform as a function of the position from 0 to
// 1 within one cycle. Since levels are scaled at the end, the levels inside a generator matter
// only relative to each other.
constexpr int Rate = 44100;
constexpr float Tau = 2 * std::numbers::pi_v<float>;

// The length is cut to whole samples: 0.05 seconds gives 2205.
Samples Silence(float seconds) {
    return Samples(static_cast<std::size_t>(seconds * Rate), 0.0f);
}

// Mixes a voice into the buffer at a start time: frequency over time, amplitude envelope, waveform.
void Voice(Samples& out, float start, float seconds, const std::function<float(float)>& frequency,
           const std::function<float(float)>& envelope, const std::function<float(float)>& wave) {
    float phase = 0;
    auto first = static_cast<std::size_t>(start * Rate);
    auto count = static_cast<std::size_t>(seconds * Rate);
    // Whatever would run past the end of the buffer is dropped; the buffer never grows.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        // Phase is summed sample by sample, so a changing frequency bends the pitch without jumps
        // in the wave. At 440 Hz each step adds about 0.01 of a cycle.
        phase += frequency(t / seconds) / Rate;
        out[first + i] += envelope(t / seconds) * wave(phase - std::floor(phase));
    }
}

float Sine(float p) {
    return std::sin(Tau * p);
}
// Adds the second harmonic, an octave up, for a fuller tone than a plain sine.
float Soft(float p) {
    return 0.7f * std::sin(Tau * p) + 0.3f * std::sin(2 * Tau * p);
}
float Square(float p) {
    return p < 0.5f ? 0.6f : -0.6f;
}
// Runs from 1 at p = 0 down to -1 at 0.5 and back to 1.
float Triangle(float p) {
    return 4 * std::abs(p - 0.5f) - 1;
}

std::function<float(float)> Fixed(float hz) {
    return [hz](float) { return hz; };
}
// Linear in hertz: from 2200 to 1400 it passes 1800 halfway.
std::function<float(float)> Sweep(float from, float to) {
    return [from, to](float u) { return from + (to - from) * u; };
}
// Quick attack, exponential fall.
std::function<float(float)> Pluck(float level, float sharpness = 6) {
    // The rise takes the first sixtieth of the note, 5 ms of a 0.3 s one, so it starts from zero
    // without a click. A sharpness of 6 leaves about 0.25 % of the level at the end, while 3
    // leaves about 5 %.
    return [level, sharpness](float u) { return level * std::min(1.0f, u * 60) * std::exp(-sharpness * u); };
}

// 12 gives 880 Hz and -12 gives 220 Hz.
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

// A linear congruential generator that relies on unsigned wrap-around. The fixed start value makes
// every run produce the same noise.
struct Noise {
    std::uint32_t state = 12345;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and map to the range from -1 up to, but not
        // including, 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    }
};

void Normalise(Samples& s, float peak = 0.85f) {
    float max = 0;
    for (float v : s) max = std::max(max, std::abs(v));
    // A silent buffer is left alone, which avoids dividing by zero.
    if (max > 0)
        for (float& v : s) v *= peak / max;
}

Samples Click() {
    Samples s = Silence(0.05f);
    Voice(s, 0, 0.05f, Sweep(2200, 1400), Pluck(1, 9), Sine);
    return s;
}

Samples DiceRoll() {
    Samples s = Silence(0.7f);
    Noise noise;
    // A dozen knocks, closer together as the dice settles.
    float t = 0;
    for (int i = 0; i < 12; ++i) {
        float level = 0.5f + 0.5f * std::abs(noise.Next());
        auto first = static_cast<std::size_t>(t * Rate);
        // Each noise burst lasts up to 1200 samples, about 27 ms, and falls by a factor of e every
        // 180.
        for (std::size_t k = 0; k < 1200 && first + k < s.size(); ++k)
            s[first + k] += level * noise.Next() * std::exp(-static_cast<float>(k) / 180.0f);
        // Pitch draws from the same generator as the noise, so adding or removing a draw changes
        // every later knock.
        Voice(s, t, 0.03f, Fixed(700 + 400 * std::abs(noise.Next())), Pluck(0.4f, 10), Triangle);
        // The gaps shrink from 75 ms by 4 ms each time, which puts the last knock at about 0.605
        // s, inside the 0.7 s buffer.
        t += 0.075f - i * 0.004f;
    }
    return s;
}

Samples PawnHop() {
    Samples s = Silence(0.09f);
    Voice(s, 0, 0.09f, Sweep(520, 880), Pluck(1, 5), Soft);
    return s;
}

Samples Capture() {
    Samples s = Silence(0.55f);
    Voice(s, 0, 0.55f, Sweep(900, 160), Pluck(0.8f, 3), Square);
    // Runs at half the square wave's frequency throughout, so it stays an octave below.
    Voice(s, 0, 0.55f, Sweep(450, 80), Pluck(0.5f, 3), Sine);
    return s;
}

Samples Goal() {
    Samples s = Silence(0.6f);
    int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    // Notes start 0.09 s apart but last 0.3 s, so they overlap; the last ends at 0.57 s.
    for (int i = 0; i < 4; ++i) Voice(s, i * 0.09f, 0.3f, Fixed(Note(notes[i])), Pluck(0.6f, 5), Soft);
    return s;
}

Samples Win() {
    Samples s = Silence(1.6f);
    int notes[] = {-2, 3, 7, 10, 15};
    float starts[] = {0, 0.15f, 0.3f, 0.45f, 0.65f};
    for (int i = 0; i < 5; ++i) {
        // The final note is held longer and ends at 1.55 s, just inside the buffer.
        float length = i == 4 ? 0.9f : 0.3f;
        Voice(s, starts[i], length, Fixed(Note(notes[i])), Pluck(0.5f, i == 4 ? 2.5f : 4), Soft);
        Voice(s, starts[i], length, Fixed(Note(notes[i] - 12)), Pluck(0.25f, 3), Triangle);
    }
    return s;
}

Samples Lose() {
    Samples s = Silence(1.3f);
    int notes[] = {3, 1, -2, -6};
    for (int i = 0; i < 4; ++i)
        Voice(s, i * 0.25f, i == 3 ? 0.6f : 0.3f, Fixed(Note(notes[i])), Pluck(0.5f, 3), Triangle);
    return s;
}

Samples TurnAlert() {
    Samples s = Silence(0.4f);
    Voice(s, 0, 0.2f, Fixed(Note(7)), Pluck(0.6f, 5), Sine);
    // Enters while the first note still sounds and ends with the buffer at 0.4 s.
    Voice(s, 0.12f, 0.28f, Fixed(Note(14)), Pluck(0.6f, 4), Sine);
    return s;
}

// One second long with the tick at its start: played again whenever it ends, it ticks every second.
Samples TimerTick() {
    Samples s = Silence(1.0f);
    Voice(s, 0, 0.06f, Fixed(1500), Pluck(0.9f, 8), Square);
    Voice(s, 0, 0.08f, Fixed(750), Pluck(0.5f, 8), Sine);
    return s;
}

Samples Emoji() {
    Samples s = Silence(0.16f);
    Voice(s, 0, 0.16f, Sweep(400, 1200), Pluck(0.9f, 6), Sine);
    return s;
}

// Sixteen seconds of a light four-chord loop; the last bar leads back into the first.
Samples MusicLoop() {
    constexpr float Beat = 0.5f;
    // 32 beats of half a second make eight bars of four.
    Samples s = Silence(32 * Beat);
    int chords[4][3] = {{-9, -5, -2}, {-4, 0, 3}, {-7, -4, 0}, {-5, -2, 2}};  // C Am F G around A4
    int melody[32] = {3, 7, 10, 7, 3, 7,  10, 12, 12, 10, 7, 3,  7, 3, 0, 3,
                      0, 3, 7,  3, 0, -4, 0,  3,  2,  5,  7, 10, 7, 5, 2, -2};
    for (int bar = 0; bar < 8; ++bar) {
        // The four chords are played twice over the eight bars.
        const int* chord = chords[bar % 4];
        for (int beat = 0; beat < 4; ++beat) {
            float t = (bar * 4 + beat) * Beat;
            // The bass plays the chord's first note two octaves down on each beat; the full chord
            // follows half a beat later.
            Voice(s, t, Beat, Fixed(Note(chord[0] - 24)), Pluck(0.35f, 3), Triangle);
            for (int n = 0; n < 3; ++n)
                Voice(s, t + 0.25f, 0.2f, Fixed(Note(chord[n] - 12)), Pluck(0.08f, 6), Soft);
            Voice(s, t, Beat * 0.9f, Fixed(Note(melody[(bar * 4 + beat) % 32] + 3)), Pluck(0.22f, 2.5f),
                  Sine);
        }
    }
    // Fade the seam so the loop point does not click.
    for (std::size_t i = 0; i < 400; ++i) {
        // At i = 0 both the first and the last sample become zero, so the ends meet at the same
        // value. The fade covers about 9 ms on each side.
        s[i] *= i / 400.0f;
        s[s.size() - 1 - i] *= i / 400.0f;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = ".";
    // The bound leaves room for a value, so a trailing --out is ignored; if the option is
    // repeated, the last one wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--out") out = argv[i + 1];
    std::error_code ec;
    // The error code is not examined here; an unusable directory shows up when the first file
    // fails to save.
    std::filesystem::create_directories(out, ec);
    struct Sound {
        const char* name;
        Samples (*make)();
    };
    Sound sounds[] = {{"click", Click},
                      {"dice_roll", DiceRoll},
                      {"pawn_hop", PawnHop},
                      {"capture", Capture},
                      {"goal", Goal},
                      {"win", Win},
                      {"lose", Lose},
                      {"turn_alert", TurnAlert},
                      {"timer_tick", TimerTick},
                      {"emoji", Emoji},
                      {"music_loop", MusicLoop}};
    for (const Sound& sound : sounds) {
        Samples samples = sound.make();
        // Music gets a lower peak so that it sits beneath the effects.
        Normalise(samples, std::string(sound.name) == "music_loop" ? 0.6f : 0.85f);
        auto path = out / (std::string(sound.name) + ".wav");
        // The first failure stops the run, leaving the files already written in place.
        if (!WavFile::FromFloat(samples, Rate).Save(path)) {
            std::fprintf(stderr, "sound-gen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
