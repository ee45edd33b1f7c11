/*
 * Keeps the list of interface slots, which register themselves on construction and are never
 * removed.
 */
#include "game/core/bound_interface.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace {

std::vector<BoundInterfaces::Slot*>& Slots() {
  // Created on first use, because slots are static objects that may be constructed before this
  // file's own statics.
  static std::vector<BoundInterfaces::Slot*> s_Slots;
  return s_Slots;
}

}  // namespace

BoundInterfaces::Slot::Slot(const char* mangledName) : m_MangledName(mangledName) { Slots().push_back(this); }

std::string BoundInterfaces::Slot::name() const {
  int status = 0;
  // The demangler allocates with malloc, hence std::free; on failure the mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(m_MangledName, nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(m_MangledName);
}

const std::vector<BoundInterfaces::Slot*>& BoundInterfaces::All() { return Slots(); }

std::vector<std::string> BoundInterfaces::Unbound() {
  std::vector<std::string> names;
  for (const Slot* slot : Slots())
    if (!slot->impl) names.push_back(slot->name());
  return names;
}

void BoundInterfaces::UnbindAll() {
  for (Slot* slot : Slots()) slot->impl = nullptr;
}
