// Makes the game's sounds: synthesised tones, noise and envelopes written as 16-bit mono WAV files
// into the folder given (the same relative paths as under data/Audio/). Every run writes the same
// bytes: the noise is our own generator, seeded per sound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
  // White noise in [-1, 1).
  double Next() {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return double(state) / 2147483648.0 - 1.0;
  }
};

// A one-pole low-pass whose cut-off may move from sample to sample.
struct LowPass {
  double y = 0;
  double Step(double x, double cutoffHz) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
    y += a * (x - y);
    return y;
  }
};

// Attack then exponential decay, t in seconds.
double Envelope(double t, double attack, double decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}
// Fades the first and last `edge` seconds of a sound of `length`: a loop then joins without a click.
double Edges(double t, double length, double edge) { return std::min(1.0, std::min(t / edge, (length - t) / edge)); }

using Synth = std::function<double(double t, Noise& noise)>;

struct SoundDef {
  const char* file;
  double seconds;
  uint32_t seed;
  Synth synth;
};

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    out.put(char(v & 0xff));
    out.put(char(v >> 8));
  };
  const uint32_t bytes = uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int16_t s : samples) u16(uint16_t(s));
  return bool(out);
}

double Tone(double t, double hz) { return std::sin(2 * kPi * hz * t); }

std::vector<SoundDef> Sounds() {
  // Filters keep state between samples, so each sound owns its own.
  auto rustle = std::make_shared<LowPass>();
  auto place = std::make_shared<LowPass>();
  auto woosh1 = std::make_shared<LowPass>();
  auto woosh2 = std::make_shared<LowPass>();
  auto roll = std::make_shared<LowPass>();
  auto whooshIn = std::make_shared<LowPass>();
  auto whooshOut = std::make_shared<LowPass>();
  auto water = std::make_shared<LowPass>();
  auto land = std::make_shared<LowPass>();
  auto step1 = std::make_shared<LowPass>();
  auto step2 = std::make_shared<LowPass>();
  auto wind = std::make_shared<LowPass>();
  return {
      // A dragged sheet: crackling paper, a loop.
      {"Paper/Fold.wav", 0.8, 1,
       [=](double t, Noise& n) {
         const double crackle = n.Next() > 0.97 ? n.Next() : 0;
         return (0.35 * rustle->Step(n.Next(), 2500 + 1500 * Tone(t, 3.75)) + 0.5 * crackle) * Edges(t, 0.8, 0.02);
       }},
      // The sheet laid down: a soft slap.
      {"Paper/PlacePaper.wav", 0.3, 2,
       [=](double t, Noise& n) { return 0.9 * place->Step(n.Next(), 1800) * Envelope(t, 0.004, 0.05); }},
      {"UI/Tap.wav", 0.08, 3, [](double t, Noise&) { return 0.5 * Tone(t, 1320) * Envelope(t, 0.002, 0.02); }},
      // The screen transitions: noise swept up, then down.
      {"UI/Woosh1.wav", 0.5, 4,
       [=](double t, Noise& n) {
         return 0.8 * woosh1->Step(n.Next(), 300 + 4000 * t / 0.5) * std::sin(kPi * t / 0.5);
       }},
      {"UI/Woosh2.wav", 0.5, 5,
       [=](double t, Noise& n) {
         return 0.8 * woosh2->Step(n.Next(), 4300 - 4000 * t / 0.5) * std::sin(kPi * t / 0.5);
       }},
      // The boulder: a low rumble that loops, and air as it starts and stops.
      {"Gameplay/Boulder/RollLoop.wav", 1.0, 6,
       [=](double t, Noise& n) {
         return (1.6 * roll->Step(n.Next(), 180) + 0.15 * Tone(t, 55)) * (0.8 + 0.2 * Tone(t, 4)) * Edges(t, 1.0, 0.02);
       }},
      {"Gameplay/Boulder/WhooshIn.wav", 0.35, 7,
       [=](double t, Noise& n) { return 0.7 * whooshIn->Step(n.Next(), 600 + 2500 * t / 0.35) * (t / 0.35); }},
      {"Gameplay/Boulder/WhooshOut.wav", 0.35, 8,
       [=](double t, Noise& n) { return 0.7 * whooshOut->Step(n.Next(), 3100 - 2500 * t / 0.35) * (1 - t / 0.35); }},
      // A crate pushed through water: bubbling, a loop.
      {"Gameplay/Draggable/WaterDrag.wav", 1.0, 9,
       [=](double t, Noise& n) {
         const double bubble = Tone(t, 340 + 120 * Tone(t, 7)) * (0.5 + 0.5 * Tone(t, 11));
         return (0.5 * water->Step(n.Next(), 900) + 0.2 * bubble) * Edges(t, 1.0, 0.02);
       }},
      // The character lands, and steps on paper (two, picked at random).
      {"Gameplay/Land.wav", 0.2, 10,
       [=](double t, Noise& n) {
         return (0.8 * land->Step(n.Next(), 400) + 0.4 * Tone(t, 90)) * Envelope(t, 0.003, 0.04);
       }},
      {"Gameplay/Footsteps/Paper1.wav", 0.12, 11,
       [=](double t, Noise& n) { return 0.6 * step1->Step(n.Next(), 2200) * Envelope(t, 0.002, 0.025); }},
      {"Gameplay/Footsteps/Paper2.wav", 0.12, 12,
       [=](double t, Noise& n) { return 0.6 * step2->Step(n.Next(), 2800) * Envelope(t, 0.002, 0.02); }},
      // The demo's music: a slow arpeggio of soft plucks, a loop of 4 s.
      {"Music/Demo.wav", 4.0, 13,
       [](double t, Noise&) {
         static const double kNotes[] = {261.63, 329.63, 392.0, 493.88, 440.0, 392.0, 329.63, 293.66};
         const int i = int(t / 0.5) % 8;
         const double local = t - 0.5 * int(t / 0.5);
         const double f = kNotes[i];
         return 0.25 * (Tone(t, f) + 0.3 * Tone(t, 2 * f)) * Envelope(local, 0.01, 0.25) * Edges(t, 4.0, 0.01);
       }},
      // The demo's ambience: wind, a loop.
      {"Ambience/Demo.wav", 3.0, 14,
       [=](double t, Noise& n) {
         return 0.5 * wind->Step(n.Next(), 350 + 250 * Tone(t, 1.0 / 3.0)) * Edges(t, 3.0, 0.05);
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sounds OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const SoundDef& d : Sounds()) {
    Noise noise(d.seed);
    const size_t n = size_t(d.seconds * kRate);
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i) {
      const double v = std::max(-1.0, std::min(1.0, d.synth(double(i) / kRate, noise)));
      samples[i] = int16_t(std::lround(v * 32767));
    }
    if (!WriteWav(out / d.file, samples)) {
      std::fprintf(stderr, "%s can't be written\n", (out / d.file).string().c_str());
      return 1;
    }
  }
  return 0;
}
