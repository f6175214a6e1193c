// soundgen: synthesises every sound clip of the game as 16-bit mono WAV files.
//
//   soundgen --out <folder>      writes <key>.wav for every sound key
//   soundgen --list              prints the keys
// Each clip is made from sines, noise and envelopes, so nothing of unknown origin is shipped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Durations become sample counts through this rate, Tone divides by it to advance its phase, and
// the WAV header states it, so pitch and timing stay correct when it changes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Xorshift generator with a fixed seed. Clips that need noise create their own instance, so their
// samples repeat on every run and don't depend on which clips were made before. The state must not
// be zero, because shifts and xors would then keep it at zero.
struct Noise {
    std::uint32_t state = 0x12345678;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state from 0..2^32 to about -1..1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 and 57 gives 220.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Fixes the clip's length: Tone and Burst only add into existing samples and never grow the
// buffer. 0.5 s gives 11025 samples.
Buffer Silence(double seconds) { return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// Adds a tone: frequency glides from f0 to f1; attack and exponential decay shape it; harmonics soften it.
void Tone(Buffer& b, double start, double length, double f0, double f1, double gain, double attack = 0.005,
          double decay = 4.0, int harmonics = 3) {
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    std::size_t n = static_cast<std::size_t>(length * kRate);
    double phase = 0;
    // The second test drops whatever would run past the end of the buffer.
    for (std::size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 + (f1 - f0) * (t / length);
        // Phase is accumulated step by step because the frequency changes during a glide;
        // computing sin(2 * pi * f * t) from the current f would sweep too far.
        phase += 2 * kPi * f / kRate;
        // Decay is a rate per second that already runs during the attack. With decay 18, the level
        // after 0.2 s is exp(-3.6), about 3 percent.
        double env = std::min(1.0, t / attack) * std::exp(-decay * t);
        double tail = std::min(1.0, (length - t) / 0.01);  // no click at the end
        double v = 0;
        // Harmonic h is weighted by 1/h^2, so three harmonics mix at 1, 0.25 and 0.11.
        for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * h) / (h * h);
        b[s0 + i] += static_cast<float>(gain * env * tail * v);
    }
}

// Adds filtered noise: a one-pole low-pass with `cutoff` in 0..1 (lower is darker).
void Burst(Buffer& b, double start, double length, double gain, double cutoff, double decay, Noise& noise) {
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    std::size_t n = static_cast<std::size_t>(length * kRate);
    float lp = 0;
    for (std::size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Moves lp by a fraction of its distance to the new noise value: 1 passes the noise
        // unchanged, 0.08 follows it slowly and leaves a rumble.
        lp += static_cast<float>(cutoff) * (noise.Next() - lp);
        double env = std::min(1.0, t / 0.002) * std::exp(-decay * t);
        b[s0 + i] += static_cast<float>(gain * env * lp);
    }
}

// Call this after mixing, since summed layers can exceed 1. It makes gains matter only relative to
// each other within a clip, while peak sets the clip's final level.
void Normalize(Buffer& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::abs(v));
    // An empty or silent buffer is left alone, which avoids dividing by zero.
    if (m <= 0) return;
    for (float& v : b) v = v / m * peak;
}

// A loop must start and end at rest: fade a few milliseconds at both ends.
void LoopSeam(Buffer& b) {
    // 22050 / 200 is 110 samples, about 5 ms. The quarter-length limit keeps the two fades from
    // overlapping in very short buffers.
    std::size_t n = std::min<std::size_t>(b.size() / 4, kRate / 200);
    for (std::size_t i = 0; i < n; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= k;
        b[b.size() - 1 - i] *= k;
    }
}

Buffer CharacterPunch() {
    Buffer b = Silence(0.22);
    Noise n;
    Tone(b, 0, 0.2, 180, 60, 1.0, 0.002, 18, 2);
    Burst(b, 0, 0.08, 0.6, 0.5, 40, n);
    Normalize(b, 0.85f);
    return b;
}

Buffer BallHit() {
    Buffer b = Silence(0.3);
    Noise n;
    Tone(b, 0, 0.28, 260, 520, 0.9, 0.002, 12, 2);
    Burst(b, 0, 0.03, 0.4, 0.8, 80, n);
    Normalize(b, 0.8f);
    return b;
}

// Three layers: a long dark rumble, a short brighter crack and a low falling tone.
Buffer Explosion() {
    Buffer b = Silence(1.1);
    Noise n;
    Burst(b, 0, 1.1, 1.0, 0.08, 3.2, n);
    Burst(b, 0, 0.25, 0.6, 0.5, 12, n);
    Tone(b, 0, 0.9, 70, 35, 0.8, 0.005, 4, 2);
    Normalize(b, 0.9f);
    return b;
}

Buffer FrozenHeart() {
    // 2 s loop: partials chosen to complete whole cycles in the loop, with a slow shimmer.
    Buffer b = Silence(2.0);
    const double freqs[] = {880, 1318.5, 1760, 2637};
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            // Rounds to multiples of 0.5 Hz, so 1318.5 Hz makes exactly 2637 cycles. Changing the
            // loop length means changing this step and the shimmer period too.
            double f = std::round(freqs[k] * 2.0) / 2.0;  // whole cycles in 2 s
            // Partial k swells k + 1 times per loop, between 0.2 and 1.0, so the shimmer also
            // meets itself at the seam.
            double shimmer = 0.6 + 0.4 * std::sin(2 * kPi * (k + 1) * t / 2.0);
            v += std::sin(2 * kPi * f * t) * shimmer / (k + 1.5);
        }
        b[i] = static_cast<float>(v);
    }
    Normalize(b, 0.35f);
    LoopSeam(b);
    return b;
}

// Pitch scales both the noise cutoff and the thump: 1.3 gives a cutoff of 0.195 and a glide from
// 143 to 91 Hz. Level is the final peak.
Buffer FootSteps(double pitch, float level) {
    // Two soft steps in a 0.5 s loop.
    Buffer b = Silence(0.5);
    Noise n;
    // Steps at 0 and 0.25 s stay evenly spaced when the 0.5 s loop repeats.
    for (double at : {0.0, 0.25}) {
        Burst(b, at, 0.09, 0.9, 0.15 * pitch, 45, n);
        Tone(b, at, 0.08, 110 * pitch, 70 * pitch, 0.5, 0.002, 30, 1);
    }
    Normalize(b, level);
    LoopSeam(b);
    return b;
}

Buffer Kill() {
    Buffer b = Silence(0.5);
    Tone(b, 0, 0.2, Midi(84), Midi(84), 0.7, 0.003, 10);
    Tone(b, 0.1, 0.38, Midi(91), Midi(91), 0.8, 0.003, 7);
    Normalize(b, 0.8f);
    return b;
}

// Two voices fall an octave each. The glide is linear in Hz, not in notes: 392 to 196 Hz passes
// 294 Hz halfway, which is note 62 rather than 61.
Buffer Death() {
    Buffer b = Silence(1.1);
    Tone(b, 0, 1.05, Midi(67), Midi(55), 0.9, 0.01, 2.5, 3);
    Tone(b, 0.05, 1.0, Midi(62), Midi(50), 0.5, 0.01, 2.5, 2);
    Normalize(b, 0.8f);
    return b;
}

Buffer FinalBattle() {
    Buffer b = Silence(1.8);
    Noise n;
    const double beats[] = {0, 0.3, 0.45, 0.9};
    for (double at : beats) {
        Burst(b, at, 0.25, 0.9, 0.12, 14, n);
        Tone(b, at, 0.3, 80, 50, 0.7, 0.002, 12, 1);
    }
    // The chord enters with the last drum hit at 0.9 s and fills the clip to its end at 1.8 s.
    for (double note : {50.0, 57.0, 62.0}) Tone(b, 0.9, 0.9, Midi(note), Midi(note), 0.5, 0.02, 2.2, 5);
    Normalize(b, 0.85f);
    return b;
}

Buffer Victory() {
    Buffer b = Silence(1.8);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        Tone(b, i * 0.14, i == 3 ? 1.2 : 0.3, Midi(notes[i]), Midi(notes[i]), 0.8, 0.005, i == 3 ? 2.0 : 6.0, 4);
    for (double note : {60.0, 64.0, 67.0}) Tone(b, 0.42, 1.3, Midi(note), Midi(note), 0.35, 0.02, 1.8, 3);
    Normalize(b, 0.85f);
    return b;
}

Buffer Revive() {
    Buffer b = Silence(0.9);
    Tone(b, 0, 0.85, Midi(60), Midi(84), 0.7, 0.05, 2.0, 2);
    Tone(b, 0.1, 0.75, Midi(67), Midi(91), 0.4, 0.05, 2.5, 2);
    Normalize(b, 0.75f);
    return b;
}

Buffer Upgrade() {
    Buffer b = Silence(0.6);
    const double notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) Tone(b, i * 0.08, 0.4, Midi(notes[i]), Midi(notes[i]), 0.7, 0.003, 8, 3);
    Normalize(b, 0.8f);
    return b;
}

Buffer NewSkinUnlock() {
    Buffer b = Silence(1.1);
    const double notes[] = {84, 88, 91, 96, 91, 96};
    for (int i = 0; i < 6; ++i) Tone(b, i * 0.07, 0.6, Midi(notes[i]), Midi(notes[i]), 0.5, 0.002, 6, 2);
    Normalize(b, 0.75f);
    return b;
}

Buffer RankChange(bool up) {
    Buffer b = Silence(1.1);
    const double upNotes[] = {67, 72, 76, 79};
    const double downNotes[] = {72, 67, 63, 60};
    // Both arrays live until the function returns, so the pointer stays valid; each needs the four
    // entries the loop reads.
    const double* notes = up ? upNotes : downNotes;
    for (int i = 0; i < 4; ++i)
        Tone(b, i * 0.16, i == 3 ? 0.8 : 0.3, Midi(notes[i]), Midi(notes[i]), 0.75, 0.005, i == 3 ? 2.5 : 5.0, 4);
    Normalize(b, 0.8f);
    return b;
}

Buffer MainMusic() {
    // 8 bars of 4/4 at 112 BPM (about 17 s), I-vi-IV-V twice: bass, pad, lead and drums.
    const double beat = 60.0 / 112.0;
    const int bars = 8;
    Buffer b = Silence(bars * 4 * beat);
    Noise n;
    const double roots[] = {48, 45, 41, 43};  // C, A, F, G
    const int chordTones[4][3] = {{0, 4, 7}, {0, 3, 7}, {0, 4, 7}, {0, 4, 7}};
    const double melody[8][4] = {{76, 74, 72, 74}, {72, 69, 72, 76}, {77, 76, 74, 72}, {74, 71, 74, 79},
                                 {76, 79, 81, 79}, {76, 72, 76, 74}, {72, 74, 77, 76}, {74, 71, 67, 71}};
    for (int bar = 0; bar < bars; ++bar) {
        double t0 = bar * 4 * beat;
        int c = bar % 4;
        double root = roots[c];
        for (int k = 0; k < 4; ++k)
            Tone(b, t0 + k * beat, beat * 0.95, Midi(root - 12), Midi(root - 12), 0.55, 0.01, 3.0, 2);
        for (int k = 0; k < 3; ++k)
            Tone(b, t0, 4 * beat * 0.98, Midi(root + 12 + chordTones[c][k]), Midi(root + 12 + chordTones[c][k]), 0.12,
                 0.08, 0.5, 3);
        for (int k = 0; k < 4; ++k)
            Tone(b, t0 + k * beat, beat * 0.9, Midi(melody[bar][k]), Midi(melody[bar][k]), 0.3, 0.01, 3.5, 4);
        for (int k = 0; k < 4; ++k) {
            double at = t0 + k * beat;
            if (k % 2 == 0)
                Tone(b, at, 0.2, 110, 45, 0.6, 0.002, 20, 1);  // kick
            else
                Burst(b, at, 0.15, 0.35, 0.6, 25, n);         // snare
            Burst(b, at + beat / 2, 0.04, 0.12, 0.9, 90, n);  // hat
        }
    }
    Normalize(b, 0.6f);
    LoopSeam(b);
    return b;
}

bool WriteWav(const std::filesystem::path& path, const Buffer& b) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // Writes the value in the host's byte order, which matches WAV's little-endian layout on
    // little-endian machines.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = static_cast<std::uint32_t>(b.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. A 0.5 s clip has 22050 data bytes and stores 22086.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is PCM, followed by one channel, the sample rate, bytes per second, bytes per frame
    // and bits per sample.
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : b) {
        // Clamping keeps the value within 16 bits; -1 and 1 map to -32767 and 32767.
        auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<std::uint16_t>(s));
    }
    return static_cast<bool>(out);
}

// The key is both the listed name and the file stem. Storing a function delays synthesis, so
// --list renders nothing.
struct Clip {
    const char* key;
    std::function<Buffer()> make;
};

// Built on the first call and reused; its order is the order of listing and writing. Lambdas fix
// the arguments of generators shared by two keys.
const std::vector<Clip>& Clips() {
    static const std::vector<Clip> clips = {
        {"character_punch", CharacterPunch},
        {"ball_hit", BallHit},
        {"explosion", Explosion},
        {"frozen_heart", FrozenHeart},
        {"foot_step_player", [] { return FootSteps(1.0, 0.5f); }},
        {"foot_step_npc", [] { return FootSteps(1.3, 0.35f); }},
        {"kill", Kill},
        {"death", Death},
        {"final_battle", FinalBattle},
        {"victory", Victory},
        {"revive", Revive},
        {"main_music", MainMusic},
        {"upgrade", Upgrade},
        {"new_skin_unlock", NewSkinUnlock},
        {"rank_up", [] { return RankChange(true); }},
        {"rank_down", [] { return RankChange(false); }},
    };
    return clips;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::puts(
                "usage: soundgen --out <folder>   write every sound clip as <key>.wav (16-bit mono)\n"
                "       soundgen --list           print the sound keys");
            return 0;
        }
        if (a == "--list") {
            for (const Clip& c : Clips()) std::puts(c.key);
            return 0;
        }
        if (a == "--out" && i + 1 < argc) out = argv[++i];
    }
    if (out.empty()) {
        std::fputs("soundgen: --out <folder> is required (see --help)\n", stderr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const Clip& c : Clips()) {
        auto path = std::filesystem::path(out) / (std::string(c.key) + ".wav");
        if (!WriteWav(path, c.make())) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
