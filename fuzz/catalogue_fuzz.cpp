// "catalogue.yaml": read, then every address it gives loaded and released.
#include <memory>
#include <vector>

#include "engine/assets/asset_catalogue.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  fuzz::WriteDataFile("catalogue.yaml", data, size);
  engine::AssetCatalogue& catalogue = engine::AssetCatalogue::Get();
  std::string error;
  if (catalogue.Init(error)) {
    // Holds every handle until after Update, so all addresses are requested before the first is
    // released.
    std::vector<std::shared_ptr<engine::AssetLoadHandle>> handles;
    for (const std::string& address : catalogue.Addresses()) handles.push_back(catalogue.LoadTemplateAsync(address));
    catalogue.Update();
    for (auto& h : handles) catalogue.Release(h);
  }
  // Runs whether or not Init succeeded, because the fuzzer calls this function repeatedly in one
  // process.
  fuzz::Reset();
  return 0;
}
