/*
 * Resolves addresses to template names and loads the templates in batches, one batch per Update.
 * LoadTemplateAsync only queues a handle; Update does the actual load, in one go, through the
 * asset database and then raises the handle's event. Handles are counted per template rather than
 * per address, so two addresses of one template share a count, and Release unloads when that count
 * reaches zero.
 */
#include "engine/assets/asset_catalogue.h"
#include "engine/base/error_text.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"

namespace engine {

std::string AssetCatalogue::CatalogueFile() {
  return (std::filesystem::path(AssetDatabase::Get().root()) / "catalogue.yaml").string();
}

AssetCatalogue& AssetCatalogue::Get() {
  static AssetCatalogue s_Catalogue;
  return s_Catalogue;
}

bool AssetCatalogue::Init(std::string& error) {
  // Clear leaves the address table alone, so it is emptied separately.
  Clear();
  m_Addresses.clear();
  const std::string file = CatalogueFile();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  YAML::Node root;
  if (!ParseYamlFile(file, root, error)) return false;
  // Indexing a scalar throws: the root must be a map before it is asked for a key.
  const YAML::Node addresses = root.IsMap() ? root["addresses"] : YAML::Node();
  if (!root.IsMap() || !addresses || !addresses.IsMap()) {
    error = Format("{0}: expected a map 'addresses' of address: template name", file);
    return false;
  }
  for (auto it = addresses.begin(); it != addresses.end(); ++it) {
    std::string name;
    if (!ReadScalar(it->second, name) || name.empty()) {
      error = Format("{0}: address '{1}' names no template", file, it->first.Scalar());
      return false;
    }
    m_Addresses[it->first.Scalar()] = name;
  }
  return true;
}

std::vector<std::string> AssetCatalogue::Addresses() const {
  std::vector<std::string> out;
  for (const auto& [address, name] : m_Addresses) out.push_back(address);
  std::sort(out.begin(), out.end());
  return out;
}

void AssetCatalogue::SetAddress(const std::string& address, const std::string& templateName) {
  // Queued loads look their address up in Update, so a change made before then applies to them
  // too.
  m_Addresses[address] = templateName;
}

// Nothing is checked here: an unknown address also gets a handle, which fails in Update. The delay
// gives the caller time to subscribe to completed.
std::shared_ptr<AssetLoadHandle> AssetCatalogue::LoadTemplateAsync(const std::string& address) {
  auto handle = std::make_shared<AssetLoadHandle>();
  handle->m_Address = address;
  m_Pending.push_back(handle);
  return handle;
}

void AssetCatalogue::Update() {
  if (m_Pending.empty()) return;
  std::vector<std::shared_ptr<AssetLoadHandle>> work;
  // Taking the list out first lets a callback request further loads: they go into the emptied list
  // and wait for the next Update.
  work.swap(m_Pending);
  for (auto& h : work) {
    // Released while still waiting: the handle never becomes done and its event is not raised.
    if (h->m_Released) continue;
    auto it = m_Addresses.find(h->m_Address);
    ObjectTemplate* t = nullptr;
    // Compared after the lookup to tell a fresh load from a template already in memory: 7 before
    // and 8 after means it was loaded here. Only the first handle on a template decides this.
    size_t loadedBefore = AssetDatabase::Get().loadedCount();
    if (it == m_Addresses.end()) {
      h->m_Error = Format("No template at address '{0}' in {1}", h->m_Address, CatalogueFile());
    } else if (!(t = AssetDatabase::Get().Find<ObjectTemplate>(it->second))) {
      h->m_Error = Format("Template '{0}' of address '{1}' couldn't be loaded; {2} names it", it->second, h->m_Address,
                          CatalogueFile());
    }
    if (t) {
      h->m_Result = t;
      Holding& holding = m_Holders[t];
      // A template that was already loaded (a scene or asset refers to it) stays when released.
      if (holding.handles++ == 0) holding.loadedHere = AssetDatabase::Get().loadedCount() > loadedBefore;
    } else {
      h->m_Failed = true;
      Log::Error("{0}", h->m_Error);
    }
    // Set for failures as well, and before the event, so a handler sees the finished handle.
    h->m_IsDone = true;
    GuardedCall("asset load callback", [&] { h->completed.Raise(*h); });
  }
}

void AssetCatalogue::Release(const std::shared_ptr<AssetLoadHandle>& handle) {
  if (!handle || handle->m_Released) return;
  handle->m_Released = true;
  ObjectTemplate* t = handle->m_Result.Get();
  handle->m_Result = nullptr;
  // A failed or still waiting handle holds no template and was never counted.
  if (!t) return;
  auto it = m_Holders.find(t);
  // The count drops inside the condition: of two handles, the first release goes from 2 to 1 and
  // stops, the second reaches 0 and goes on.
  if (it == m_Holders.end() || --it->second.handles > 0) return;
  // Copied because erasing the entry destroys it. The entry goes before the unload, so no key is
  // left pointing at a destroyed template.
  bool loadedHere = it->second.loadedHere;
  m_Holders.erase(it);
  if (loadedHere) AssetDatabase::Get().Unload(t);
}

// Waiting handles are dropped without completing, and no template is unloaded. A handle released
// afterwards finds no count and unloads nothing either.
void AssetCatalogue::Clear() {
  m_Pending.clear();
  m_Holders.clear();
}

}  // namespace engine
