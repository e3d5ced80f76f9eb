// Writes the NRBF fuzz seed corpus into the directory given as the only argument: SaveData records as
// the game stores them, plus streams with every member kind and the layout variations the reader accepts.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/nrbf/Nrbf.h"
#include "template/Saving/SaveData.h"

namespace {

using namespace tb::nrbf;

std::vector<uint8_t> Hex(std::initializer_list<const char*> parts) {
    std::vector<uint8_t> bytes;
    for (const char* part : parts) {
        for (std::size_t i = 0; part[i] && part[i + 1]; i += 2) {
            bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(part + i, 2), nullptr, 16)));
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed directory>\n", argv[0]);
        return 64;
    }
    const std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);

    std::vector<std::vector<uint8_t>> seeds;
    Template::SaveData fresh;
    fresh.tutorials = std::vector<bool>(Template::SaveData::TUTORIAL_COUNT, false);
    Template::SaveData played = fresh;
    played.isHapticEnabled = true;
    (*played.tutorials)[0] = true;
    played.originalLevel = 7;
    played.sources = std::vector<float>{1.0f, 0.25f};
    Template::SaveData empty;
    empty.sources = std::vector<float>{};
    empty.tutorials = std::vector<bool>{};
    for (const Template::SaveData& data : {fresh, played, empty, Template::SaveData{}}) {
        seeds.push_back(Write(data.ToRecord()));
    }
    seeds.push_back(
        Write({"Game.Everything",
               "Lib",
               {MakePrimitive("a", int64_t{-1}), MakePrimitive("b", 2.5), MakePrimitive("c", uint16_t{9}),
                MakeString("d", "text"), MakeString("e", std::nullopt),
                MakeArray<int32_t>("f", std::vector<int32_t>{1, 2}), MakeArray<double>("g", std::nullopt),
                MakeArray<uint8_t>("h", std::vector<uint8_t>{0xff})}}));
    // Two members sharing one string by reference, the way .NET writes a repeated string.
    seeds.push_back(
        Hex({"0001000000ffffffff0100000000000000", "0c020000000358595a", "05010000000444656d6f02000000",
             "01610162", "0101", "02000000", "06030000000178", "0903000000", "0b"}));
    // A string written after the class record, an extra library and a single-null run.
    seeds.push_back(Hex({"0001000000ffffffff0100000000000000", "0c020000000358595a", "0c0500000001", "4c",
                         "05010000000444656d6f02000000", "01610162", "0101", "02000000", "0903000000", "0d01",
                         "060300000004746578740b"}));

    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(directory / ("seed-" + std::to_string(i)), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seeds[i].data()),
                  static_cast<std::streamsize>(seeds[i].size()));
        if (!out) {
            std::fprintf(stderr, "cannot write seed %zu\n", i);
            return 1;
        }
    }
    std::printf("wrote %zu seeds to %s\n", seeds.size(), directory.c_str());
    return 0;
}
