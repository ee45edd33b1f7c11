#pragma once
// TypewriterDatabase: the global database of the typewriter text animation, set up once when play
// begins. The typewriter (typewriter.h) has no effects or actions to register yet, so the database
// only records that it was set up.

namespace engine {

class TypewriterDatabase {
 public:
  static void Initialize() { ++s_InitializeCount; }
  static bool isInitialized() { return s_InitializeCount > 0; }
  static int initializeCount() { return s_InitializeCount; }
  static void Reset() { s_InitializeCount = 0; }

 private:
  static inline int s_InitializeCount = 0;
};

}  // namespace engine
