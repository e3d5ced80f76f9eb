/*
 * Converts the save fields to a record of named members and back, and derives the shape expected
 * of a stored file from the same conversion. ToRecord and FromRecord name the members separately,
 * so a field added to one must be added to the other. Reading is all or nothing: one missing or
 * differently typed member rejects the record.
 */
#include "template/Saving/SaveData.h"

namespace Template {

using tb::nrbf::ClassValue;
using tb::nrbf::Member;

ClassValue SaveData::ToRecord() const {
    ClassValue record{std::string(CLASS_NAME), std::string(GAME_LIBRARY_NAME), {}};
    record.members = {
        tb::nrbf::MakePrimitive("originalLevel", originalLevel),
        tb::nrbf::MakePrimitive("fakeLevel", fakeLevel),
        tb::nrbf::MakeArray("sources", sources),
        tb::nrbf::MakePrimitive("isAudioEnabled", isAudioEnabled),
        tb::nrbf::MakePrimitive("isHapticEnabled", isHapticEnabled),
        tb::nrbf::MakeArray("tutorials", tutorials),
    };
    return record;
}

namespace {

template <class T>
bool TakePrimitive(const ClassValue& record, std::string_view name, T& out) {
    const Member* member = record.Find(name);
    const T* value = member ? member->PrimitiveIf<T>() : nullptr;
    if (value) out = *value;
    return value != nullptr;
}

template <class T>
bool TakeArray(const ClassValue& record, std::string_view name, std::optional<std::vector<T>>& out) {
    const Member* member = record.Find(name);
    // The type is checked apart from the values, so an array member of the right type without
    // values is accepted and leaves the field unset.
    if (!member || member->Type() != tb::nrbf::ArrayMemberType<T>()) return false;
    if (const auto* values = member->ArrayIf<T>())
        out = *values;
    else
        out.reset();
    return true;
}

}  // namespace

std::optional<SaveData> SaveData::FromRecord(const ClassValue& record) {
    SaveData data;
    // With six names looked up and the count required to be six, a record with a seventh member
    // fails here.
    bool fits = record.className == CLASS_NAME && record.members.size() == RecordShape().members.size() &&
                TakePrimitive(record, "originalLevel", data.originalLevel) &&
                TakePrimitive(record, "fakeLevel", data.fakeLevel) &&
                TakeArray(record, "sources", data.sources) &&
                TakePrimitive(record, "isAudioEnabled", data.isAudioEnabled) &&
                TakePrimitive(record, "isHapticEnabled", data.isHapticEnabled) &&
                TakeArray(record, "tutorials", data.tutorials);
    if (!fits) return std::nullopt;
    return data;
}

const tb::nrbf::ClassShape& SaveData::RecordShape() {
    // Built on the first call from default values, then shared by later ones.
    static const tb::nrbf::ClassShape SHAPE = tb::nrbf::ShapeOf(SaveData{}.ToRecord());
    return SHAPE;
}

}  // namespace Template
