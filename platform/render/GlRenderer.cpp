#include "platform/render/GlRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/assets/Font.h"
#include "platform/assets/ImageData.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

// Small: one filtered lookup of it gives the soft edges four lookups of a larger one did, and the
// shadow pass fills fewer pixels.
constexpr int SHADOW_MAP_SIZE = 512;
// The backdrop: a soft vertical gradient; fog fades far geometry into its lower colour.
constexpr Vec3 BACKDROP_TOP{0.73f, 0.86f, 0.98f};
constexpr Vec3 BACKDROP_BOTTOM{0.99f, 0.93f, 0.86f};
constexpr Vec3 AMBIENT_SKY{0.50f, 0.53f, 0.60f};
constexpr Vec3 AMBIENT_GROUND{0.36f, 0.33f, 0.31f};
constexpr Vec2 FOG_RANGE{38.0f, 90.0f};
// Batches at least this large (metres across: the table, the floor) take the specular highlight per
// vertex, not per pixel: on their wide flat faces it is a faint spot at most (the glint along a rounded
// rim survives), yet per pixel it is the dearest part after the shadow lookup, and those faces fill
// most of the screen.
constexpr float MATTE_SIZE = 8.0f;
// The light's box is fitted around the shadow casters with this much room on every side, and kept
// while they stay inside it (and fill most of it): things that move a little leave it as it is, so
// the still casters' shadow map can be kept.
constexpr float LIGHT_FIT_SLACK = 0.05f;  // of the casters' box's diagonal
constexpr float LIGHT_FIT_SLACK_MIN = 0.3f;
// A shadow caster joins the kept map of the still ones once it has stood this many frames: what
// pauses for a moment (a toy between two hops) stays with the moving ones, and the kept map is not
// drawn again for it.
constexpr int STILL_FRAMES = 30;
constexpr Vec4 PLACEHOLDER_COLOR{1.0f, 0.0f, 0.86f, 1.0f};

// Attribute locations shared by the mesh and shadow programs.
enum : GLuint { A_POSITION = 0, A_NORMAL = 1, A_COLOR = 2, A_MODEL0 = 3, A_INSTANCE_COLOR = 7 };
// Quad program.
enum : GLuint { Q_POSITION = 0, Q_UV = 1, Q_COLOR = 2, Q_LOCAL = 3, Q_MODE = 4 };

// The mesh shaders. On a software rasteriser a frame's cost is its pixels, so what varies slowly
// over a surface (sky and ground light, the sun's diffuse share, rim, fog, the half vector) is worked
// out per vertex, and a pixel does what must be sharp: the shadow lookup and the specular highlight.
// vBase: what a pixel keeps in full shadow; vDirect: what the sun adds where it reaches; vGloss: the
// highlight's strength (fog takes it away).
const char* const MESH_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uShadowStrength;
uniform vec3 uCameraPos;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec3 vBase;
out vec3 vDirect;
out vec3 vShadow;
out vec3 vNormal;
out vec3 vHalf;
out float vGloss;
out float vAlpha;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Rotation times scale: the inverse transpose is the matrix with each column divided by its
    // squared length, which is cheaper than inverse() per vertex.
    mat3 m3 = mat3(model);
    vec3 scale2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (aNormal / max(scale2, vec3(1e-8))));
    vec4 color = aColor * iColor;
    vec3 toCamera = uCameraPos - world.xyz;
    float reach = length(toCamera);
    vec3 v = toCamera / max(reach, 1e-6);
    vNormal = n;
    vHalf = normalize(v - uLightDir);
    vAlpha = color.a;

    float ndl = dot(n, -uLightDir);
    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    float facing = 1.0 - max(dot(n, v), 0.0);
    float rim = facing * facing * facing * 0.12;
    float fog = smoothstep(uFog.x, uFog.y, reach);
    vec3 direct = color.rgb * uLightColor * diffuse * (1.0 - fog);
    vBase = (color.rgb * ambient + uSky * rim) * (1.0 - fog) + uFogColor * fog +
            direct * (1.0 - uShadowStrength);
    vDirect = direct * uShadowStrength;
    vGloss = 0.22 * (1.0 - fog);
#ifdef MATTE
    // Wide surfaces take the highlight at their vertices: enough for the glint along a rounded rim.
    float x = pow(max(dot(n, vHalf), 0.0), 48.0) * vGloss;
    vBase += vec3(x * (1.0 - uShadowStrength));
    vDirect += vec3(x * uShadowStrength);
#endif

    vec4 l = uLightViewProj * world;
    vec3 p = l.xyz / l.w * 0.5 + 0.5;
    float bias = 0.0008 + 0.002 * (1.0 - clamp(ndl, 0.0, 1.0));
    vShadow = vec3(p.xy, p.z - bias);
    gl_Position = uViewProj * world;
}
)";

// One filtered shadow lookup (a 2x2 comparison of the small map: soft edges). Outside the map is lit
// (the map is fitted around the casters with a clear margin); beyond its far end counts as its end.
const char* const MESH_FS = R"(
in vec3 vBase;
in vec3 vDirect;
in vec3 vShadow;
in vec3 vNormal;
in vec3 vHalf;
in float vGloss;
in float vAlpha;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
out vec4 fragColor;
void main() {
    float shadow = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
#ifdef MATTE
    vec3 c = vBase + vDirect * shadow;
#else
    // The highlight: (n.h / |n||h|)^48, by squaring.
    float x = max(dot(vNormal, vHalf), 0.0) *
              inversesqrt(max(dot(vNormal, vNormal) * dot(vHalf, vHalf), 1e-12));
    float x2 = x * x;
    float x4 = x2 * x2;
    float x8 = x4 * x4;
    float x16 = x8 * x8;
    float highlight = x16 * x16 * x16 * vGloss;
    vec3 c = vBase + vDirect * shadow + vec3(highlight * (1.0 - uShadowStrength + uShadowStrength * shadow));
#endif
    fragColor = vec4(c, vAlpha);
}
)";

const char* const SHADOW_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

const char* const SHADOW_FS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Quads: world sprites and billboards (uViewProj = the camera) and the UI (uViewProj = pixels).
// vMode.x: 0 texture x colour, 1 glyph (coverage in red), 2 soft dot; vMode.y: corner radius, px.
const char* const QUAD_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal;
layout(location = 4) in vec2 aMode;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec4 vLocal;
out vec2 vMode;
void main() {
    vUV = aUV;
    vColor = aColor;
    vLocal = aLocal;
    vMode = aMode;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const QUAD_FS = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vLocal;
in vec2 vMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c;
    if (vMode.x < 0.5) {
        c = texture(uTexture, vUV) * vColor;
    } else if (vMode.x < 1.5) {
        c = vec4(vColor.rgb, vColor.a * texture(uTexture, vUV).r);
    } else {
        float r = length(vUV * 2.0 - 1.0);
        c = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
    }
    if (vMode.y > 0.0) {
        vec2 q = abs(vLocal.xy) - (vLocal.zw - vMode.y);
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vMode.y;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

const char* const BACKDROP_VS = R"(
out float vT;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vT = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* const BACKDROP_FS = R"(
in float vT;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vT)), 1.0); }
)";

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t serial = 0;  // of the MeshData uploaded
};

struct QuadVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
    float lx, ly, hx, hy;
    float mode, radius;
};

}  // namespace

struct GlRenderer::Impl {
    bool desktop = true;
    GLuint meshProgram = 0, matteProgram = 0, shadowProgram = 0, quadProgram = 0, backdropProgram = 0;
    GLuint instanceBuffer = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    // The shadow casters that stand still, drawn once into a map of their own and kept while none of
    // them moves and the light's box stays: a frame copies it and adds what moves (or samples it as
    // it is when nothing moves). On a software rasteriser the shadow pass redrawn every frame is a
    // fifth of the frame.
    GLuint stillFbo = 0, stillTexture = 0;
    // A placement, bit for bit.
    using PlacementKey = std::array<uint32_t, 16>;
    struct PlacementHash {
        size_t operator()(const PlacementKey& k) const {
            size_t h = 1469598103934665603ull;
            for (const uint32_t w : k) h = (h ^ w) * 1099511628211ull;
            return h;
        }
    };
    using PlacementMap = std::unordered_map<PlacementKey, int, PlacementHash>;
    static PlacementKey KeyOf(const Mat4& m) {
        PlacementKey k;
        std::memcpy(k.data(), glm::value_ptr(m), sizeof k);
        return k;
    }
    // One mesh's casters: for the last frame, each placement's frames at rest so far; for a still
    // set, how many casters stand there.
    struct Casters {
        const MeshData* mesh = nullptr;
        uint64_t serial = 0;  // the mesh's, telling it from a later mesh at the same address
        PlacementMap placements;
        bool operator==(const Casters& o) const {
            return mesh == o.mesh && serial == o.serial && placements == o.placements;
        }
    };
    std::unordered_map<std::string, Casters> lastCasters;   // every caster of the last frame
    std::unordered_map<std::string, Casters> stillCasters;  // what stillTexture holds
    std::unordered_map<std::string, Casters> stillNow;      // this frame's still ones
    bool stillValid = false;
    Mat4 stillLight{1};
    // This frame's casters per batch, in the instance buffer: the still ones, then the moving ones.
    struct ShadowRange {
        size_t offset = 0;  // bytes
        GLsizei still = 0, moving = 0;
    };
    std::vector<ShadowRange> shadowRanges;
    std::vector<float> shadowScratch;
    bool fitted = false;
    Vec3 fitLo{0}, fitHi{0}, fitDir{0};
    GLuint quadVao = 0, quadBuffer = 0;
    GLuint ribbonVao = 0, ribbonBuffer = 0;
    GLuint emptyVao = 0;
    GLuint whiteTexture = 0, checkerTexture = 0, fontTexture = 0;
    const Font* fontFor = nullptr;
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    GpuMesh placeholder;
    std::unordered_map<std::string, GLuint> sprites;
    std::vector<float> instanceScratch;
    std::vector<QuadVertex> quadScratch;
    FrameStats stats;

    ~Impl() {
        if (!meshProgram) return;  // never initialised: no context to free in
        for (auto& [m, g] : meshes) Free(g);
        Free(placeholder);
        for (auto& [n, t] : sprites)
            if (t != checkerTexture) glDeleteTextures(1, &t);
        GLuint textures[] = {shadowTexture, stillTexture, whiteTexture, checkerTexture, fontTexture};
        glDeleteTextures(5, textures);
        GLuint buffers[] = {instanceBuffer, quadBuffer, ribbonBuffer};
        glDeleteBuffers(3, buffers);
        GLuint vaos[] = {quadVao, ribbonVao, emptyVao};
        glDeleteVertexArrays(3, vaos);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteFramebuffers(1, &stillFbo);
        for (GLuint p : {meshProgram, matteProgram, shadowProgram, quadProgram, backdropProgram})
            glDeleteProgram(p);
    }
    static void Free(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        g = {};
    }

    // defines: lines put between the version line and the body ("#define MATTE\n").
    GLuint Compile(GLenum kind, const char* body, const char* defines, std::string& error) {
        const char* prefix = desktop ? "#version 330 core\n"
                                     : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                       "precision highp sampler2DShadow;\n";
        const char* text[] = {prefix, defines, body};
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 3, text, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader does not compile: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    }
    GLuint Link(const char* vs, const char* fs, std::string& error, const char* defines = "") {
        GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
        if (!v) return 0;
        GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
        if (!f) {
            glDeleteShader(v);
            return 0;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(p, sizeof log, nullptr, log);
            error = std::string("shader does not link: ") + log;
            glDeleteProgram(p);
            return 0;
        }
        return p;
    }

    static GLuint MakeTexture(int w, int h, GLenum internal, GLenum format, const void* pixels, bool linear) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
                     pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    }

    GpuMesh Upload(const MeshData& m) {
        GpuMesh g;
        std::vector<float> v;
        v.reserve(m.positions.size() * 10);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
            const Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1);
            v.insert(v.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, n.x, n.y, n.z, c.x, c.y,
                               c.z, c.w});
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
        glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(6 * sizeof(float)));
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        // Instance attributes come from the shared instance buffer, pointed at per draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint k = 0; k < 5; ++k) {
            glEnableVertexAttribArray(A_MODEL0 + k);
            glVertexAttribDivisor(A_MODEL0 + k, 1);
        }
        glBindVertexArray(0);
        return g;
    }

    const GpuMesh& MeshFor(const MeshData* m) {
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

    GLuint SpriteTexture(const std::string& name) {
        if (name.empty()) return whiteTexture;
        auto it = sprites.find(name);
        if (it != sprites.end()) return it->second;
        ImageData image;
        std::string error;
        GLuint t = checkerTexture;
        const auto file = SpriteFile(name);
        if (LoadImageFile(file, image, error)) {
            t = MakeTexture(image.width, image.height, GL_RGBA8, GL_RGBA, image.rgba.data(), true);
        } else {
            LogWarning(file.string() + ": sprite '" + name + "' does not load (" + error +
                       "); a placeholder is drawn");
        }
        sprites.emplace(name, t);
        return t;
    }

    GLuint FontTexture() {
        const Font* font = Font::Default();
        if (!font) return whiteTexture;
        if (font != fontFor) {
            if (fontTexture) glDeleteTextures(1, &fontTexture);
            fontTexture =
                MakeTexture(Font::ATLAS_SIZE, Font::ATLAS_SIZE, GL_R8, GL_RED, font->Atlas().data(), true);
            fontFor = font;
        }
        return fontTexture;
    }

    // Uploads every batch's instances into the instance buffer; returns each batch's byte offset.
    std::vector<size_t> UploadInstances(const DrawList& list) {
        std::vector<size_t> offsets;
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
        for (ShadowRange& r : shadowRanges) r.offset += shadowBase;
        instanceScratch.insert(instanceScratch.end(), shadowScratch.begin(), shadowScratch.end());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(float)),
                     instanceScratch.empty() ? nullptr : instanceScratch.data(), GL_STREAM_DRAW);
        return offsets;
    }

    static void PointInstances(size_t offset) {
        const GLsizei stride = 20 * sizeof(float);
        for (GLuint k = 0; k < 5; ++k)
            glVertexAttribPointer(A_MODEL0 + k, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset + k * 4 * sizeof(float)));
    }

    // The light's view of the shadow casters, fitted around them.
    Mat4 LightMatrix(const DrawList& list) {
        Vec3 lo(1e30f), hi(-1e30f);
        bool any = false;
        for (const MeshBatch& b : list.batches) {
            const Vec3 bmin = b.mesh ? b.mesh->boundsMin : Vec3(-0.25f),
                       bmax = b.mesh ? b.mesh->boundsMax : Vec3(0.25f);
            const size_t casters = b.instances.size() + b.shadowOnly.size();
            for (size_t i = 0; i < casters; ++i) {
                if (i < b.instances.size() && !b.castsShadow[i]) continue;
                const Mat4& m =
                    i < b.instances.size() ? b.instances[i].model : b.shadowOnly[i - b.instances.size()];
                for (int c = 0; c < 8; ++c) {
                    const Vec3 p((c & 1) ? bmax.x : bmin.x, (c & 2) ? bmax.y : bmin.y,
                                 (c & 4) ? bmax.z : bmin.z);
                    const Vec3 w = Vec3(m * Vec4(p, 1));
                    if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) continue;
                    lo = glm::min(lo, w);
                    hi = glm::max(hi, w);
                    any = true;
                }
            }
        }
        if (!any) {
            fitted = false;
            return Mat4(1);
        }
        const Vec3 dir = list.lightDirection;
        const bool inside =
            glm::all(glm::greaterThanEqual(lo, fitLo)) && glm::all(glm::lessThanEqual(hi, fitHi));
        const float slack = std::max(glm::length(hi - lo) * LIGHT_FIT_SLACK, LIGHT_FIT_SLACK_MIN);
        const bool snug = glm::length(fitHi - fitLo) <= glm::length(hi - lo) + 4 * slack;
        if (!fitted || dir != fitDir || !inside || !snug) {
            fitLo = lo - Vec3(slack);
            fitHi = hi + Vec3(slack);
            fitDir = dir;
            fitted = true;
        }
        const Vec3 center = (fitLo + fitHi) * 0.5f;
        const float radius = std::max(glm::length(fitHi - fitLo) * 0.5f, 0.5f) + 0.5f;
        const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 view = glm::lookAtLH(center - dir * radius * 2.0f, center, up);
        const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
        return proj * view;
    }

    // Sorts this frame's shadow casters into still (where they have stood for STILL_FRAMES frames)
    // and moving, lays them out for the shadow pass (shadowRanges, shadowScratch) and tells whether
    // the still map must be drawn again: when the still set is no longer the one it holds (one of
    // them moved or is gone, or another came to rest), or the light's box changed. A caster is
    // known by its mesh and its placement, not by its place in the list, which shifts when another
    // one comes or goes.
    bool PlanShadows(const DrawList& list, const Mat4& light) {
        shadowRanges.assign(list.batches.size(), {});
        shadowScratch.clear();
        stillNow.clear();
        std::unordered_map<std::string, Casters> current;
        std::vector<float> moving;
        for (size_t bi = 0; bi < list.batches.size(); ++bi) {
            const MeshBatch& b = list.batches[bi];
            Casters& now = current[b.meshName];
            now.mesh = b.mesh;
            now.serial = b.mesh ? b.mesh->serial.value : 0;
            const auto lastIt = lastCasters.find(b.meshName);
            const Casters* last = lastIt == lastCasters.end() || lastIt->second.mesh != b.mesh ||
                                          lastIt->second.serial != now.serial
                                      ? nullptr
                                      : &lastIt->second;
            ShadowRange& r = shadowRanges[bi];
            r.offset = shadowScratch.size() * sizeof(float);
            moving.clear();
            const size_t casters = b.instances.size() + b.shadowOnly.size();
            for (size_t i = 0; i < casters; ++i) {
                const bool inView = i < b.instances.size();
                if (inView && (i >= b.castsShadow.size() || !b.castsShadow[i])) continue;
                const Mat4& m = inView ? b.instances[i].model : b.shadowOnly[i - b.instances.size()];
                const PlacementKey key = KeyOf(m);
                int& age = now.placements[key];
                if (age == 0) {
                    const auto was = last ? last->placements.find(key) : PlacementMap::const_iterator{};
                    age = last && was != last->placements.end() ? std::min(was->second + 1, STILL_FRAMES) : 1;
                }
                const bool still = age >= STILL_FRAMES;
                if (still) {
                    Casters& stillOnes = stillNow[b.meshName];
                    stillOnes.mesh = b.mesh;
                    stillOnes.serial = now.serial;
                    ++stillOnes.placements[key];
                }
                const float* f = glm::value_ptr(m);
                std::vector<float>& to = still ? shadowScratch : moving;
                to.insert(to.end(), f, f + 16);
                to.insert(to.end(), {1, 1, 1, 1});
                ++(still ? r.still : r.moving);
            }
            shadowScratch.insert(shadowScratch.end(), moving.begin(), moving.end());
        }
        lastCasters = std::move(current);
        return !(stillValid && light == stillLight && stillNow == stillCasters);
    }

    // Draws each batch's still (or moving) shadow casters with the shadow program.
    void DrawCasters(const DrawList& list, bool still) {
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        for (size_t i : order) {
            const ShadowRange& r = shadowRanges[i];
            const GLsizei count = still ? r.still : r.moving;
            if (count == 0) continue;
            if (twoSided[i])
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            const GpuMesh& g = MeshFor(list.batches[i].mesh);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            PointInstances(r.offset + (still ? 0 : static_cast<size_t>(r.still) * 20 * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
            ++stats.drawCalls;
            stats.shadowTriangles += static_cast<size_t>(g.indexCount / 3) * static_cast<size_t>(count);
        }
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glBindVertexArray(0);
    }

    // Draws the shadow map of this frame; returns the texture that holds it.
    GLuint DrawShadows(const DrawList& list, const Mat4& light, bool redrawStill) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(shadowProgram);
        glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(light));
        glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
        size_t still = 0, moving = 0;
        for (const ShadowRange& r : shadowRanges) {
            still += static_cast<size_t>(r.still);
            moving += static_cast<size_t>(r.moving);
        }
        if (redrawStill) {
            stillCasters = std::move(stillNow);
            stillValid = true;
            stillLight = light;
            if (still > 0) {
                glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawCasters(list, true);
            }
        }
        GLuint sampled = stillTexture;
        if (moving > 0 || still == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            if (still > 0) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
                glBlitFramebuffer(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0, 0, SHADOW_MAP_SIZE,
                                  SHADOW_MAP_SIZE, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            DrawCasters(list, false);
            sampled = shadowTexture;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        return sampled;
    }

    // A convex mesh's outward face planes (normal, offset: outside where dot(n, p) > d); empty when
    // the mesh is not convex (or too large to find out).
    struct Planes {
        std::vector<Vec4> planes;
        uint64_t serial = 0;  // of the mesh they were found for
    };
    std::unordered_map<const MeshData*, Planes> convexity;
    const Planes& ConvexPlanes(const MeshData& m) {
        auto it = convexity.find(&m);
        if (it != convexity.end() && it->second.serial == m.serial.value) return it->second;
        Planes& out = convexity[&m];
        out = Planes{};
        out.serial = m.serial.value;
        if (m.positions.empty() || m.indices.size() / 3 > 4096) return out;
        Vec3 centre(0);
        for (const Vec3& p : m.positions) centre += p;
        centre /= static_cast<float>(m.positions.size());
        const float size = glm::length(m.boundsMax - m.boundsMin);
        const float eps = 1e-4f * size;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            if (std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}) >= m.positions.size())
                return out;
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       c = m.positions[m.indices[t + 2]];
            Vec3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            if (len < 1e-12f) continue;  // degenerate
            n /= len;
            if (glm::dot(n, centre - a) > 0) n = -n;
            for (const Vec3& p : m.positions)
                if (glm::dot(n, p - a) > eps) {
                    out.planes.clear();
                    return out;  // a point outside a face's plane: not convex
                }
            out.planes.emplace_back(n, glm::dot(n, a));
        }
        return out;
    }

    // Whether one convex opaque mesh (the floor, seen from above) fills the whole target between the
    // near and far planes, so no pixel shows the backdrop. Its shape seen from the camera is convex,
    // so it is enough that the four corner rays meet it, and that the near plane's corners are all
    // outside one of its faces (nothing of it is cut away by the near plane).
    bool CoveredByOneMesh(const DrawList& list) {
        const Mat4 toWorld = glm::inverse(list.projection * list.view);
        Vec3 nearCorner[4], farCorner[4];
        for (int k = 0; k < 4; ++k) {
            const float x = (k & 1) ? 1.0f : -1.0f, y = (k & 2) ? 1.0f : -1.0f;
            const Vec4 n = toWorld * Vec4(x, y, -1, 1), f = toWorld * Vec4(x, y, 1, 1);
            if (std::abs(n.w) < 1e-12f || std::abs(f.w) < 1e-12f) return false;
            nearCorner[k] = Vec3(n) / n.w;
            farCorner[k] = Vec3(f) / f.w;
        }
        for (size_t i = 0; i < list.batches.size(); ++i) {
            const MeshBatch& b = list.batches[i];
            if (!b.mesh || size[i] < MATTE_SIZE) continue;
            const Planes& convex = ConvexPlanes(*b.mesh);
            if (convex.planes.empty()) continue;
            for (const MeshInstance& inst : b.instances) {
                if (std::abs(glm::determinant(inst.model)) < 1e-12f) continue;
                const Mat4 toLocal = glm::inverse(inst.model);
                Vec3 n[4], f[4];
                for (int k = 0; k < 4; ++k) {
                    n[k] = Vec3(toLocal * Vec4(nearCorner[k], 1));
                    f[k] = Vec3(toLocal * Vec4(farCorner[k], 1));
                }
                const bool nearOutside =
                    std::any_of(convex.planes.begin(), convex.planes.end(), [&](const Vec4& p) {
                        return std::all_of(n, n + 4,
                                           [&](const Vec3& q) { return glm::dot(Vec3(p), q) > p.w; });
                    });
                if (!nearOutside) continue;
                // A segment meets a convex solid when the part of it inside every face's plane is not
                // empty.
                const auto meets = [&](Vec3 from, Vec3 to) {
                    float lo = 0, hi = 1;
                    const Vec3 d = to - from;
                    for (const Vec4& p : convex.planes) {
                        const float start = glm::dot(Vec3(p), from) - p.w, rate = glm::dot(Vec3(p), d);
                        if (std::abs(rate) < 1e-12f) {
                            if (start > 0) return false;
                            continue;
                        }
                        const float t = -start / rate;
                        if (rate > 0)
                            hi = std::min(hi, t);
                        else
                            lo = std::max(lo, t);
                        if (lo > hi) return false;
                    }
                    return true;
                };
                bool all = true;
                for (int k = 0; k < 4 && all; ++k) all = meets(n[k], f[k]);
                if (all) return true;
            }
        }
        return false;
    }

    // The backdrop gradient at the far plane; drawn after the opaque meshes, so only the pixels no
    // mesh covers are shaded.
    void DrawBackdrop() {
        glDepthMask(GL_FALSE);
        glUseProgram(backdropProgram);
        glUniform3fv(glGetUniformLocation(backdropProgram, "uTop"), 1, glm::value_ptr(BACKDROP_TOP));
        glUniform3fv(glGetUniformLocation(backdropProgram, "uBottom"), 1, glm::value_ptr(BACKDROP_BOTTOM));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
    }

    // Batches from the smallest things to the largest (the table, the floor): what covers the
    // ground is drawn first, so the depth test spares the ground's pixels under it. A batch with a
    // mirrored instance (a negative scale turns its triangles' winding) is drawn with both faces.
    std::vector<size_t> order;
    std::vector<bool> twoSided;
    std::vector<float> size;
    void SortBatches(const DrawList& list) {
        order.clear();
        twoSided.assign(list.batches.size(), false);
        size.assign(list.batches.size(), 0);
        for (size_t i = 0; i < list.batches.size(); ++i) {
            order.push_back(i);
            const MeshBatch& b = list.batches[i];
            for (const MeshInstance& inst : b.instances)
                if (glm::determinant(glm::mat3(inst.model)) < 0) twoSided[i] = true;
            if (b.instances.empty() || !b.mesh) continue;
            const Mat4& m = b.instances.front().model;
            const Vec3 extent = b.mesh->boundsMax - b.mesh->boundsMin;
            size[i] = glm::length(Vec3(m * Vec4(extent, 0)));
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return size[a] < size[b]; });
    }

    // Meshes are closed and wound counter-clockwise seen from outside in the engine's left-handed
    // frame (clockwise on the screen once projected): the faces turned away are culled, half the
    // triangles a software rasteriser would set up and fill.
    void DrawBatches(const DrawList& list, const std::vector<size_t>& offsets) {
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        for (size_t i : order) {
            const MeshBatch& b = list.batches[i];
            if (b.instances.empty()) continue;
            if (twoSided[i])
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            glUseProgram(size[i] >= MATTE_SIZE ? matteProgram : meshProgram);
            const GpuMesh& g = MeshFor(b.mesh);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            PointInstances(offsets[i]);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++stats.drawCalls;
            stats.instances += b.instances.size();
            stats.triangles += static_cast<size_t>(g.indexCount / 3) * b.instances.size();
        }
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glBindVertexArray(0);
    }

    void DrawRibbons(const DrawList& list) {
        if (list.ribbons.empty()) return;
        glBindVertexArray(ribbonVao);
        glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
        for (int k = 0; k < 4; ++k) {
            Vec4 col(0);
            col[k] = 1;
            glVertexAttrib4f(A_MODEL0 + static_cast<GLuint>(k), col.x, col.y, col.z, col.w);
        }
        for (const Ribbon& r : list.ribbons) {
            std::vector<float> v;
            v.reserve(r.vertices.size() * 6);
            for (const RibbonVertex& rv : r.vertices)
                v.insert(v.end(), {rv.position.x, rv.position.y, rv.position.z, rv.normal.x, rv.normal.y,
                                   rv.normal.z});
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                         GL_STREAM_DRAW);
            glVertexAttrib4f(A_INSTANCE_COLOR, r.color.x, r.color.y, r.color.z, r.color.w);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(r.vertices.size()));
            ++stats.drawCalls;
        }
        glBindVertexArray(0);
    }

    // Draws quadScratch in runs of one texture.
    void FlushQuads(const std::vector<GLuint>& textures) {
        if (quadScratch.empty()) return;
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadScratch.size() * sizeof(QuadVertex)),
                     quadScratch.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        size_t start = 0;
        const size_t quads = textures.size();
        while (start < quads) {
            size_t end = start + 1;
            while (end < quads && textures[end] == textures[start]) ++end;
            glBindTexture(GL_TEXTURE_2D, textures[start]);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6),
                         static_cast<GLsizei>((end - start) * 6));
            ++stats.drawCalls;
            start = end;
        }
        glBindVertexArray(0);
        quadScratch.clear();
    }

    void PushQuad(const Vec3 (&p)[4], Vec2 uv0, Vec2 uv1, Vec4 c, Vec2 half, float mode, float radius) {
        const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
        const Vec2 local[4] = {{-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            quadScratch.push_back({p[k].x, p[k].y, p[k].z, uv[k].x, uv[k].y, c.x, c.y, c.z, c.w, local[k].x,
                                   local[k].y, half.x, half.y, mode, radius});
        }
    }
};

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::string GlRenderer::ContextName() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
}

bool GlRenderer::Init(std::string& error) {
    Impl& s = *_impl;
#ifdef __EMSCRIPTEN__
    s.desktop = false;  // WebGL 2 is GL ES 3.0
    const int version = 30;
#else
    s.desktop = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
#endif
    if ((s.desktop && version < 33) || (!s.desktop && version < 30)) {
        error = "the GL context is " + ContextName() + "; the game needs OpenGL 3.3 or OpenGL ES 3.0";
        return false;
    }
    s.meshProgram = s.Link(MESH_VS, MESH_FS, error);
    if (!s.meshProgram) return false;
    s.matteProgram = s.Link(MESH_VS, MESH_FS, error, "#define MATTE\n");
    if (!s.matteProgram) return false;
    s.shadowProgram = s.Link(SHADOW_VS, SHADOW_FS, error);
    if (!s.shadowProgram) return false;
    s.quadProgram = s.Link(QUAD_VS, QUAD_FS, error);
    if (!s.quadProgram) return false;
    s.backdropProgram = s.Link(BACKDROP_VS, BACKDROP_FS, error);
    if (!s.backdropProgram) return false;

    glGenBuffers(1, &s.instanceBuffer);

    // The shadow maps (this frame's, and the still casters' kept one): depth textures compared on
    // lookup (filtered: soft edges).
    for (auto [fbo, texture] :
         {std::pair{&s.shadowFbo, &s.shadowTexture}, std::pair{&s.stillFbo, &s.stillTexture}}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *texture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error = "the shadow map framebuffer is incomplete";
            return false;
        }
    }

    const uint8_t white[4] = {255, 255, 255, 255};
    s.whiteTexture = Impl::MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white, false);
    const uint8_t checker[16] = {255, 0, 220, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 220, 255};
    s.checkerTexture = Impl::MakeTexture(2, 2, GL_RGBA8, GL_RGBA, checker, false);

    // The placeholder mesh: a block, so a missing mesh shows where it should be.
    MeshData block;
    const Vec3 faces[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : faces) {
        const Vec3 a = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 b = glm::cross(n, a);
        const auto base = static_cast<uint32_t>(block.positions.size());
        for (int k = 0; k < 4; ++k) {
            const float u = (k == 1 || k == 2) ? 1.0f : -1.0f, v = (k >= 2) ? 1.0f : -1.0f;
            block.positions.push_back((n + a * u + b * v) * 0.25f + Vec3(0, 0.25f, 0));
            block.normals.push_back(n);
            block.colors.emplace_back(1);
        }
        block.indices.insert(block.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    s.placeholder = s.Upload(block);

    glGenVertexArrays(1, &s.ribbonVao);
    glBindVertexArray(s.ribbonVao);
    glGenBuffers(1, &s.ribbonBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, s.ribbonBuffer);
    glEnableVertexAttribArray(A_POSITION);
    glVertexAttribPointer(A_POSITION, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(A_NORMAL);
    glVertexAttribPointer(A_NORMAL, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttrib4f(A_COLOR, 1, 1, 1, 1);

    glGenVertexArrays(1, &s.quadVao);
    glBindVertexArray(s.quadVao);
    glGenBuffers(1, &s.quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, s.quadBuffer);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(Q_POSITION);
    glVertexAttribPointer(Q_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(Q_UV);
    glVertexAttribPointer(Q_UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(Q_COLOR);
    glVertexAttribPointer(Q_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glEnableVertexAttribArray(Q_LOCAL);
    glVertexAttribPointer(Q_LOCAL, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, lx)));
    glEnableVertexAttribArray(Q_MODE);
    glVertexAttribPointer(Q_MODE, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, mode)));
    glGenVertexArrays(1, &s.emptyVao);
    glBindVertexArray(0);
    return true;
}

FrameStats GlRenderer::Draw(const DrawList& list, unsigned framebuffer) {
    Impl& s = *_impl;
    s.stats = {};
    const Mat4 lightViewProj = s.LightMatrix(list);
    const Mat4 viewProj = list.projection * list.view;
    const bool shadows = list.hasCamera && list.shadowStrength > 0;
    bool redrawStill = false;
    if (shadows) {
        redrawStill = s.PlanShadows(list, lightViewProj);
    } else {
        s.shadowRanges.clear();
        s.shadowScratch.clear();
    }
    const std::vector<size_t> offsets = s.UploadInstances(list);
    s.SortBatches(list);

    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    const GLuint shadowMap = shadows ? s.DrawShadows(list, lightViewProj, redrawStill) : s.shadowTexture;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, list.width, list.height);
    glClearColor(BACKDROP_BOTTOM.x, BACKDROP_BOTTOM.y, BACKDROP_BOTTOM.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.hasCamera) {
        for (const GLuint p : {s.matteProgram, s.meshProgram}) {
            glUseProgram(p);
            glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniformMatrix4fv(glGetUniformLocation(p, "uLightViewProj"), 1, GL_FALSE,
                               glm::value_ptr(lightViewProj));
            glUniform3fv(glGetUniformLocation(p, "uLightDir"), 1, glm::value_ptr(list.lightDirection));
            glUniform3fv(glGetUniformLocation(p, "uLightColor"), 1, glm::value_ptr(list.lightColor));
            glUniform1f(glGetUniformLocation(p, "uShadowStrength"), shadows ? list.shadowStrength : 0.0f);
            glUniform3fv(glGetUniformLocation(p, "uCameraPos"), 1, glm::value_ptr(list.cameraPosition));
            glUniform3fv(glGetUniformLocation(p, "uSky"), 1, glm::value_ptr(AMBIENT_SKY));
            glUniform3fv(glGetUniformLocation(p, "uGround"), 1, glm::value_ptr(AMBIENT_GROUND));
            glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(BACKDROP_BOTTOM));
            glUniform2fv(glGetUniformLocation(p, "uFog"), 1, glm::value_ptr(FOG_RANGE));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            glUniform1i(glGetUniformLocation(p, "uShadowMap"), 0);
        }
        s.DrawBatches(list, offsets);
        glUseProgram(s.meshProgram);
        s.DrawRibbons(list);
        // Where the floor fills the view (the play view), the backdrop would only be depth-tested
        // away, which on a software rasteriser costs as much as drawing it.
        if (!s.CoveredByOneMesh(list)) s.DrawBackdrop();

        // World quads: blended over the scene, depth-tested, not written.
        if (!list.worldQuads.empty()) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUseProgram(s.quadProgram);
            glUniformMatrix4fv(glGetUniformLocation(s.quadProgram, "uViewProj"), 1, GL_FALSE,
                               glm::value_ptr(viewProj));
            glUniform1i(glGetUniformLocation(s.quadProgram, "uTexture"), 0);
            std::vector<GLuint> textures;
            // Covering quads first, then the additive ones, which add their light on top.
            for (const bool additive : {false, true}) {
                textures.clear();
                for (const WorldQuad& q : list.worldQuads) {
                    if (q.additive != additive) continue;
                    s.PushQuad(q.corners, {0, 1}, {1, 0}, q.color, {1, 1}, q.softDot ? 2.0f : 0.0f, 0);
                    textures.push_back(q.softDot ? s.whiteTexture : s.SpriteTexture(q.sprite));
                }
                if (textures.empty()) continue;
                if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                s.FlushQuads(textures);
            }
            glDepthMask(GL_TRUE);
        }
    }

    if (!list.hasCamera) s.DrawBackdrop();

    // The UI canvas, in target pixels.
    if (!list.screenQuads.empty()) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(s.quadProgram);
        const Mat4 pixels =
            glm::ortho(0.0f, static_cast<float>(list.width), 0.0f, static_cast<float>(list.height));
        glUniformMatrix4fv(glGetUniformLocation(s.quadProgram, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(pixels));
        glUniform1i(glGetUniformLocation(s.quadProgram, "uTexture"), 0);
        std::vector<GLuint> textures;
        const GLuint font = s.FontTexture();
        for (const ScreenQuad& q : list.screenQuads) {
            const Vec3 p[4] = {Vec3(q.corners[0], 0), Vec3(q.corners[1], 0), Vec3(q.corners[2], 0),
                               Vec3(q.corners[3], 0)};
            const Vec2 half(glm::length(q.corners[3] - q.corners[0]) * 0.5f,
                            glm::length(q.corners[1] - q.corners[0]) * 0.5f);
            const float radius = std::min({q.cornerRadius, half.x, half.y});
            s.PushQuad(p, q.glyph ? q.uv0 : Vec2(0, 1), q.glyph ? q.uv1 : Vec2(1, 0), q.color, half,
                       q.glyph ? 1.0f : 0.0f, radius);
            textures.push_back(q.glyph ? font : s.SpriteTexture(q.sprite));
        }
        s.FlushQuads(textures);
        glEnable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    return s.stats;
}

}  // namespace tb
