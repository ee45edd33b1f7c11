/*
 * Builds the process-wide state on the first call that needs it and keeps it until exit: a
 * per-process copy of the data folder, an open platform, an asset database indexed on that copy,
 * and the frame driver. Reset empties the world and the asset stores but leaves the copy, the
 * platform and the driver standing, so later inputs pay no set-up.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/world.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

struct Setup {
  std::string root;
  std::unique_ptr<engine::HeadlessPlatform> platform;
  // Declared after platform, so it is destroyed before the platform it was built on.
  std::unique_ptr<engine::FrameDriver> driver;

  Setup() {
    // The singletons the driver's shutdown uses are made first, so they are destroyed after it.
    engine::World::Get();
    engine::AssetDatabase::Get();
    engine::AssetCatalogue::Get();
    // Messages are what bad input is meant to produce: printing each would slow the run for nothing.
    engine::Log::SetConsoleEnabled(std::getenv("PF_FUZZ_LOG") != nullptr);
    root = (fs::temp_directory_path() / ("pf_fuzz_" + std::to_string(::getpid()))).string();
    // A folder left by an earlier process with the same id would make the copy throw on files that
    // already exist.
    fs::remove_all(root);
    fs::copy(PF_FUZZ_DATA_DIR, root, fs::copy_options::recursive);
    std::string error;
    platform = engine::CreateHeadlessPlatform();
    if (!platform->Open(engine::WindowSettings{}, error) || !engine::AssetDatabase::Get().Init(root, error)) {
      std::fprintf(stderr, "fuzz set-up failed: %s\n", error.c_str());
      std::abort();
    }
    engine::Application::SetDataPath(root);
    driver = std::make_unique<engine::FrameDriver>(*platform);
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static Setup& Get() {
    static Setup s_Setup;
    return s_Setup;
  }
};

}  // namespace

const std::string& DataRoot() { return Setup::Get().root; }

void WriteDataFile(const std::string& relativePath, const uint8_t* data, size_t size) {
  // Truncating drops the tail of a longer earlier input. The parent folder must already exist, as
  // the stream creates none.
  std::ofstream out(fs::path(DataRoot()) / relativePath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

engine::FrameDriver& Driver() { return *Setup::Get().driver; }

void Reset() {
  engine::World::Get().Shutdown();
  engine::AssetCatalogue::Get().Clear();
  engine::AssetDatabase::Get().Clear();
}

}  // namespace fuzz
