// The code of the header-only libraries where no shared library provides it (the browser build).
// Debian ships stb and tinygltf compiled (libstb, libtinygltf), so native builds link those.
#ifdef __EMSCRIPTEN__
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE  // included above, with its code
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
#include <tiny_gltf.h>
#endif
