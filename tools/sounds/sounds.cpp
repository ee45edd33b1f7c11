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
  auto debris = std::make_shared<LowPass>();
  auto stone = std::make_shared<LowPass>();
  auto padOn = std::make_shared<LowPass>();
  auto padOff = std::make_shared<LowPass>();
  auto nodeOn = std::make_shared<LowPass>();
  auto domino1 = std::make_shared<LowPass>();
  auto domino2 = std::make_shared<LowPass>();
  // A tone gliding from one pitch to another over `length`, its phase carried from sample to sample.
  auto glide = [](double from, double to, double length) {
    auto phase = std::make_shared<double>(0);
    return [=](double t) {
      const double hz = from + (to - from) * std::min(1.0, t / length);
      *phase += 2 * kPi * hz / kRate;
      return std::sin(*phase);
    };
  };
  auto squeakOpen = glide(700, 1300, 0.45);
  auto squeakClose = glide(1250, 650, 0.4);
  auto bubbleOpen = glide(420, 980, 0.12);
  auto bubbleClose = glide(900, 380, 0.12);
  auto padUp = glide(300, 600, 0.08);
  auto padDown = glide(600, 260, 0.08);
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
      // Stones falling from above: a few low knocks in a rattle of grit.
      {"Gameplay/Environment/Debris.wav", 0.9, 15,
       [=](double t, Noise& n) {
         static const double kKnocks[] = {0.0, 0.12, 0.31, 0.47, 0.66};
         double knock = 0;
         for (double at : kKnocks)
           if (t >= at) knock += Tone(t - at, 110 + 60 * at) * Envelope(t - at, 0.002, 0.03);
         return 0.6 * debris->Step(n.Next(), 900) * Envelope(t, 0.01, 0.3) + 0.5 * knock;
       }},
      // A heavy stone door sliding: a grinding rumble that swells and settles.
      {"Gameplay/Doors/LargeStoneDoor.wav", 1.2, 16,
       [=](double t, Noise& n) {
         const double grind = stone->Step(n.Next(), 260 + 80 * Tone(t, 9));
         return (1.8 * grind + 0.2 * Tone(t, 48)) * std::sin(kPi * t / 1.2) * (0.8 + 0.2 * Tone(t, 13));
       }},
      // A pressure pad pressed (a thud and a rising blip) and let go (a falling one).
      {"Gameplay/PressurePad/On.wav", 0.25, 17,
       [=](double t, Noise& n) {
         return 0.7 * padOn->Step(n.Next(), 500) * Envelope(t, 0.002, 0.03) +
                0.3 * Tone(t, 520 + 300 * t) * Envelope(t, 0.01, 0.06);
       }},
      {"Gameplay/PressurePad/Off.wav", 0.25, 18,
       [=](double t, Noise& n) {
         return 0.5 * padOff->Step(n.Next(), 700) * Envelope(t, 0.002, 0.02) +
                0.3 * Tone(t, 600 - 300 * t) * Envelope(t, 0.01, 0.06);
       }},
      // A wooden door on old hinges: a squeak up as it opens, down as it closes.
      {"Gameplay/SqueakyDoor/Open.wav", 0.5, 19,
       [=](double t, Noise& n) {
         return (0.3 * squeakOpen(t) * (0.7 + 0.3 * Tone(t, 31)) + 0.05 * n.Next()) * std::sin(kPi * t / 0.5);
       }},
      {"Gameplay/SqueakyDoor/Close.wav", 0.45, 20,
       [=](double t, Noise& n) {
         const double shut = t > 0.38 ? Tone(t, 90) * Envelope(t - 0.38, 0.002, 0.02) : 0;
         return (0.3 * squeakClose(t) * (0.7 + 0.3 * Tone(t, 27)) + 0.04 * n.Next()) *
                    std::sin(kPi * std::min(t, 0.38) / 0.38 * 0.5) * 0.9 +
                0.6 * shut;
       }},
      // The cathedral's power: a node humming awake, and a pad going down, up, on and off.
      {"Cathedral/PowerNode/On.wav", 0.8, 21,
       [=](double t, Noise& n) {
         const double hum = Tone(t, 110) + 0.5 * Tone(t, 220) + 0.25 * Tone(t, 330 + 20 * t);
         return (0.25 * hum + 0.1 * nodeOn->Step(n.Next(), 3000)) * Envelope(t, 0.25, 0.35);
       }},
      {"Cathedral/PowerPadDown.wav", 0.15, 22,
       [=](double t, Noise&) { return 0.4 * padDown(t) * Envelope(t, 0.003, 0.04); }},
      {"Cathedral/PowerPadUp.wav", 0.15, 23,
       [=](double t, Noise&) { return 0.4 * padUp(t) * Envelope(t, 0.003, 0.04); }},
      {"Cathedral/PowerPadOn.wav", 0.4, 24,
       [](double t, Noise&) {
         return 0.25 * (Tone(t, 660) + Tone(t, 990)) * (0.6 + 0.4 * Tone(t, 40)) * Envelope(t, 0.01, 0.12);
       }},
      {"Cathedral/PowerPadOff.wav", 0.4, 25,
       [](double t, Noise&) {
         return 0.3 * Tone(t, 440 - 200 * t) * (0.6 + 0.4 * Tone(t, 30)) * Envelope(t, 0.01, 0.1);
       }},
      // A domino tile linked (a bright clack) and unlinked (a duller one).
      {"Gameplay/Domino/On.wav", 0.15, 26,
       [=](double t, Noise& n) {
         return (0.5 * domino1->Step(n.Next(), 3500) + 0.4 * Tone(t, 1800)) * Envelope(t, 0.001, 0.018);
       }},
      {"Gameplay/Domino/Off.wav", 0.15, 27,
       [=](double t, Noise& n) {
         return (0.5 * domino2->Step(n.Next(), 1500) + 0.4 * Tone(t, 900)) * Envelope(t, 0.001, 0.022);
       }},
      // A fold that did what was asked: two bell notes, a fifth apart.
      {"UI/FoldSuccess.wav", 0.9, 28,
       [](double t, Noise&) {
         const double first = (Tone(t, 784) + 0.4 * Tone(t, 1568)) * Envelope(t, 0.005, 0.25);
         const double second = t < 0.15 ? 0 : (Tone(t, 1175) + 0.4 * Tone(t, 2350)) * Envelope(t - 0.15, 0.005, 0.3);
         return 0.25 * (first + second);
       }},
      // A speech bubble popping open and shut.
      {"UI/SpeechBubbleOpen.wav", 0.14, 29,
       [=](double t, Noise&) { return 0.4 * bubbleOpen(t) * Envelope(t, 0.004, 0.04); }},
      {"UI/SpeechBubbleClose.wav", 0.14, 30,
       [=](double t, Noise&) { return 0.4 * bubbleClose(t) * Envelope(t, 0.004, 0.04); }},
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
