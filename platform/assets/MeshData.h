#pragma once
// Triangle meshes as the renderer takes them, and their files: glTF 2.0 binary (.glb) under
// content/Meshes/, one mesh per file, named by the file name ("toy_head" is Meshes/toy_head.glb).
// Files are in glTF's own frame (right-handed, +Y up, the model's front towards +Z); loading turns
// them into the engine's frame (left-handed, front towards -Z) by mirroring Z, so a model exported
// from any modelling tool stands the right way round. Every primitive of every node of the default
// scene is merged into one mesh with its node's transform; COLOR_0 (when present) tints the
// material colour per vertex.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"

namespace tb {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      // unit length, one per position
    std::vector<Vec4> colors;       // one per position; white when the file has none
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from the front (engine frame)
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};

    // A number that no other mesh had: drawn anew whenever a mesh is made, copied or assigned, so
    // that what keeps a mesh by its address (the renderer's buffers) can tell when a freed mesh's
    // address was taken by another one.
    struct Serial {
        uint64_t value = Next();
        Serial() = default;
        Serial(const Serial&) : value(Next()) {}
        Serial& operator=(const Serial&) {
            value = Next();
            return *this;
        }
        static uint64_t Next();
    };
    Serial serial;

    void ComputeBounds();
};

// Reads a .glb (or .gltf) file into `mesh`. False with `error` set (what is wrong, without the
// file name) when the file is missing, unreadable or holds no triangles.
bool LoadMeshFile(const std::filesystem::path& file, MeshData& mesh, std::string& error);
// Writes `mesh` (engine frame) as a .glb file; used by the mesh generator.
bool SaveMeshFile(const std::filesystem::path& file, const MeshData& mesh, std::string& error);

// Meshes by name from the content folder (Resources::Root()/Meshes/<name>.glb), loaded on first
// use and kept. A mesh that is missing or does not load gives one warning naming the file and the
// object that asked for it; Find then returns nullptr for it (the renderer draws a placeholder).
class MeshLibrary {
public:
    static const MeshData* Find(std::string_view name, std::string_view user);
    static std::filesystem::path FileOf(std::string_view name);
    // Forgets every loaded mesh (and the warnings given), e.g. when the content folder changes.
    static void Clear();
};

}  // namespace tb
