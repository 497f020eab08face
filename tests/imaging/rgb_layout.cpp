#include "rgb_layout.h"

namespace zel::imaging::test {

namespace {

bool redHigh16(EPixelFormat f)
{
    return f == PFMT_RGB565LE || f == PFMT_RGB565BE || f == PFMT_RGB555LE || f == PFMT_RGB555BE || f == PFMT_RGB444LE ||
           f == PFMT_RGB444BE;
}
bool bigEndian16(EPixelFormat f)
{
    return f == PFMT_RGB565BE || f == PFMT_BGR565BE || f == PFMT_RGB555BE || f == PFMT_BGR555BE || f == PFMT_RGB444BE ||
           f == PFMT_BGR444BE;
}

} // namespace

std::array<int, 3> rgbFieldBits(EPixelFormat f)
{
    switch (f) {
    case PFMT_RGB565LE:
    case PFMT_RGB565BE:
    case PFMT_BGR565LE:
    case PFMT_BGR565BE: return {5, 6, 5};
    case PFMT_RGB555LE:
    case PFMT_RGB555BE:
    case PFMT_BGR555LE:
    case PFMT_BGR555BE: return {5, 5, 5};
    case PFMT_RGB444LE:
    case PFMT_RGB444BE:
    case PFMT_BGR444LE:
    case PFMT_BGR444BE: return {4, 4, 4};
    case PFMT_RGB8:
    case PFMT_BGR8: return {3, 3, 2};
    case PFMT_RGB4_BYTE:
    case PFMT_BGR4_BYTE: return {1, 2, 1};
    default: return {8, 8, 8};
    }
}

int rgbBytes(EPixelFormat f) { return PixelFormatInfo[f].bpp / 8; }

std::array<int, 3> readRgb(EPixelFormat f, const uint8_t* p)
{
    switch (f) {
    case PFMT_BGRA32: return {p[2], p[1], p[0]};
    case PFMT_RGBA32: return {p[0], p[1], p[2]};
    case PFMT_ARGB32: return {p[1], p[2], p[3]};
    case PFMT_ABGR32: return {p[3], p[2], p[1]};
    case PFMT_RGB24: return {p[0], p[1], p[2]};
    case PFMT_BGR24: return {p[2], p[1], p[0]};
    case PFMT_RGB8: return {p[0] >> 5, (p[0] >> 2) & 7, p[0] & 3};
    case PFMT_BGR8: return {p[0] & 7, (p[0] >> 3) & 7, p[0] >> 6};
    case PFMT_RGB4_BYTE: return {(p[0] >> 3) & 1, (p[0] >> 1) & 3, p[0] & 1};
    case PFMT_BGR4_BYTE: return {p[0] & 1, (p[0] >> 1) & 3, (p[0] >> 3) & 1};
    default: break;
    }
    const int v = bigEndian16(f) ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    const auto bits = rgbFieldBits(f);
    const int low = v & ((1 << bits[2]) - 1);
    const int mid = (v >> bits[2]) & ((1 << bits[1]) - 1);
    const int high = (v >> (bits[2] + bits[1])) & ((1 << bits[0]) - 1);
    return redHigh16(f) ? std::array<int, 3>{high, mid, low} : std::array<int, 3>{low, mid, high};
}

} // namespace zel::imaging::test
