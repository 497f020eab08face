#include "imaging/picture.h"

#include <cstdlib>
#include <cstring>

namespace zel::imaging {

const TPixelFormatInformation& GetPictureFormatInfo(const TZelPictureBase& picture)
{
    return FormatInfo(picture.pixel_format);
}

uint8_t* GetPixelAddress(const TZelPictureBase& picture, int plane, int x, int y)
{
    const int p = plane & 3;
    uint8_t* base = picture.data[p];
    if (!base)
        return nullptr;
    const TPixelFormatInformation& info = GetPictureFormatInfo(picture);
    const intptr_t ls = picture.linesize[p];
    switch (p) {
    case 0:
        if (info.nb_planes == 1)
            return base + ls * y + ((intptr_t(info.bpp) * x) >> 3);
        return base + ls * y + x;
    case 1:
    case 2: return base + intptr_t(y >> info.y_chroma_shift) * ls + (x >> info.x_chroma_shift);
    default: return base + ls * y + x;
    }
}

namespace {

int64_t alignUp(int64_t v, int align) { return (v + align - 1) & ~int64_t(align - 1); }

} // namespace

bool AllocPictureBuffer(TZelPictureBase& picture, EPixelFormat fmt, int width, int height, bool withAlpha, int align)
{
    FreePictureBuffer(picture);
    picture.pixel_format = fmt;
    picture.width = width;
    picture.height = height;
    if (!IsKnownPixelFormat(fmt))
        return false;
    const TPixelFormatInformation& info = FormatInfo(fmt);
    if (width < 1 || height < 1 || info.pixel_type == PT_HW)
        return false;
    if (align < 16 || (align & (align - 1)))
        align = 16;

    int64_t ls[4] = {0, 0, 0, 0};
    int64_t lines[4] = {0, 0, 0, 0};
    const int cw = (width + (1 << info.x_chroma_shift) - 1) >> info.x_chroma_shift;
    const int ch = (height + (1 << info.y_chroma_shift) - 1) >> info.y_chroma_shift;
    const int sampleBytes = info.cbits > 8 ? 2 : 1;
    if (info.pixel_type == PT_PALETTE) {
        ls[0] = alignUp(int64_t(width) * (info.cbits > 8 ? 2 : 1), align);
        lines[0] = height;
        ls[1] = 4 * (int64_t(1) << info.cbits);
        lines[1] = 1;
    } else if (info.nb_planes == 1) {
        ls[0] = alignUp((int64_t(info.bpp) * width + 7) / 8, align);
        lines[0] = height;
    } else if (info.nb_planes == 2) { // NV12 / NV21
        ls[0] = alignUp(width, align);
        lines[0] = height;
        ls[1] = alignUp(int64_t(cw) * 2, align);
        lines[1] = ch;
    } else {
        ls[0] = alignUp(int64_t(width) * sampleBytes, align);
        lines[0] = height;
        ls[1] = ls[2] = alignUp(int64_t(cw) * sampleBytes, align);
        lines[1] = lines[2] = ch;
    }
    if (withAlpha && info.alpha_plane == 3 && IsYuvSpace(info.color_space)) {
        ls[3] = alignUp(width, align);
        lines[3] = height;
    }
    int64_t total = 0;
    for (int p = 0; p < 4; ++p)
        total += ls[p] * lines[p];
    if (total > INT32_MAX)
        return false;
    auto* block = static_cast<uint8_t*>(std::aligned_alloc(size_t(align), size_t(alignUp(total, align))));
    if (!block)
        return false;
    std::memset(block, 0, size_t(total));
    int64_t offset = 0;
    for (int p = 0; p < 4; ++p) {
        if (!ls[p])
            continue;
        picture.data[p] = block + offset;
        picture.linesize[p] = int32_t(ls[p]);
        offset += ls[p] * lines[p];
    }
    picture.own_buffer = true;
    picture.buffer_size = int32_t(total);
    return true;
}

void FreePictureBuffer(TZelPictureBase& picture)
{
    if (picture.own_buffer) {
        // Planes of an owned buffer lie in one block that starts at the first present plane.
        for (uint8_t* d : picture.data) {
            if (d) {
                std::free(d);
                break;
            }
        }
    }
    for (int p = 0; p < 4; ++p) {
        picture.data[p] = nullptr;
        picture.linesize[p] = 0;
    }
    picture.own_buffer = false;
    picture.buffer_size = 0;
}

} // namespace zel::imaging
