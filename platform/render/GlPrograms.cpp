#include "platform/render/GlRendererImpl.h"

#include <string>

namespace tb {

namespace {

// The mesh shaders. On a software rasteriser a frame's cost is its pixels, so what varies slowly
// over a surface (sky and ground light, the sun's diffuse share, rim, fog, the half vector) is worked
// out per vertex, and a pixel does what must be sharp: the shadow lookup and the specular highlight.
// vBase: what a pixel keeps in full shadow; vDirect: what the sun adds where it reaches; vGloss: the
// highlight's strength (fog takes it away). A wide mesh may be drawn twice, first without the map
// (OPEN) and then with it where shadows can fall: both draws must reach the same depths, hence the
// invariant position.
const char* const MESH_VS = R"(
invariant gl_Position;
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
#ifdef OPEN
uniform float uOwnShadow;
#endif
out vec3 vBase;
out vec3 vDirect;
out vec3 vShadow;
out vec3 vNormal;
out vec3 vHalf;
flat out float vGloss;
flat out float vAlpha;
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
#ifdef OPEN
    // No other caster's shadow falls here. A convex mesh that casts shadows shades its own faces
    // turned from the sun (uOwnShadow 1); one that casts none is not in the map and is lit all over.
    vBase += vDirect * mix(1.0, step(0.0, ndl), uOwnShadow);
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
flat in float vGloss;
flat in float vAlpha;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
out vec4 fragColor;
void main() {
#ifdef OPEN
    vec3 c = vBase;
#else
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

// Quads: world sprites and billboards (uViewProj = the camera) and the UI (uViewProj = pixels), one
// program per kind (QuadKind): TEXTURE samples uTexture (GLYPH: its red is the coverage), DOT is a
// soft round dot, ROUNDED cuts the corners (vLocal: the pixel from the quad's centre; vCorner: half
// size and corner radius, in the same units). What is the same over a quad is flat: a software
// rasteriser interpolates every other input at every pixel.
const char* const QUAD_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal;
layout(location = 4) in float aRadius;
uniform mat4 uViewProj;
flat out vec4 vColor;
#if defined(TEXTURE) || defined(DOT)
out vec2 vUV;
#endif
#ifdef ROUNDED
out vec2 vLocal;
flat out vec3 vCorner;
#endif
void main() {
    vColor = aColor;
#if defined(TEXTURE) || defined(DOT)
    vUV = aUV;
#endif
#ifdef ROUNDED
    vLocal = aLocal.xy;
    vCorner = vec3(aLocal.zw, aRadius);
#endif
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A quad of one colour needs no discard: the renderer leaves out the ones that draw nothing.
const char* const QUAD_FS = R"(
flat in vec4 vColor;
#if defined(TEXTURE) || defined(DOT)
in vec2 vUV;
#endif
#ifdef ROUNDED
in vec2 vLocal;
flat in vec3 vCorner;
#endif
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if defined(GLYPH)
    vec4 c = vec4(vColor.rgb, vColor.a * texture(uTexture, vUV).r);
#elif defined(TEXTURE)
    vec4 c = texture(uTexture, vUV) * vColor;
#elif defined(DOT)
    float r = length(vUV * 2.0 - 1.0);
    vec4 c = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
#else
    vec4 c = vColor;
#endif
#ifdef ROUNDED
    vec2 q = abs(vLocal) - (vCorner.xy - vCorner.z);
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vCorner.z;
    c.a *= clamp(0.5 - dist, 0.0, 1.0);
#endif
#if defined(TEXTURE) || defined(DOT) || defined(ROUNDED)
    if (c.a <= 0.002) discard;
#endif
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

}  // namespace

bool GlRenderer::Impl::LinkPrograms(std::string& error) {
    meshProgram = Link(MESH_VS, MESH_FS, error);
    if (!meshProgram) return false;
    matteProgram = Link(MESH_VS, MESH_FS, error, "#define MATTE\n");
    if (!matteProgram) return false;
    matteOpenProgram = Link(MESH_VS, MESH_FS, error, "#define MATTE\n#define OPEN\n");
    if (!matteOpenProgram) return false;
    shadowProgram = Link(SHADOW_VS, SHADOW_FS, error);
    if (!shadowProgram) return false;
    const char* const quadDefines[QUAD_KINDS] = {
        "",                                    // QUAD_FLAT
        "#define ROUNDED\n",                   // QUAD_ROUNDED
        "#define TEXTURE\n",                   // QUAD_SPRITE
        "#define TEXTURE\n#define ROUNDED\n",  // QUAD_SPRITE_ROUNDED
        "#define TEXTURE\n#define GLYPH\n",    // QUAD_GLYPH
        "#define DOT\n",                       // QUAD_DOT
    };
    for (int k = 0; k < QUAD_KINDS; ++k) {
        quadPrograms[k] = Link(QUAD_VS, QUAD_FS, error, quadDefines[k]);
        if (!quadPrograms[k]) return false;
        glUseProgram(quadPrograms[k]);
        glUniform1i(glGetUniformLocation(quadPrograms[k], "uTexture"), 0);
    }
    glUseProgram(0);
    backdropProgram = Link(BACKDROP_VS, BACKDROP_FS, error);
    return backdropProgram != 0;
}

GLuint GlRenderer::Impl::Compile(GLenum kind, const char* body, const char* defines, std::string& error) {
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

GLuint GlRenderer::Impl::Link(const char* vs, const char* fs, std::string& error, const char* defines) {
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

}  // namespace tb
