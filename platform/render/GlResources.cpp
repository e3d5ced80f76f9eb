/*
 * Moves meshes, sprites and the font atlas to the GPU when they are first asked for and keeps them
 * for later frames, while the instances are gathered into one buffer anew with each
 * UploadInstances call. The lookups fall back to the textures and block made by InitPlaceholders,
 * so callers always get something to draw. A mesh's vertex array says which attributes advance per
 * instance, but not where they start: PointInstances sets that before a draw. UploadInstances also
 * places the shadow casters behind the batches, so the shadow plan must be laid out before it.
 */
#include "platform/render/GlRendererImpl.h"

#include <cmath>

#include "platform/assets/Font.h"
#include "platform/assets/ImageData.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace tb {

void GlRenderer::Impl::InitPlaceholders() {
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white, false);
    const uint8_t checker[16] = {255, 0, 220, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 220, 255};
    checkerTexture = MakeTexture(2, 2, GL_RGBA8, GL_RGBA, checker, false);

    // The placeholder mesh: a block, so a missing mesh shows where it should be.
    MeshData block;
    const Vec3 faces[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : faces) {
        // Any axis not parallel to n will do, as a parallel one would make the cross product zero.
        // With b = n x a, a x b is n again, so all six faces are wound the same way and culling
        // treats them alike.
        const Vec3 a = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 b = glm::cross(n, a);
        const auto base = static_cast<uint32_t>(block.positions.size());
        for (int k = 0; k < 4; ++k) {
            const float u = (k == 1 || k == 2) ? 1.0f : -1.0f, v = (k >= 2) ? 1.0f : -1.0f;
            // Half a metre on each side and standing on its origin: y runs from (-1) * 0.25 + 0.25
            // = 0 to 0.5, x and z from -0.25 to 0.25.
            block.positions.push_back((n + a * u + b * v) * 0.25f + Vec3(0, 0.25f, 0));
            block.normals.push_back(n);
            block.colors.emplace_back(1);
        }
        block.indices.insert(block.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    placeholder = Upload(block);
}

void GlRenderer::Impl::Free(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    // Zeroed names make a second Free of the same mesh do nothing.
    g = {};
}

GLuint GlRenderer::Impl::MakeTexture(int w, int h, GLenum internal, GLenum format, const void* pixels,
                                     bool linear) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // GL expects rows padded to four bytes by default; the one-byte texels of the font atlas are
    // packed without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // Only level 0 is uploaded, so the filter must be one without mipmaps, or the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Interleaves ten floats per vertex: position, normal, colour. Normals or colours that run short
// are filled with straight up and white. Leaves no vertex array bound and the serial at 0, which
// MeshFor fills in.
GlRenderer::Impl::GpuMesh GlRenderer::Impl::Upload(const MeshData& m) {
    GpuMesh g;
    std::vector<float> v;
    v.reserve(m.positions.size() * 10);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        const Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1);
        v.insert(v.end(),
                 {m.positions[i].x, m.positions[i].y, m.positions[i].z, n.x, n.y, n.z, c.x, c.y, c.z, c.w});
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(A_POSITION);
    glVertexAttribPointer(A_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(A_NORMAL);
    glVertexAttribPointer(A_NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(A_COLOR);
    glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glGenBuffers(1, &g.ibo);
    // The index buffer's binding is part of the vertex array, so it is bound while g.vao still is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    // Instance attributes come from the shared instance buffer, pointed at per draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Five vec4 slots: 3 to 6 take the model matrix's columns and 7 the instance colour
    // (A_INSTANCE_COLOR).
    for (GLuint k = 0; k < 5; ++k) {
        glEnableVertexAttribArray(A_MODEL0 + k);
        glVertexAttribDivisor(A_MODEL0 + k, 1);
    }
    glBindVertexArray(0);
    return g;
}

// The cache is keyed by address and checked by serial, so a mesh edited in place under the same
// serial keeps its old upload. The reference stays good while other meshes are added, until this
// entry is erased.
const GlRenderer::Impl::GpuMesh& GlRenderer::Impl::MeshFor(const MeshData* m) {
    if (!m) return placeholder;
    auto it = meshes.find(m);
    if (it != meshes.end()) {
        if (it->second.serial == m->serial.value) return it->second;
        Free(it->second);  // another mesh at a freed mesh's address
        meshes.erase(it);
    }
    GpuMesh g = Upload(*m);
    g.serial = m->serial.value;
    return meshes.emplace(m, g).first->second;
}

GLuint GlRenderer::Impl::SpriteTexture(const std::string& name) {
    // White times the quad's colour is the plain colour.
    if (name.empty()) return whiteTexture;
    auto it = sprites.find(name);
    if (it != sprites.end()) return it->second;
    ImageData image;
    std::string error;
    GLuint t = checkerTexture;
    const auto file = SpriteFile(name);
    if (Resources::InsideRoot(file, error) && LoadImageFile(file, image, error)) {
        t = MakeTexture(image.width, image.height, GL_RGBA8, GL_RGBA, image.rgba.data(), true);
    } else {
        LogWarning(file.string() + ": sprite '" + name + "' does not load (" + error +
                   "); a placeholder is drawn");
    }
    // Failures are remembered too, so a bad sprite is read and logged once, not every frame.
    // Several names can then share checkerTexture, so an entry does not always own its texture.
    sprites.emplace(name, t);
    return t;
}

GLuint GlRenderer::Impl::FontTexture() {
    const Font* font = Font::Default();
    // The white texture's red is full, so without a font a glyph's quad is covered whole.
    if (!font) return whiteTexture;
    if (font != fontFor) {
        if (fontTexture) glDeleteTextures(1, &fontTexture);
        fontTexture =
            MakeTexture(Font::ATLAS_SIZE, Font::ATLAS_SIZE, GL_R8, GL_RED, font->Atlas().data(), true);
        fontFor = font;
    }
    return fontTexture;
}

// Each instance takes 20 floats (80 bytes): the matrix column by column, then the colour. Batches
// of 2 and 3 instances start at bytes 0 and 160, and the shadow casters at 400. An empty batch
// still gets an offset, which keeps the offsets in step with list.batches.
const std::vector<size_t>& GlRenderer::Impl::UploadInstances(const DrawList& list) {
    std::vector<size_t>& offsets = instanceOffsets;
    offsets.clear();
    instanceScratch.clear();
    for (const MeshBatch& b : list.batches) {
        offsets.push_back(instanceScratch.size() * sizeof(float));
        for (const MeshInstance& inst : b.instances) {
            const float* m = glm::value_ptr(inst.model);
            instanceScratch.insert(instanceScratch.end(), m, m + 16);
            const Vec4 c = b.mesh ? inst.color : PLACEHOLDER_COLOR;
            instanceScratch.insert(instanceScratch.end(), {c.x, c.y, c.z, c.w});
        }
    }
    const size_t shadowBase = instanceScratch.size() * sizeof(float);
    // The ranges counted from the start of shadowScratch until now; from here on they count from
    // the start of the buffer. A second call on the same plan would shift them twice.
    for (ShadowRange& r : shadowRanges) r.offset += shadowBase;
    instanceScratch.insert(instanceScratch.end(), shadowScratch.begin(), shadowScratch.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(float)),
                 instanceScratch.empty() ? nullptr : instanceScratch.data(), GL_STREAM_DRAW);
    return offsets;
}

// Aims the five instance slots of the bound vertex array at `offset` in whatever buffer is bound
// to GL_ARRAY_BUFFER, so both must be bound first. For offset 160 the matrix starts at 160 and the
// colour at 224.
void GlRenderer::Impl::PointInstances(size_t offset) {
    const GLsizei stride = 20 * sizeof(float);
    for (GLuint k = 0; k < 5; ++k)
        glVertexAttribPointer(A_MODEL0 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + size_t{k} * 4 * sizeof(float)));
}

}  // namespace tb
