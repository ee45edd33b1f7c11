#pragma once
// What every fuzz target shares: a private copy of the shipped data folder (so a fuzzed file can
// name real assets and scenes), a quiet log, and a headless frame driver that is built once.
// Each input goes through FuzzRun: its file is written into the copy, the target reads it, and
// everything it made is destroyed before the next input.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/frame_driver.h"

namespace fuzz {

// The data folder's copy, made on first use.
const std::string& DataRoot();
// Writes the input as `relativePath` under the copy.
void WriteDataFile(const std::string& relativePath, const uint8_t* data, size_t size);
// The frame driver of the headless platform; the asset database is indexed on the copy.
engine::FrameDriver& Driver();
// Destroys every object and asset made by the input.
void Reset();

}  // namespace fuzz

// The entry point libFuzzer calls, and the replay program too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
