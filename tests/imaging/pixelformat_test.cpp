#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "imaging/converter.h"
#include "imaging/picture.h"

namespace zel::imaging {
namespace {

// Every row with a counterpart names a layout of the installed libavutil with
// the same chroma subsampling, component count and planes; the stored codes
// follow an older numbering, so the back-end maps by name.
TEST(PixelFormatInfo, CounterpartsMatchTheInstalledLibraryByName)
{
    int differing = 0;
    for (int i = 0; i < kPixelFormatCount; ++i) {
        const auto fmt = EPixelFormat(i);
        const TPixelFormatInformation& info = PixelFormatInfo[i];
        const char* name = FfPixelFormatName(fmt);
        SCOPED_TRACE(info.name);
        if (info.ff_pixfmt < 0) {
            EXPECT_EQ(name, nullptr);
            continue;
        }
        ASSERT_NE(name, nullptr);
        const AVPixelFormat installed = av_get_pix_fmt(name);
        ASSERT_NE(installed, AV_PIX_FMT_NONE) << name;
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(installed);
        ASSERT_NE(d, nullptr);
        if (info.pixel_type == PT_HW) {
            EXPECT_TRUE(d->flags & AV_PIX_FMT_FLAG_HWACCEL);
            continue;
        }
        EXPECT_EQ(d->log2_chroma_w, info.x_chroma_shift) << name;
        EXPECT_EQ(d->log2_chroma_h, info.y_chroma_shift) << name;
        if (info.pixel_type != PT_PALETTE) {
            // Four-channel rows without an alpha component count a padding channel.
            const bool padded = info.nb_channels == 4 && !(d->flags & AV_PIX_FMT_FLAG_ALPHA);
            EXPECT_EQ(d->nb_components, info.nb_channels - (padded ? 1 : 0)) << name;
        }
        if (int(installed) != info.ff_pixfmt)
            ++differing;
    }
    // The first sixteen codes never moved; the rest did in later library versions.
    for (EPixelFormat f : {PFMT_YUV420P, PFMT_YUYV422, PFMT_RGB24, PFMT_BGR24, PFMT_YUV422P, PFMT_YUV444P, PFMT_GRAY8,
                           PFMT_PAL8, PFMT_YUVJ420P, PFMT_YUVJ444P})
        EXPECT_EQ(av_get_pix_fmt(FfPixelFormatName(f)), PixelFormatInfo[f].ff_pixfmt) << PixelFormatInfo[f].name;
    RecordProperty("codes_differing_from_installed", differing);
}

TEST(PixelFormatInfo, RowsAreConsistent)
{
    for (int i = 0; i < kPixelFormatCount; ++i) {
        const TPixelFormatInformation& info = PixelFormatInfo[i];
        SCOPED_TRACE(info.name);
        EXPECT_EQ(&FormatInfo(EPixelFormat(i)), &info);
        EXPECT_LE(info.nb_planes, 3);
        if (info.pixel_type == PT_PALETTE) {
            EXPECT_EQ(info.alpha_plane, 1);
        }
        if (info.pixel_type == PT_PLANAR && IsYuvSpace(info.color_space)) {
            EXPECT_EQ(info.alpha_plane, 3);
        }
    }
    EXPECT_STREQ(PixelFormatInfo[PFMT_YUV420P].name, "YUV420P");
    EXPECT_STREQ(PixelFormatInfo[PFMT_YUV420P10BE].desc,
                 "planar YUV 4:2:0, 15bpp, (1 Cr & Cb sample per 2x2 Y samples), big-endian");
    EXPECT_EQ(PixelFormatInfo[PFMT_MONOBLACK].ff_pixfmt, 9);
    EXPECT_EQ(PixelFormatInfo[PFMT_BGRA32].alpha_bytepos, 3);
    EXPECT_EQ(PixelFormatInfo[PFMT_ARGB32].alpha_bytepos, 0);
    EXPECT_EQ(&FormatInfo(EPixelFormat(75)), &PixelFormatInfo[0]);
}

struct RangeCase {
    const std::array<uint8_t, 256>* table;
    int in, out;
};

TEST(RangeTables, MapTheRangeEnds)
{
    const RangeCase cases[] = {
        {&Y_FullToLimited, 0, 16},     {&Y_FullToLimited, 255, 235},  {&UV_FullToLimited, 0, 16},
        {&UV_FullToLimited, 128, 128}, {&UV_FullToLimited, 255, 239}, {&Y_LimitedToFull, 16, 0},
        {&Y_LimitedToFull, 235, 255},  {&Y_LimitedToFull, 236, 255},  {&Y_LimitedToFull, 15, 0},
        {&UV_LimitedToFull, 15, 0},    {&UV_LimitedToFull, 16, 1},    {&UV_LimitedToFull, 240, 255},
        {&UV_LimitedToFull, 241, 255}, {&UV_LimitedToFull, 128, 128},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ((*c.table)[c.in], c.out) << "input " << c.in;
    // Full to limited and back gives every full-range luma code back within one step.
    for (int i = 0; i < 256; ++i) {
        EXPECT_NEAR(Y_LimitedToFull[Y_FullToLimited[i]], i, 1);
        if (i > 0) {
            EXPECT_GE(Y_FullToLimited[i], Y_FullToLimited[i - 1]);
            EXPECT_GE(UV_LimitedToFull[i], UV_LimitedToFull[i - 1]);
        }
    }
}

TEST(ColorSimdConstants, HoldsTheBiasAndMaskWordsAligned)
{
    ASSERT_NE(ColorSimdConstants, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ColorSimdConstants) % 16, 0u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ColorSimdConstants[i], 512);
        EXPECT_EQ(ColorSimdConstants[8 + i], 255);
    }
}

TEST(Picture, GetPixelAddressFollowsThePlaneRules)
{
    OwnedPicture yuv(PFMT_YUV420P, 20, 10, true);
    ASSERT_TRUE(yuv->own_buffer);
    EXPECT_EQ(GetPixelAddress(*yuv, 1, 0, 5), yuv->data[1] + 2 * yuv->linesize[1]);
    EXPECT_EQ(GetPixelAddress(*yuv, 2, 7, 5), yuv->data[2] + 2 * yuv->linesize[2] + 3);
    EXPECT_EQ(GetPixelAddress(*yuv, 3, 7, 5), yuv->data[3] + 5 * yuv->linesize[3] + 7);
    EXPECT_EQ(GetPixelAddress(*yuv, 4, 7, 5), GetPixelAddress(*yuv, 0, 7, 5)); // plane modulo 4

    OwnedPicture rgb(PFMT_RGB24, 7, 3);
    EXPECT_EQ(GetPixelAddress(*rgb, 0, 3, 0), rgb->data[0] + 9);
    EXPECT_EQ(GetPixelAddress(*rgb, 0, 3, 2), rgb->data[0] + 2 * rgb->linesize[0] + 9);
    EXPECT_EQ(GetPixelAddress(*rgb, 1, 0, 0), nullptr);

    OwnedPicture nibble(PFMT_RGB4, 9, 2);
    EXPECT_EQ(GetPixelAddress(*nibble, 0, 5, 1), nibble->data[0] + nibble->linesize[0] + 2);
}

TEST(Picture, OwnedBuffersCoverEveryPlane)
{
    struct Case {
        EPixelFormat fmt;
        bool alpha;
        int planes;
    };
    for (const Case& c : {Case{PFMT_YUV420P, false, 3}, Case{PFMT_YUV420P, true, 4}, Case{PFMT_NV12, false, 2},
                          Case{PFMT_PAL8, false, 2}, Case{PFMT_BGRA32, true, 1}, Case{PFMT_YUV410P, true, 4}}) {
        TZelPictureBase pic;
        ASSERT_TRUE(AllocPictureBuffer(pic, c.fmt, 13, 7, c.alpha));
        int present = 0;
        for (int p = 0; p < 4; ++p) {
            if (pic.data[p]) {
                ++present;
                EXPECT_EQ(pic.linesize[p] % 32, 0);
            }
        }
        EXPECT_EQ(present, c.planes) << PixelFormatInfo[c.fmt].name;
        EXPECT_GT(pic.buffer_size, 0);
        FreePictureBuffer(pic);
        EXPECT_FALSE(pic.own_buffer);
        EXPECT_EQ(pic.data[0], nullptr);
    }
    TZelPictureBase hw;
    EXPECT_FALSE(AllocPictureBuffer(hw, PFMT_DXVA2_VLD, 4, 4));
    EXPECT_FALSE(AllocPictureBuffer(hw, PFMT_RGB24, 0, 4));
}

} // namespace
} // namespace zel::imaging
