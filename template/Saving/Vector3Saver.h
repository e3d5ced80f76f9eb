#pragma once

#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/nrbf/Nrbf.h"
#include "template/Saving/SaveRecord.h"

namespace Template {

// A 3D vector in a form the save system can store (members x, y, z as Single).
class Vector3Saver {
public:
    static constexpr std::string_view CLASS_NAME = "Template.Vector3Saver";

    Vector3Saver() = default;
    explicit Vector3Saver(const glm::vec3& vector) : _x(vector.x), _y(vector.y), _z(vector.z) {}

    glm::vec3 GetVector3() const { return {_x, _y, _z}; }

    tb::nrbf::ClassValue ToRecord() const;
    static std::optional<Vector3Saver> FromRecord(const tb::nrbf::ClassValue& record);
    static const tb::nrbf::ClassShape& RecordShape();

    bool operator==(const Vector3Saver&) const = default;

private:
    float _x = 0.0f;
    float _y = 0.0f;
    float _z = 0.0f;
};

}  // namespace Template
