/*
 * Decodes picture files into RGBA bytes with stb_image and encodes such bytes as PNG. Loading
 * fills the caller's picture only after a successful decode; saving checks the size, opens the
 * output, encodes into it and commits last.
 */
#include "platform/assets/ImageData.h"
#include "platform/core/OutputFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/assets/Resources.h"

namespace tb {

bool LoadImageFile(const std::filesystem::path& file, ImageData& image, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds; `channels` reports the file's own count and
    // must not be used to size the copy.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels || w <= 0 || h <= 0) {
        const char* reason = stbi_failure_reason();
        error = std::string("not a picture") + (reason ? std::string(" (") + reason + ")" : "");
        if (pixels) stbi_image_free(pixels);
        return false;
    }
    image.width = w;
    image.height = h;
    // Widened before multiplying, so a large picture does not overflow int. The copy must come
    // before stb's buffer is freed.
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool SavePng(const std::filesystem::path& file, const ImageData& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "empty picture";
        return false;
    }
    // Encoded into the output's stream, so that a failed write (a full disk) is seen and leaves no
    // cut picture under the name.
    OutputFile out;
    if (!out.Open(file, error)) return false;
    // A lambda without captures converts to the C callback stb takes, so the output travels
    // through `context`.
    auto sink = [](void* context, void* data, int size) {
        static_cast<OutputFile*>(context)->Stream().write(static_cast<const char*>(data), size);
    };
    if (!stbi_write_png_to_func(sink, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        error = "cannot encode the picture";
        return false;
    }
    return out.Commit(error);
}

std::filesystem::path SpriteFile(std::string_view name) {
    return Resources::Root() / "Sprites" / (std::string(name) + ".png");
}

}  // namespace tb
