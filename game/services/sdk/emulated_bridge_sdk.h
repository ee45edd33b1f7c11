#pragma once
// EmulatedBridgeSdk: the service's Android SDK (OtBridgeSdk and the player activity) defined in an
// EmulatedJavaRuntime, so the Android bridge runs whole on a machine without Android. It signs in
// the local profile when the game registers its event callback, keeps cloud slots in the
// LocalCloudStore, records unlocked achievements and submitted stats (a leaderboard of a stat's
// name ranks the local player by it), and answers every callback on a thread of its own, as the
// real one does. Tests read what it was asked and can make it stop answering.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "game/services/sdk/emulated_java_runtime.h"

class EmulatedBridgeSdk {
 public:
  // Defines the SDK's class and the engine's activity in `runtime`.
  static void Install(EmulatedJavaRuntime& runtime);

  struct Record {
    std::vector<std::string> calls;  // method names in call order, "init" first
    std::map<std::string, bool> unlocked;  // achievement name -> unlocked
    std::map<std::string, int64_t> stats;  // stat name -> aggregate
    std::vector<std::pair<std::string, std::string>> inGameEvents;
    bool accessButtonShown = false;
    std::string locale;  // the last one set: language, country and variant joined by '-'
  };
  static Record record();
  // While false the SDK takes calls but never calls a callback back.
  static void SetAnswering(bool answering);
  static void Reset();
};
