/*
 * Converts a 3D vector to and from an NRBF class record. RecordShape takes its shape from what
 * ToRecord writes, while FromRecord repeats the member names and count, so a change to the members
 * must be made in both.
 */
#include "template/Saving/Vector3Saver.h"

namespace Template {

tb::nrbf::ClassValue Vector3Saver::ToRecord() const {
    return {std::string(CLASS_NAME),
            std::string(GAME_LIBRARY_NAME),
            {tb::nrbf::MakePrimitive("x", _x), tb::nrbf::MakePrimitive("y", _y),
             tb::nrbf::MakePrimitive("z", _z)}};
}

std::optional<Vector3Saver> Vector3Saver::FromRecord(const tb::nrbf::ClassValue& record) {
    if (record.className != CLASS_NAME || record.members.size() != 3) return std::nullopt;
    const tb::nrbf::Member* x = record.Find("x");
    const tb::nrbf::Member* y = record.Find("y");
    const tb::nrbf::Member* z = record.Find("z");
    // The dereferences below rely on this test: each member must be present and hold a float.
    if (!x || !y || !z || !x->PrimitiveIf<float>() || !y->PrimitiveIf<float>() || !z->PrimitiveIf<float>()) {
        return std::nullopt;
    }
    return Vector3Saver(
        glm::vec3(*x->PrimitiveIf<float>(), *y->PrimitiveIf<float>(), *z->PrimitiveIf<float>()));
}

const tb::nrbf::ClassShape& Vector3Saver::RecordShape() {
    // Built once, on the first call, from a zero vector.
    static const tb::nrbf::ClassShape SHAPE = tb::nrbf::ShapeOf(Vector3Saver{}.ToRecord());
    return SHAPE;
}

}  // namespace Template
