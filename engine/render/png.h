#pragma once
// PNG files: screenshots out, sprites and test pictures in. Pixels are RGBA, 8 bits a channel,
// the top row first.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

bool SavePng(const std::string& path, std::span<const uint8_t> rgba, int width, int height, std::string& error);
// Any PNG (grey, palette, with or without alpha) comes out as RGBA.
bool LoadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);

}  // namespace engine
