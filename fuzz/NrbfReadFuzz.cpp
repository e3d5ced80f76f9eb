// Fuzz target for the NRBF reader. Besides not crashing, every input must satisfy:
// - a rejection names an offset inside the input and a reason;
// - an accepted value writes out to a stream that reads back and writes out to the same bytes;
// - an input accepted against the SaveData shape is accepted without it and converts to a SaveData.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/nrbf/Nrbf.h"
#include "template/Saving/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    tb::nrbf::Result plain = tb::nrbf::Read(bytes);
    if (plain.Ok()) {
        std::vector<uint8_t> written = tb::nrbf::Write(*plain.value);
        tb::nrbf::Result again = tb::nrbf::Read(written);
        if (!again.Ok() || tb::nrbf::Write(*again.value) != written) __builtin_trap();
    } else if (plain.error.offset > size || plain.error.reason.empty()) {
        __builtin_trap();
    }

    tb::nrbf::Result shaped = tb::nrbf::Read(bytes, Template::SaveData::RecordShape());
    if (shaped.Ok() && (!plain.Ok() || !Template::SaveData::FromRecord(*shaped.value))) __builtin_trap();
    if (!shaped.Ok() && shaped.error.offset > size) __builtin_trap();
    return 0;
}
