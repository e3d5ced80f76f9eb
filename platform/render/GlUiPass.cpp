#include "platform/render/GlRendererImpl.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace tb {

void GlRenderer::Impl::DrawUi(const DrawList& list) {
    if (list.screenQuads.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quadProgram);
    const Mat4 pixels =
        glm::ortho(0.0f, static_cast<float>(list.width), 0.0f, static_cast<float>(list.height));
    glUniformMatrix4fv(glGetUniformLocation(quadProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(pixels));
    glUniform1i(glGetUniformLocation(quadProgram, "uTexture"), 0);
    std::vector<GLuint> textures;
    const GLuint font = FontTexture();
    for (const ScreenQuad& q : list.screenQuads) {
        const Vec3 p[4] = {Vec3(q.corners[0], 0), Vec3(q.corners[1], 0), Vec3(q.corners[2], 0),
                           Vec3(q.corners[3], 0)};
        const Vec2 half(glm::length(q.corners[3] - q.corners[0]) * 0.5f,
                        glm::length(q.corners[1] - q.corners[0]) * 0.5f);
        const float radius = std::min({q.cornerRadius, half.x, half.y});
        PushQuad(p, q.glyph ? q.uv0 : Vec2(0, 1), q.glyph ? q.uv1 : Vec2(1, 0), q.color, half,
                 q.glyph ? 1.0f : 0.0f, radius);
        textures.push_back(q.glyph ? font : SpriteTexture(q.sprite));
    }
    FlushQuads(textures);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace tb
