/*
 * Draws each ribbon as one triangle strip through the mesh program, streaming its vertices into a
 * single shared buffer. Attributes that meshes read from arrays, such as the matrix and colours,
 * are constants here.
 */
#include "platform/render/GlRendererImpl.h"

namespace tb {

void GlRenderer::Impl::InitRibbons() {
    glGenVertexArrays(1, &ribbonVao);
    glBindVertexArray(ribbonVao);
    glGenBuffers(1, &ribbonBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glEnableVertexAttribArray(A_POSITION);
    glVertexAttribPointer(A_POSITION, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(A_NORMAL);
    glVertexAttribPointer(A_NORMAL, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // This constant belongs to the context, not to the vertex array: setting A_COLOR elsewhere
    // would tint the ribbons.
    glVertexAttrib4f(A_COLOR, 1, 1, 1, 1);
}

void GlRenderer::Impl::DrawRibbons(const DrawList& list) {
    if (list.ribbons.empty()) return;
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    // The columns of an identity matrix, so ribbon vertices are taken as world positions.
    for (int k = 0; k < 4; ++k) {
        Vec4 col(0);
        col[k] = 1;
        glVertexAttrib4f(A_MODEL0 + static_cast<GLuint>(k), col.x, col.y, col.z, col.w);
    }
    for (const Ribbon& r : list.ribbons) {
        std::vector<float>& v = ribbonScratch;
        v.clear();
        for (const RibbonVertex& rv : r.vertices)
            v.insert(v.end(),
                     {rv.position.x, rv.position.y, rv.position.z, rv.normal.x, rv.normal.y, rv.normal.z});
        // A new store for each ribbon lets the buffer be refilled while earlier draws may still
        // read the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STREAM_DRAW);
        glVertexAttrib4f(A_INSTANCE_COLOR, r.color.x, r.color.y, r.color.z, r.color.w);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(r.vertices.size()));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

}  // namespace tb
