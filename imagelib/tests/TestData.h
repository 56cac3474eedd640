#pragma once
// Fixture files of the image library's tests and a reader of their PPM sources.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"

namespace glivet::test {

inline std::filesystem::path DataPath(const std::string& name)
{
    return std::filesystem::path(LUM_TEST_DATA_DIR) / name;
}

inline std::vector<uint8_t> ReadData(const std::string& name)
{
    std::ifstream in(DataPath(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

[[nodiscard]] inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | (b[at + 1] << 8));
}
[[nodiscard]] inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

/// A plain-text PPM (P3): the colours every fixture was made from.
struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<plat::Color> pixels;  // row-major, top row first
    [[nodiscard]] plat::Color At(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

inline Ppm ReadPpm(const std::string& name)
{
    std::ifstream in(DataPath(name));
    std::string magic;
    int maxValue = 0;
    Ppm ppm;
    in >> magic >> ppm.width >> ppm.height >> maxValue;
    for (int i = 0; i < ppm.width * ppm.height; ++i) {
        int r = 0, g = 0, b = 0;
        in >> r >> g >> b;
        ppm.pixels.push_back(plat::RGB(uint8_t(r), uint8_t(g), uint8_t(b)));
    }
    return ppm;
}

}  // namespace glivet::test
