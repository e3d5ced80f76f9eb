#pragma once
// Pictures from files (PNG and the other formats stb_image reads), as 8-bit RGBA rows from the top.
// Sprites are content/Sprites/<name>.png.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct ImageData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// False with `error` set when the file is missing or not a picture.
bool LoadImageFile(const std::filesystem::path& file, ImageData& image, std::string& error);
// Writes a PNG; rows from the top.
bool SavePng(const std::filesystem::path& file, const ImageData& image, std::string& error);
// Resources::Root()/Sprites/<name>.png
std::filesystem::path SpriteFile(std::string_view name);

}  // namespace tb
