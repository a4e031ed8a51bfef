// Sound synthesis: each sound is a small recipe of oscillators, filtered
// noise and envelopes, finished the same way (DC blocked, faded, peak set).
#include "audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/loudness.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSynthSampleRate;

using Samples = std::vector<float>;
// Four floats worked on together (a compiler vector type of GCC and Clang).
typedef float Lanes __attribute__((vector_size(16)));

std::size_t samplesFor(double seconds) { return std::size_t(std::lround(seconds * kRate)); }

// The synth's own noise (xorshift64*), so the sounds never depend on or
// disturb the scene's random numbers.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  // Uniform in [-1, 1).
  float next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return float(double(r >> 11) / double(1ull << 52) - 1.0);
  }

 private:
  uint64_t state_;
};

// State-variable filter in the trapezoidal form: stays stable while its
// cutoff sweeps every sample, which the swooshes need.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Out process(float in, double cutoffHz, double q) {
    // Most filters hold their cutoff: the coefficients are worked out again
    // only when it or the resonance moves.
    if (cutoffHz != cutoff_ || q != q_) {
      cutoff_ = cutoffHz;
      q_ = q;
      g_ = std::tan(kPi * std::min(cutoffHz, kRate * 0.45) / kRate);
      k_ = 1.0 / q;
      a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }
    const double k = k_, a1 = a1_;
    double a2 = g_ * a1;
    double a3 = g_ * a2;
    double v3 = in - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {float(v2), float(v1), float(in - k * v1 - v2)};
  }

 private:
  double ic1_ = 0, ic2_ = 0;
  double cutoff_ = -1, q_ = -1, g_ = 0, k_ = 0, a1_ = 0;
};

// Raised-cosine ramp from 0 at x <= 0 to 1 at x >= 1.
double ramp(double x) { return x <= 0 ? 0 : x >= 1 ? 1 : 0.5 - 0.5 * std::cos(kPi * x); }

// The common finish: a gentle DC blocker (noise and sweeps leave an offset),
// fades so the first and last samples are silent, then the peak set to `peak`.
void finish(Samples& s, float peak, double fadeIn, double fadeOut) {
  const double r = 1.0 - 2 * kPi * 15.0 / kRate;  // about 15 Hz
  double x1 = 0, y1 = 0;
  for (float& v : s) {
    double y = v - x1 + r * y1;
    x1 = v;
    y1 = y;
    v = float(y);
  }
  const double n = double(s.size());
  const double in = std::max(1.0, fadeIn * kRate), out = std::max(1.0, fadeOut * kRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double fromEnd = n - 1 - double(i);
    s[i] = float(s[i] * ramp(double(i) / in) * ramp(fromEnd / out));
  }
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : s) v *= peak / top;
}

// Adds f(t) for t in seconds from `start` over `seconds` (clipped to the buffer).
void addAt(Samples& s, double start, double seconds, const std::function<double(double)>& f) {
  std::size_t from = samplesFor(start);
  std::size_t to = std::min(s.size(), from + samplesFor(seconds));
  for (std::size_t i = from; i < to; ++i) s[i] += float(f(double(i - from) / kRate));
}

// ---- building blocks ----

// Adds a decaying sine from second `start`: amp x attack x (a fast and a slow
// decay, `fastShare` of it fast) x sin(2 pi freq t + phase). Written out, that
// is four damped complex exponentials of one frequency (the attack subtracts
// a quicker copy of each decay), so each runs as a complex number multiplied
// by a fixed step, eight samples at a time from the powers of the step, and
// stops once it is inaudible. Cheap enough for the piano cheers' hundreds of
// partials.
void addRinging(Samples& s, double start, double freq, double amp, double attack, double fastTau,
                double fastShare, double slowTau, double phase = 0) {
  constexpr std::size_t kBlock = 8;
  constexpr double kInaudible = 1e-5;  // per term: far below what a 16-bit sample can hold
  const std::size_t from = samplesFor(start);
  if (from >= s.size()) return;
  const double w = 2 * kPi * freq / kRate;
  const double dFast = std::exp(-1 / (fastTau * kRate)), dSlow = std::exp(-1 / (slowTau * kRate));
  const double dAttack = std::exp(-1 / (attack * kRate));
  const double fast = amp * fastShare, slow = amp * (1 - fastShare);
  const struct {
    double amplitude, decay;
  } terms[] = {{fast, dFast}, {slow, dSlow}, {-fast, dFast * dAttack}, {-slow, dSlow * dAttack}};
  for (const auto& term : terms) {
    const double a = std::fabs(term.amplitude);
    if (!(a > kInaudible) || !(term.decay < 1)) continue;
    const double audible = std::ceil(std::log(kInaudible / a) / std::log(term.decay));
    const std::size_t n = std::min(s.size() - from, std::size_t(audible));
    // Powers 0..7 of the step, and the step over a whole block.
    float powRe[kBlock], powIm[kBlock];
    const double stepRe = term.decay * std::cos(w), stepIm = term.decay * std::sin(w);
    double pr = 1, pi = 0;
    for (std::size_t j = 0; j < kBlock; ++j) {
      powRe[j] = float(pr);
      powIm[j] = float(pi);
      const double nr = pr * stepRe - pi * stepIm;
      pi = pr * stepIm + pi * stepRe;
      pr = nr;
    }
    const double blockRe = pr, blockIm = pi;
    double zr = term.amplitude * std::cos(phase), zi = term.amplitude * std::sin(phase);
    float* out = s.data() + from;
    std::size_t i = 0;
    // Four lanes at a time (SSE on x86-64, NEON on ARM, plain code elsewhere).
    Lanes re0, re1, im0, im1;
    std::memcpy(&re0, powRe, sizeof re0);
    std::memcpy(&re1, powRe + 4, sizeof re1);
    std::memcpy(&im0, powIm, sizeof im0);
    std::memcpy(&im1, powIm + 4, sizeof im1);
    for (; i + kBlock <= n; i += kBlock) {
      const float fr = float(zr), fi = float(zi);
      Lanes a0, a1;
      std::memcpy(&a0, out + i, sizeof a0);
      std::memcpy(&a1, out + i + 4, sizeof a1);
      a0 += fr * im0 + fi * re0;
      a1 += fr * im1 + fi * re1;
      std::memcpy(out + i, &a0, sizeof a0);
      std::memcpy(out + i + 4, &a1, sizeof a1);
      const double nr = zr * blockRe - zi * blockIm;
      zi = zr * blockIm + zi * blockRe;
      zr = nr;
    }
    for (std::size_t j = 0; i + j < n; ++j) out[i + j] += float(zr) * powIm[j] + float(zi) * powRe[j];
  }
}

// A piano-like note: slightly stretched harmonics (stiff strings), two detuned
// strings per partial for the slow beating, a hammer position that thins some
// partials, upper partials dying faster, a two-stage decay and a felt thump.
// `brightness` in 0..1 lifts the upper partials; `partials`, if not 0, caps
// their number (a soft piano under the music needs fewer).
void pianoNote(Samples& s, double start, double freq, double velocity, double brightness, uint64_t seed,
               int partials = 0) {
  const double inharmonicity = 0.00035;
  const double strike = 1.0 / 7.3;  // hammer position along the string
  const double tau0 = 1.1 * std::sqrt(261.63 / freq);
  const int maxPartials = partials > 0 ? partials : 10 + int(8 * brightness);
  // Partials in step at the hammer's strike would stack into one sharp peak
  // (worst in a chord) and leave the cheer quiet once its peak is set; real
  // strings do not start in step.
  Noise noise(seed);
  for (int n = 1; n <= maxPartials; ++n) {
    const double fn = n * freq * std::sqrt(1 + inharmonicity * n * n);
    if (fn > 16000) break;
    const double amp = velocity * std::pow(double(n), -(1.5 - 0.8 * brightness)) *
                       (0.35 + 0.65 * std::fabs(std::sin(kPi * n * strike)));
    const double tau = tau0 / (1 + 0.45 * (n - 1));
    for (double detune : {1.0007, 0.9993})
      addRinging(s, start, fn * detune, amp / 2, 0.0012, 0.25 * tau, 0.65, tau, kPi * noise.next());
  }
  // The hammer's felt: a short band of noise around the upper partials.
  Svf felt;
  const double thump = velocity * (0.10 + 0.15 * brightness);
  addAt(s, start, 0.03, [&](double t) {
    return thump * felt.process(noise.next(), freq * 4, 0.8).band * std::exp(-t / 0.004) *
           (1 - std::exp(-t / 0.0005));
  });
}

// A metallic strike: inharmonic partials of a small disc, brightest first.
void coinHit(Samples& s, double start, double freq, double velocity, uint64_t seed) {
  static const double ratios[] = {1.0, 2.32, 4.25, 6.63};
  static const double amps[] = {1.0, 0.65, 0.4, 0.25};
  static const double taus[] = {0.28, 0.16, 0.09, 0.05};
  for (int p = 0; p < 4; ++p)
    if (freq * ratios[p] < 18000)
      addRinging(s, start, freq * ratios[p], velocity * amps[p], 0.0004, taus[p], 1, taus[p]);
  Noise noise(seed);
  Svf hp;
  addAt(s, start, 0.01, [&](double t) {
    return velocity * 0.5 * hp.process(noise.next(), 5000, 0.7).high * std::exp(-t / 0.0012);
  });
}

// Band-passed noise whose centre glides from `fromHz` to `toHz`
// exponentially, shaped by `env(p)` for p in 0..1 of the length.
Samples sweptNoise(double seconds, double fromHz, double toHz, double q, uint64_t seed,
                   const std::function<double(double)>& env) {
  Samples s(samplesFor(seconds));
  Noise noise(seed);
  Svf band, body;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double p = double(i) / double(s.size());
    const double fc = fromHz * std::pow(toHz / fromHz, p);
    const float x = noise.next();
    // A softer, lower band under the sweep gives the air its body.
    const double v = band.process(x, fc, q).band + 0.35 * body.process(x, fc * 0.5, 0.7).low;
    s[i] = float(v * env(p));
  }
  return s;
}

// ---- the eleven sounds ----

Samples click() {
  Samples s(samplesFor(0.06));
  Noise noise(11);
  Svf band;
  addAt(s, 0, 0.06, [&](double t) {
    return 0.8 * std::sin(2 * kPi * 3300 * t) * std::exp(-t / 0.0022) +
           0.5 * std::sin(2 * kPi * 1450 * t) * std::exp(-t / 0.006) +
           0.3 * std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.01) +
           0.5 * band.process(noise.next(), 4200, 1.2).band * std::exp(-t / 0.0015);
  });
  finish(s, 0.7f, 0.0003, 0.01);
  return s;
}

Samples woosh1() {
  // A swoosh upwards: the reels being wound up.
  Samples s = sweptNoise(0.5, 350, 2800, 1.3, 21, [](double p) {
    return p < 0.45 ? ramp(p / 0.45) : std::pow(1 - (p - 0.45) / 0.55, 2);
  });
  finish(s, 0.6f, 0.005, 0.03);
  return s;
}

Samples woosh2() {
  // A narrower, whistlier swoosh downwards that peaks early: the reels let go.
  Samples s = sweptNoise(0.6, 3400, 260, 2.2, 22, [](double p) {
    return p < 0.22 ? ramp(p / 0.22) : std::pow(1 - (p - 0.22) / 0.78, 1.6);
  });
  finish(s, 0.6f, 0.003, 0.04);
  return s;
}

Samples spinning() {
  // The reels' whirr: symbols ticking past a pawl, speeding up to a steady
  // rate, over a motor hum and a low rumble of noise.
  const double seconds = 1.3;
  Samples s(samplesFor(seconds));
  Noise noise(31), tickNoise(32);
  Svf rumble, tickBand;
  double tickPhase = 0, tickAge = 1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double rate = 12 + 10 * ramp(t / 0.35);  // ticks per second
    tickPhase += rate / kRate;
    if (tickPhase >= 1) {
      tickPhase -= 1;
      tickAge = 0;
    }
    const double tick =
        (0.8 * std::sin(2 * kPi * 1900 * tickAge) + 0.6 * tickBand.process(tickNoise.next(), 2600, 2).band) *
        std::exp(-tickAge / 0.0025);
    tickAge += 1 / kRate;
    const double flutter = 1 + 0.4 * std::sin(2 * kPi * tickPhase);
    const double hum = 0.18 * std::sin(2 * kPi * 110 * t) + 0.08 * std::sin(2 * kPi * 220 * t);
    const double air = 0.9 * rumble.process(noise.next(), 240, 2.5).band;
    s[i] = float(tick + flutter * (hum + air));
  }
  finish(s, 0.55f, 0.06, 0.25);
  return s;
}

Samples blob() {
  // A bubble's pop: a round tone that springs upwards in pitch and dies fast.
  Samples s(samplesFor(0.16));
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double f = 180 * (1 + 3.5 * (1 - std::exp(-t / 0.03)));
    phase += 2 * kPi * f / kRate;
    const double env = (1 - std::exp(-t / 0.003)) * std::exp(-t / 0.045);
    s[i] = float(env * (std::sin(phase) + 0.15 * std::sin(2 * phase)));
  }
  finish(s, 0.7f, 0.0005, 0.015);
  return s;
}

Samples winCoins() {
  // A little shower of coins: five strikes, each a different coin.
  Samples s(samplesFor(1.0));
  const double times[] = {0.0, 0.07, 0.15, 0.24, 0.36};
  const double freqs[] = {2100, 2480, 1950, 2750, 2320};
  const double vels[] = {1.0, 0.8, 0.9, 0.7, 0.85};
  for (int h = 0; h < 5; ++h) coinHit(s, times[h], freqs[h], vels[h], 41 + h);
  finish(s, 0.6f, 0.0005, 0.06);
  return s;
}

// A struck wooden bar (a marimba's): the fundamental with the bar's own
// overtones at four and ten times it, the upper ones dying first, and a soft
// knock of the mallet.
void malletNote(Samples& s, double start, double freq, double velocity, uint64_t seed) {
  static const double ratios[] = {1.0, 3.93, 9.54};
  static const double amps[] = {1.0, 0.32, 0.08};
  const double tau = 0.35 * std::sqrt(523.25 / freq);
  for (int p = 0; p < 3; ++p)
    if (freq * ratios[p] < 18000)
      addRinging(s, start, freq * ratios[p], velocity * amps[p], 0.0015, tau / (1 + 2.5 * p), 0.5,
                 tau / (1 + 1.5 * p), 0.3 * p);
  Noise noise(seed);
  Svf knock;
  addAt(s, start, 0.012, [&](double t) {
    return velocity * 0.12 * knock.process(noise.next(), freq * 2, 1.0).band * std::exp(-t / 0.002);
  });
}

// Equal-tempered pitch of a MIDI note number.
double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Samples barUp() {
  // The meter's step up: a quick rising C major arpeggio on the mallets,
  // ending on the octave.
  Samples s(samplesFor(0.55));
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) malletNote(s, 0.045 * i, midi(notes[i]), 0.7 + 0.1 * i, 81 + i);
  finish(s, 0.55f, 0.001, 0.08);
  return s;
}

Samples barDown() {
  // The step down: the same notes falling and softening, from G to a low C.
  Samples s(samplesFor(0.6));
  const int notes[] = {79, 76, 72, 67};
  for (int i = 0; i < 4; ++i) malletNote(s, 0.055 * i, midi(notes[i]), 0.9 - 0.12 * i, 91 + i);
  finish(s, 0.55f, 0.001, 0.08);
  return s;
}

struct PianoEvent {
  double start, freq, velocity;
};

Samples pianoCheer(double seconds, double brightness, const std::vector<PianoEvent>& notes, uint64_t seed) {
  Samples s(samplesFor(seconds));
  for (const PianoEvent& n : notes) pianoNote(s, n.start, n.freq, n.velocity, brightness, seed++);
  finish(s, 0.8f, 0.001, 0.12);
  return s;
}

Samples pianoCheer1() {
  // A plain C major arpeggio.
  return pianoCheer(
      1.3, 0.2, {{0.0, midi(60), 0.8}, {0.11, midi(64), 0.8}, {0.22, midi(67), 0.85}, {0.33, midi(72), 0.9}},
      51);
}

Samples pianoCheer2() {
  // Higher, in G, crowned with a chord.
  return pianoCheer(1.8, 0.5,
                    {{0.0, midi(67), 0.8},
                     {0.1, midi(71), 0.8},
                     {0.2, midi(74), 0.85},
                     {0.3, midi(79), 0.9},
                     {0.45, midi(74), 0.7},
                     {0.45, midi(79), 0.7},
                     {0.45, midi(83), 0.8}},
                    61);
}

Samples pianoCheer3() {
  // The top prize: a fast run over two octaves in C and a bright high chord.
  return pianoCheer(2.4, 0.85,
                    {{0.0, midi(72), 0.8},
                     {0.08, midi(76), 0.8},
                     {0.16, midi(79), 0.85},
                     {0.24, midi(84), 0.9},
                     {0.32, midi(88), 0.9},
                     {0.5, midi(72), 0.6},
                     {0.5, midi(84), 0.75},
                     {0.5, midi(88), 0.75},
                     {0.5, midi(91), 0.85}},
                    71);
}

// Each sound with its loudness in play (integrated LUFS, docs/sound.md): the
// cheers loudest, the spin's sounds under them, the reel stop, the meter's
// steps and the clicks, which come often, well under.
struct Recipe {
  const char* name;
  Samples (*make)();
  double lufs;
};

const Recipe kRecipes[] = {
    {"Click", click, -30},
    {"Woosh1", woosh1, -25},
    {"Woosh2", woosh2, -25},
    {"Spinning", spinning, -27},
    {"Blob", blob, -28},
    {"Win Coins", winCoins, -21},
    {"Bar Up", barUp, -26},
    {"Bar Down", barDown, -26},
    {"Piano Cheer 1", pianoCheer1, -18},
    {"Piano Cheer 2", pianoCheer2, -17},
    {"Piano Cheer 3", pianoCheer3, -16},
};

// Scales `s` to `lufs` integrated loudness.
void setLoudness(Samples& s, double lufs) {
  const double now = platform::integratedLoudness(s, kSynthSampleRate);
  if (now <= platform::kSilenceLufs) return;
  const float gain = float(std::pow(10.0, (lufs - now) / 20));
  for (float& v : s) v *= gain;
}

// ---- music ----
//
// Each track is a few bars in C major (the key of the cheers) written as
// notes on beats, rendered into a buffer of exactly its length: what rings
// past the end is folded onto the beginning, so the loop has no seam.

enum class Voice { Piano, Mallet, Bass, Hat };

struct Note {
  double beat;  // from the track's start
  int pitch;    // MIDI note number (unused for the hat)
  double velocity;
  Voice voice;
};

struct Track {
  int samplesPerBeat;  // a whole number, so the loop's length is exact
  int bars;            // of four beats
  std::vector<Note> notes;
  double lufs;
};

// A plucked bass: a low sine with a little second harmonic, a soft attack
// and a steady decay.
void bassNote(Samples& s, double start, double freq, double velocity) {
  addRinging(s, start, freq, velocity, 0.006, 0.12, 0.4, 0.55);
  addRinging(s, start, 2 * freq, velocity * 0.25, 0.004, 0.08, 0.6, 0.3);
}

// A shaker's tick: high-passed noise that dies within a few milliseconds.
void hatNote(Samples& s, double start, double velocity, uint64_t seed) {
  Noise noise(seed);
  Svf hp;
  addAt(s, start, 0.05, [&](double t) {
    return velocity * hp.process(noise.next(), 7000, 0.8).high * std::exp(-t / 0.012);
  });
}

Samples renderTrack(const Track& t) {
  const std::size_t length = std::size_t(t.samplesPerBeat) * 4 * std::size_t(t.bars);
  const std::size_t tail = samplesFor(2.0);  // more than a note lasts
  Samples s(length + tail);
  const double beatSeconds = double(t.samplesPerBeat) / kRate;
  uint64_t seed = 1000;
  // A note is let go (its damper falls) after kNoteSeconds: the music stays
  // clear, and each note costs a second and a half of samples, not the ten
  // its partials would ring.
  constexpr double kNoteSeconds = 1.5, kRelease = 0.25;
  Samples note(samplesFor(kNoteSeconds)), release(samplesFor(kRelease));
  for (std::size_t i = 0; i < release.size(); ++i) release[i] = float(ramp(double(i) / double(release.size())));
  for (const Note& n : t.notes) {
    std::fill(note.begin(), note.end(), 0.0f);
    switch (n.voice) {
      case Voice::Piano: pianoNote(note, 0, midi(n.pitch), n.velocity, 0.15, seed++, 6); break;
      case Voice::Mallet: malletNote(note, 0, midi(n.pitch), n.velocity, seed++); break;
      case Voice::Bass: bassNote(note, 0, midi(n.pitch), n.velocity); break;
      case Voice::Hat: hatNote(note, 0, n.velocity, seed++); break;
    }
    const std::size_t from = samplesFor(n.beat * beatSeconds);
    for (std::size_t i = 0; i < release.size(); ++i) note[note.size() - 1 - i] *= release[i];
    for (std::size_t i = 0; i < note.size() && from + i < s.size(); ++i) s[from + i] += note[i];
  }
  for (std::size_t i = 0; i < tail; ++i) s[i % length] += s[length + i];
  s.resize(length);
  // Sines carry no offset, but the fold may leave a trace of one.
  double mean = 0;
  for (float v : s) mean += v;
  mean /= double(s.size());
  for (float& v : s) v = float(v - mean);
  return s;
}

// The chords of a progression, one a bar, as roots and the notes above them.
struct Chord {
  int root;                 // the bass's note
  std::vector<int> voicing;  // the piano's notes
};

// The menu: unhurried broken chords, C - Am - F - G, twice, the melody on the
// mallets answering itself.
Track menuTrack() {
  Track t{32000, 8, {}, -24};  // 90 beats a minute
  const Chord chords[] = {{48, {60, 64, 67, 72}}, {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {43, {59, 62, 67, 71}}};
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = chords[bar % 4];
    const double b0 = bar * 4;
    t.notes.push_back({b0, c.root, 0.7, Voice::Bass});
    t.notes.push_back({b0 + 2.5, c.root + 7, 0.45, Voice::Bass});
    const int order[] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int e = 0; e < 8; ++e) t.notes.push_back({b0 + 0.5 * e, c.voicing[order[e]], e == 0 ? 0.4 : 0.28, Voice::Piano});
  }
  const std::pair<double, int> tune[] = {{0, 76},  {2, 79},  {3, 76},  {4, 72},  {6, 76},  {8, 77},  {10, 76},
                                         {11, 74}, {12, 74}, {14, 71}, {16, 76}, {18, 79}, {19, 81}, {20, 84},
                                         {22, 81}, {24, 77}, {26, 76}, {27, 74}, {28, 72}};
  for (const auto& [beat, pitch] : tune) t.notes.push_back({beat, pitch, 0.5, Voice::Mallet});
  return t;
}

// "classic": a bouncy two-step, C - F - G - C, bass on the beat, the piano's
// chords off it, a shaker on the eighths.
Track classicTrack() {
  Track t{24000, 4, {}, -24};  // 120 beats a minute
  const Chord chords[] = {{48, {64, 67, 72}}, {41, {65, 69, 72}}, {43, {62, 67, 71}}, {48, {64, 67, 72}}};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const double b0 = bar * 4;
    for (int beat = 0; beat < 4; ++beat) {
      t.notes.push_back({b0 + beat, beat % 2 ? c.root + 7 : c.root, beat == 0 ? 0.8 : 0.6, Voice::Bass});
      if (beat % 2)
        for (int p : c.voicing) t.notes.push_back({b0 + beat, p, 0.3, Voice::Piano});
    }
    for (int e = 0; e < 8; ++e) t.notes.push_back({b0 + 0.5 * e, 0, e % 2 ? 0.25 : 0.12, Voice::Hat});
  }
  const std::pair<double, int> tune[] = {{0, 72}, {1, 76},  {2, 79},  {3, 76},  {4, 77},  {5, 81},  {6, 79}, {7, 77},
                                         {8, 76}, {9, 74},  {10, 79}, {11, 77}, {12, 76}, {13, 74}, {14, 72}};
  for (const auto& [beat, pitch] : tune) t.notes.push_back({beat, pitch, 0.45, Voice::Mallet});
  return t;
}

// "miami": laid back, Fmaj7 - Em7 - Dm7 - G, the bass syncopated, the
// mallets on the off-beats.
Track miamiTrack() {
  Track t{30000, 4, {}, -24};  // 96 beats a minute
  const Chord chords[] = {{41, {57, 60, 64, 65}}, {40, {55, 59, 62, 64}}, {38, {53, 57, 60, 62}}, {43, {55, 59, 62, 65}}};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const double b0 = bar * 4;
    t.notes.push_back({b0, c.root, 0.8, Voice::Bass});
    t.notes.push_back({b0 + 1.5, c.root + 12, 0.5, Voice::Bass});
    t.notes.push_back({b0 + 3, c.root + 7, 0.6, Voice::Bass});
    for (int p : c.voicing) t.notes.push_back({b0, p, 0.25, Voice::Piano});
    for (int e = 0; e < 4; ++e) t.notes.push_back({b0 + e + 0.5, c.voicing[(bar + e) % 4] + 12, 0.35, Voice::Mallet});
    for (int e = 0; e < 8; ++e) t.notes.push_back({b0 + 0.5 * e, 0, e % 2 ? 0.2 : 0.1, Voice::Hat});
  }
  return t;
}

// "soccer": a brisk march, C - G - Am - F, the bass on every beat, a
// stadium's chant on the mallets.
Track soccerTrack() {
  Track t{22500, 4, {}, -24};  // 128 beats a minute
  const Chord chords[] = {{48, {64, 67, 72}}, {43, {62, 67, 71}}, {45, {64, 69, 72}}, {41, {65, 69, 72}}};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const double b0 = bar * 4;
    for (int beat = 0; beat < 4; ++beat) {
      t.notes.push_back({b0 + beat, c.root + (beat == 2 ? 7 : 0), 0.7, Voice::Bass});
      for (int p : c.voicing) t.notes.push_back({b0 + beat + 0.5, p, 0.22, Voice::Piano});
      t.notes.push_back({b0 + beat, 0, beat % 2 ? 0.3 : 0.18, Voice::Hat});
    }
  }
  const std::pair<double, int> tune[] = {{0, 79}, {1, 79},  {1.5, 76}, {2, 79},  {4, 79},  {5, 74},  {6, 71},
                                         {8, 76}, {9, 76},  {10, 72},  {12, 77}, {13, 76}, {14, 74}, {15, 71}};
  for (const auto& [beat, pitch] : tune) t.notes.push_back({beat, pitch, 0.5, Voice::Mallet});
  return t;
}

struct TrackRecipe {
  const char* name;
  Track (*make)();
};

const TrackRecipe kTracks[] = {
    {"Music Menu", menuTrack},
    {"Music classic", classicTrack},
    {"Music miami", miamiTrack},
    {"Music soccer", soccerTrack},
};

platform::AudioClipPtr makeClip(const std::string& name, Samples samples) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->sampleRate = kSynthSampleRate;
  clip->samples = std::move(samples);
  return clip;
}

}  // namespace

const std::vector<std::string>& gameSoundNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Recipe& r : kRecipes) v.emplace_back(r.name);
    return v;
  }();
  return names;
}

platform::AudioClipPtr synthesiseSound(const std::string& name) {
  // The synthesis is deterministic and clips are immutable, so every scene
  // of the process shares one copy of each.
  static std::map<std::string, platform::AudioClipPtr> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  for (const Recipe& r : kRecipes) {
    if (name != r.name) continue;
    Samples s = r.make();
    setLoudness(s, r.lufs);
    return made[name] = makeClip(name, std::move(s));
  }
  return nullptr;
}

const std::vector<std::string>& gameMusicNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const TrackRecipe& r : kTracks) v.emplace_back(r.name);
    return v;
  }();
  return names;
}

std::string musicFor(const std::string& screen) {
  for (const TrackRecipe& r : kTracks)
    if (screen == r.name + std::strlen("Music ")) return r.name;
  return "Music Menu";
}

platform::AudioClipPtr synthesiseMusic(const std::string& name) {
  static std::map<std::string, platform::AudioClipPtr> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  for (const TrackRecipe& r : kTracks) {
    if (name != r.name) continue;
    const Track t = r.make();
    Samples s = renderTrack(t);
    setLoudness(s, t.lufs);
    return made[name] = makeClip(name, std::move(s));
  }
  return nullptr;
}

std::vector<Sound> buildGameSounds(const std::map<std::string, float>& volumes, SoundSamples samples) {
  std::vector<Sound> sounds;
  for (const std::string& name : gameSoundNames()) {
    auto it = volumes.find(name);
    platform::AudioClipPtr clip;
    if (samples == SoundSamples::Synthesised) {
      clip = synthesiseSound(name);
    } else {
      auto named = std::make_shared<platform::AudioClip>();
      named->name = name;
      named->sampleRate = kSynthSampleRate;
      clip = std::move(named);
    }
    sounds.push_back({name, std::move(clip), nullptr, it != volumes.end() ? it->second : 1.0f});
  }
  return sounds;
}
