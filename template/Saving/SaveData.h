#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/nrbf/Nrbf.h"
#include "template/Saving/SaveRecord.h"

namespace Template {

// The player's settings and tutorial progress, as kept in the save file. Fields are in file order.
struct SaveData {
    static constexpr std::string_view CLASS_NAME = "Template.SaveData";
    // Tutorial flags written by a reset; also the most tutorial units the record can hold.
    static constexpr std::size_t TUTORIAL_COUNT = 12;

    int32_t originalLevel = 0;
    int32_t fakeLevel = 0;
    std::optional<std::vector<float>> sources;
    bool isAudioEnabled = false;
    bool isHapticEnabled = false;
    std::optional<std::vector<bool>> tutorials;

    tb::nrbf::ClassValue ToRecord() const;
    // The record's fields; nullopt if it does not have this record's shape (see RecordShape).
    static std::optional<SaveData> FromRecord(const tb::nrbf::ClassValue& record);
    static const tb::nrbf::ClassShape& RecordShape();

    bool operator==(const SaveData&) const = default;
};

}  // namespace Template
