#pragma once
// ControllerIconMap: the game's icon map for one platform: for each kind of controller the icon
// set that shows its elements, and a fallback map consulted when a set has no entries. Lookups by
// element name forgive: an exact name wins, else the entry whose name is nearest by edit distance
// (after dropping the lower-case word "button"), so any non-empty set answers.
//
//   fallback: Input/ControllerIconMap_Generic.yaml     # optional
//   controllerMaps:                                    # rows of device and the library's set
//     - {Key: XboxOneController, Value: Xbox}

#include <memory>
#include <string>
#include <string_view>

#include "engine/input/controller_icons.h"
#include "game/core/generic_dictionary.h"
#include "game/input/input_manager.h"

namespace engine {
struct Sprite;
}

// The enumerator's name ("XboxOneController"); "Unknown" for values without one.
std::string_view ControllerDeviceName(ControllerDevice device);
bool ParseControllerDevice(std::string_view name, ControllerDevice& out);

using ControllerMaps = GenericDictionary<ControllerDevice, engine::ControllerIconSet>;

class ControllerIconMap {
 public:
  // How many fallbacks a chain may hold; a longer one (or a loop) is cut there with an error.
  static constexpr int kMaxFallbackDepth = 8;

  ControllerMaps& controllerMaps() { return m_ControllerMaps; }
  const ControllerMaps& controllerMaps() const { return m_ControllerMaps; }
  const ControllerIconMap* fallback() const { return m_Fallback.get(); }
  void SetFallback(std::unique_ptr<ControllerIconMap> fallback) { m_Fallback = std::move(fallback); }

  // The set for the device, null when the map has none.
  const engine::ControllerIconSet* GetSet(ControllerDevice device) const;
  int GetInputMapIndex(std::string_view name, ControllerDevice device) const;
  int GetTextSpriteIndex(std::string_view name, ControllerDevice device) const;
  const engine::Sprite* GetSprite(std::string_view name, ControllerDevice device) const;
  // The entry the two lookups above read, from this map or the first fallback with entries.
  const engine::ControllerIconEntry* GetEntry(std::string_view name, ControllerDevice device) const;

  // Levenshtein distance over UTF-16 code units (the UTF-8 texts decoded first), one per
  // insertion, deletion or substitution.
  static int ComputeDistance(std::string_view s, std::string_view t);

  // Reads a map file (paths under `dataRoot`), its sets taken from the library by name; null with
  // the reason on failure. A fallback that can't be read is left out and named in `error`.
  static std::unique_ptr<ControllerIconMap> Load(const std::string& dataRoot, const std::string& path,
                                                 const engine::ControllerIconLibrary& library, std::string& error,
                                                 int depth = 0);

 private:
  ControllerMaps m_ControllerMaps;
  std::unique_ptr<ControllerIconMap> m_Fallback;
};
