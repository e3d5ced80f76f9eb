/*
 * Turns glTF files into one flat triangle list in the engine's left-handed frame, writes such
 * lists back as glTF, and caches loaded meshes by name. Loading walks the scene's nodes,
 * multiplies their matrices on the way down and bakes them into the vertices, so no hierarchy
 * remains. Both directions negate Z and swap the winding, so a change to one needs the same change
 * in the other. MeshLibrary::Find loads on first request into one cache shared behind a mutex,
 * which is emptied by Clear or a new content root.
 */
#include "platform/assets/MeshData.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace tb {

// Starts from the first position and not from zero, so a mesh away from the origin does not get a
// box stretched to it. Run it again after changing positions.
void MeshData::ComputeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

namespace {

// Reads element `i` of an accessor as up to four floats (normalized integers scaled to 0..1).
class AccessorReader {
public:
    // Every early return leaves _ok false, so a bad index, including the -1 of an absent
    // attribute, gives a reader that is not Ok. Get and GetIndex check nothing: call them only
    // when Ok() holds and i < Count().
    AccessorReader(const tinygltf::Model& model, int index) {
        if (index < 0 || index >= static_cast<int>(model.accessors.size())) return;
        _accessor = &model.accessors[static_cast<size_t>(index)];
        if (_accessor->bufferView < 0 || _accessor->bufferView >= static_cast<int>(model.bufferViews.size()))
            return;
        const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(_accessor->bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return;
        const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
        _components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(_accessor->type));
        _componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(_accessor->componentType));
        if (_components <= 0 || _componentSize <= 0) return;
        const int stride = _accessor->ByteStride(view);
        // Without a usable stride the elements are taken as tightly packed: three floats give 12
        // bytes.
        _stride =
            stride > 0 ? static_cast<size_t>(stride) : static_cast<size_t>(_components * _componentSize);
        const size_t start = view.byteOffset + _accessor->byteOffset;
        // The last element needs only its own size, not a whole stride: 10 elements of 12 bytes at
        // stride 24 need 24 * 9 + 12 = 228 bytes from the start.
        const size_t need = _accessor->count == 0 ? 0
                                                  : start + _stride * (_accessor->count - 1) +
                                                        static_cast<size_t>(_components * _componentSize);
        if (need > buffer.data.size() || view.byteOffset + view.byteLength > buffer.data.size()) return;
        _data = buffer.data.data() + start;
        _ok = true;
    }
    bool Ok() const { return _ok; }
    size_t Count() const { return _ok ? _accessor->count : 0; }
    int Components() const { return _components; }
    Vec4 Get(size_t i) const {
        // Components the accessor lacks keep these values, so a colour with three components gets
        // alpha 1.
        Vec4 v(0, 0, 0, 1);
        const unsigned char* p = _data + i * _stride;
        for (int c = 0; c < std::min(_components, 4); ++c)
            v[c] = Component(p + static_cast<ptrdiff_t>(c) * _componentSize);
        return v;
    }
    // Copies with memcpy because the offset in the buffer need not be aligned for the type.
    uint32_t GetIndex(size_t i) const {
        const unsigned char* p = _data + i * _stride;
        switch (_accessor->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            default: {
                uint32_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
        }
    }

private:
    // A normalized byte of 51 gives 0.2 and 255 gives 1; without the flag the number is taken as
    // it is. Component types not listed read as 0.
    float Component(const unsigned char* p) const {
        switch (_accessor->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, sizeof f);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return _accessor->normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, sizeof v);
                return _accessor->normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
            }
            default:
                return 0;
        }
    }
    // Points into the model, as does _data, so a reader must not outlive the model or see its
    // buffers change.
    const tinygltf::Accessor* _accessor = nullptr;
    const unsigned char* _data = nullptr;
    size_t _stride = 0;
    int _components = 0;
    int _componentSize = 0;
    bool _ok = false;
};

// A full matrix takes precedence over the separate translation, rotation and scale.
Mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat4 m;
        // glTF stores the matrix by columns, as glm does: element 12 is column 3, row 0, the X
        // translation.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                m[c][r] =
                    static_cast<float>(node.matrix[static_cast<size_t>(c) * 4 + static_cast<size_t>(r)]);
        return m;
    }
    // Composed as translation * rotation * scale, so a vertex is scaled first and moved last. An
    // absent part counts as identity.
    Mat4 m(1);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
    // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence index 3
    // in front.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                 static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

// Adds one primitive's vertices and triangles to the end of `out`, with `m` taking its vertices to
// the scene's frame.
void AppendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Mat4& m,
                     MeshData& out) {
    // tinygltf leaves -1 when the file gives no mode, and glTF's default is triangles. Strips,
    // fans, lines and points are skipped.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;
    auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    AccessorReader pos(model, attr("POSITION"));
    if (!pos.Ok() || pos.Count() == 0) return;
    AccessorReader nrm(model, attr("NORMAL"));
    AccessorReader col(model, attr("COLOR_0"));
    // Indices in the file count from the primitive's own first vertex. After 100 vertices from
    // earlier primitives, its index 0 becomes 100.
    const auto base = static_cast<uint32_t>(out.positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling X by 2
    // multiplies a normal's X by 0.5.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // Normals and colours are used only when there is one per vertex; otherwise all vertices of
    // the primitive get an upward normal or white.
    const bool hasNormals = nrm.Ok() && nrm.Count() == pos.Count();
    const bool hasColors = col.Ok() && col.Count() == pos.Count();
    for (size_t i = 0; i < pos.Count(); ++i) {
        Vec3 p = Vec3(m * Vec4(Vec3(pos.Get(i)), 1));
        p.z = -p.z;  // glTF's right-handed frame to the engine's left-handed one
        out.positions.push_back(p);
        Vec3 n = hasNormals ? normalMatrix * Vec3(nrm.Get(i)) : Vec3(0, 1, 0);
        n.z = -n.z;
        const float len = glm::length(n);
        // The matrix may change the length, so the normal is made a unit vector again; one too
        // short to divide by becomes up.
        out.normals.push_back(len > 1e-6f ? n / len : Vec3(0, 1, 0));
        Vec4 c = hasColors ? col.Get(i) : Vec4(1);
        if (hasColors && col.Components() == 3) c.w = 1;
        out.colors.push_back(c);
    }
    std::vector<uint32_t> idx;
    if (prim.indices >= 0) {
        AccessorReader ind(model, prim.indices);
        if (!ind.Ok()) return;
        for (size_t i = 0; i < ind.Count(); ++i) idx.push_back(ind.GetIndex(i));
    } else {
        // Without indices the vertices form triangles in their stored order: 0, 1, 2, then 3, 4,
        // 5.
        for (uint32_t i = 0; i < pos.Count(); ++i) idx.push_back(i);
    }
    // A negative determinant means the node's matrix mirrors, for example a scale of -1 on one
    // axis.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    // One or two indices left over at the end are dropped: 7 indices give 2 triangles.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        // Drops just the triangle with a bad index, so no stored index points past this
        // primitive's vertices.
        if (idx[t] >= pos.Count() || idx[t + 1] >= pos.Count() || idx[t + 2] >= pos.Count()) continue;
        // Mirroring Z turns the winding round; a node that mirrors turns it once more.
        out.indices.push_back(base + idx[t]);
        if (mirrored) {
            out.indices.push_back(base + idx[t + 1]);
            out.indices.push_back(base + idx[t + 2]);
        } else {
            // Triangle 0, 1, 2 is stored as 0, 2, 1.
            out.indices.push_back(base + idx[t + 2]);
            out.indices.push_back(base + idx[t + 1]);
        }
    }
}

// Appends the node's mesh and then its children, each under parent * own matrix. The depth limit
// also ends the walk when a damaged file lists a node among its own descendants.
void AppendNode(const tinygltf::Model& model, int index, const Mat4& parent, MeshData& out, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) return;
    const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
    const Mat4 m = parent * NodeMatrix(node);
    if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size()))
        for (const auto& prim : model.meshes[static_cast<size_t>(node.mesh)].primitives)
            AppendPrimitive(model, prim, m, out);
    for (int child : node.children) AppendNode(model, child, m, out, depth + 1);
}

}  // namespace

bool LoadMeshFile(const std::filesystem::path& file, MeshData& mesh, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return false;
    }
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    // The extension alone picks the reader; the content is not looked at.
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok) {
        error = err.empty() ? "not a glTF file" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
        return false;
    }
    MeshData out;
    // Takes the first scene when the file names no default.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex < static_cast<int>(model.scenes.size())) {
        for (int n : model.scenes[static_cast<size_t>(sceneIndex)].nodes)
            AppendNode(model, n, Mat4(1), out, 0);
    } else {
        // With no such scene, every mesh is taken once, untransformed.
        for (size_t m = 0; m < model.meshes.size(); ++m)
            for (const auto& prim : model.meshes[m].primitives) AppendPrimitive(model, prim, Mat4(1), out);
    }
    // The caller's mesh is still untouched here; it is replaced only after this last check.
    if (out.indices.empty()) {
        error = "no triangles";
        return false;
    }
    out.ComputeBounds();
    mesh = std::move(out);
    return true;
}

bool SaveMeshFile(const std::filesystem::path& file, const MeshData& mesh, std::string& error) {
    // One buffer: positions, normals, colours (floats), then 32-bit indices; Z mirrored back.
    std::vector<unsigned char> bytes;
    auto put = [&bytes](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    const size_t n = mesh.positions.size();
    Vec3 lo(0), hi(0);
    // The bounds are taken from the mirrored positions, since they must describe what is written:
    // Z from 1 to 3 becomes -3 to -1.
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p(mesh.positions[i].x, mesh.positions[i].y, -mesh.positions[i].z);
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
        put(&p, sizeof p);
    }
    for (size_t i = 0; i < n; ++i) {
        // Missing normals, and colours below, are filled in so that each block holds exactly n
        // elements, as the view offsets further down assume.
        const Vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        const Vec3 q(nn.x, nn.y, -nn.z);
        put(&q, sizeof q);
    }
    for (size_t i = 0; i < n; ++i) {
        const Vec4 c = i < mesh.colors.size() ? mesh.colors[i] : Vec4(1);
        put(&c, sizeof c);
    }
    // Swapping the last two corners undoes the swap made on loading: 0, 2, 1 is written as 0, 1,
    // 2.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t tri[3] = {mesh.indices[t], mesh.indices[t + 2], mesh.indices[t + 1]};
        put(tri, sizeof tri);
    }

    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "toybelt meshgen";
    tinygltf::Buffer buffer;
    buffer.data = bytes;
    model.buffers.push_back(std::move(buffer));
    // Returns the new view's index, which the accessor then refers to.
    auto addView = [&](size_t offset, size_t length, int target) {
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = offset;
        v.byteLength = length;
        v.target = target;
        model.bufferViews.push_back(v);
        return static_cast<int>(model.bufferViews.size() - 1);
    };
    auto addAccessor = [&](int view, int componentType, int type, size_t count) {
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size() - 1);
    };
    // The offsets must follow the order of the writes above. With 4 vertices the positions start
    // at 0, normals at 48, colours at 96 and indices at 160. This relies on Vec3 and Vec4 being
    // packed floats.
    const size_t posBytes = n * sizeof(Vec3), colBytes = n * sizeof(Vec4);
    const int posAcc = addAccessor(addView(0, posBytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                                   TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    // glTF requires the minimum and maximum on the position accessor.
    model.accessors[static_cast<size_t>(posAcc)].minValues = {lo.x, lo.y, lo.z};
    model.accessors[static_cast<size_t>(posAcc)].maxValues = {hi.x, hi.y, hi.z};
    const int nrmAcc = addAccessor(addView(posBytes, posBytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                                   TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    const int colAcc = addAccessor(addView(2 * posBytes, colBytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                                   TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, n);
    // Counts whole triangles only, as the loop that wrote them did.
    const size_t triCount = mesh.indices.size() / 3 * 3;
    const int idxAcc =
        addAccessor(addView(2 * posBytes + colBytes, triCount * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, triCount);

    tinygltf::Primitive prim;
    prim.attributes["POSITION"] = posAcc;
    prim.attributes["NORMAL"] = nrmAcc;
    prim.attributes["COLOR_0"] = colAcc;
    prim.indices = idxAcc;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh m;
    m.name = file.stem().string();
    m.primitives.push_back(prim);
    model.meshes.push_back(m);
    tinygltf::Node node;
    node.mesh = 0;
    node.name = m.name;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, leave out pretty printing and write binary. LoadMeshFile
    // reads binary only under the ".glb" extension, so the file should be named so.
    if (!writer.WriteGltfSceneToFile(&model, file.string(), true, true, false, true)) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

namespace {
// The meshes are held by pointer, so those handed out stay in place when the map grows.
struct MeshCache {
    std::mutex mutex;
    std::filesystem::path root;
    std::unordered_map<std::string, std::unique_ptr<MeshData>> meshes;  // nullptr: failed, warned
};
// Made on first use, so it does not depend on the order in which static objects are initialised.
MeshCache& Cache() {
    static MeshCache cache;
    return cache;
}
}  // namespace

std::filesystem::path MeshLibrary::FileOf(std::string_view name) {
    return Resources::Root() / "Meshes" / (std::string(name) + ".glb");
}

// The cache owns the result, which is valid until Clear or until a Find under a new root. The lock
// is held through the loading, so a mesh asked for by two threads is loaded once while the other
// waits. `user` only appears in the warnings.
const MeshData* MeshLibrary::Find(std::string_view name, std::string_view user) {
    MeshCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // The same name can mean another file under a new root, so all entries go, failed ones
    // included.
    if (cache.root != Resources::Root()) {
        cache.meshes.clear();
        cache.root = Resources::Root();
    }
    const std::string key(name);
    // A failed mesh is found here as nullptr, so it warns once and is not tried again while the
    // entry lasts.
    if (auto it = cache.meshes.find(key); it != cache.meshes.end()) return it->second.get();
    auto mesh = std::make_unique<MeshData>();
    std::string error;
    const std::filesystem::path file = FileOf(name);
    if (name.empty()) {
        LogWarning("MeshFilter on '" + std::string(user) + "': mesh is empty; a placeholder is drawn");
        mesh.reset();
    } else if (!Resources::InsideRoot(file, error) || !LoadMeshFile(file, *mesh, error)) {
        LogWarning(file.string() + ": mesh '" + key + "' of '" + std::string(user) + "' does not load (" +
                   error + "); a placeholder is drawn");
        mesh.reset();
    }
    // Taken before the move, which leaves `mesh` null.
    const MeshData* result = mesh.get();
    cache.meshes.emplace(key, std::move(mesh));
    return result;
}

// Raised before it is returned, so the first number is 1.
uint64_t MeshData::Serial::Next() {
    static uint64_t next = 0;
    return ++next;
}

// Frees every cached mesh, so pointers from Find must be dropped first. Failed names are forgotten
// too and will be tried, and warned about, again.
void MeshLibrary::Clear() {
    MeshCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.meshes.clear();
}

}  // namespace tb
