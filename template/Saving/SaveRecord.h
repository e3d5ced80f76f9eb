#pragma once

#include <concepts>
#include <optional>
#include <string_view>

#include "platform/nrbf/Nrbf.h"

namespace Template {

// The code library that stored records name as their home; files written by this build carry it.
inline constexpr std::string_view GAME_LIBRARY_NAME =
    "Toybelt, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A record the save system can store: it converts to and from one serialized class object, and names
// the class shape a stored file must have to be read back as this record.
template <class T>
concept SaveRecord = requires(const T& value, const tb::nrbf::ClassValue& record) {
    { value.ToRecord() } -> std::same_as<tb::nrbf::ClassValue>;
    { T::FromRecord(record) } -> std::same_as<std::optional<T>>;
    { T::RecordShape() } -> std::same_as<const tb::nrbf::ClassShape&>;
};

}  // namespace Template
