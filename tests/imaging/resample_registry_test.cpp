// The five converter classes registered in start-up order: each format pair
// finds the class its acceptance rule names, and instances are Ready or not
// as the pair is served.

#include "imaging/converter.h"
#include "imaging/module.h"
#include "imaging/palette2yuv.h"
#include "imaging/rgb2rgb.h"
#include "imaging/rgb2yuv_table.h"
#include "imaging/yuv2rgb_table.h"
#include "imaging/yuv2yuv.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace zel::imaging {
namespace {

// The program's environment has run InitialiseImaging, as a program's start-up does.
TEST(ImagingModule, RegistersTheFiveClassesInOrderAndShutsDownInReverse)
{
    ASSERT_NE(ConverterRegistry, nullptr);
    std::vector<std::string> names;
    for (TColorConverterClass cls : ConverterRegistry->FConverterList)
        names.emplace_back(cls->name);
    EXPECT_EQ(names, (std::vector<std::string>{"TYUVToRGBTable", "TPaletteToYUVConverter", "TRGBToYUVTable",
                                               "TRGBtoRGBConverter", "TYUVtoYUVConverter"}));
    auto conv = TColorConverters::Converter(PFMT_YUV420P, PFMT_BGRA32);
    ASSERT_TRUE(conv);
    EXPECT_TRUE(conv->Ready());

    FinaliseImaging();
    EXPECT_EQ(ConverterRegistry, nullptr);
    EXPECT_EQ(ColorSimdConstants, nullptr);
    // A lookup after shutdown finds a fresh, empty registry.
    EXPECT_FALSE(TColorConverters::Converter(PFMT_YUV420P, PFMT_BGRA32));
    TColorConverters::DestroyRegistry();
    // The other tests of this program expect the library started.
    InitialiseImaging();
}

TEST(ConverterRegistryClasses, PairsFindTheirClasses)
{
    struct Case {
        EPixelFormat src, dst;
        const std::type_info& cls;
        bool ready;
    };
    const Case cases[] = {
        {PFMT_PAL8, PFMT_YUV420P, typeid(TPaletteToYUVConverter), true},
        {PFMT_PAL8, PFMT_NV12, typeid(TPaletteToYUVConverter), false},
        {PFMT_BGRA32, PFMT_RGB24, typeid(TRGBtoRGBConverter), true},
        {PFMT_PAL4, PFMT_BGRA32, typeid(TRGBtoRGBConverter), true},
        {PFMT_RGB565LE, PFMT_BGRA32, typeid(TRGBtoRGBConverter), false},
        {PFMT_YUV422P, PFMT_YUV420P, typeid(TYUVtoYUVConverter), true},
        {PFMT_NV21, PFMT_YUV420P, typeid(TYUVtoYUVConverter), false},
    };
    for (const Case& c : cases) {
        auto conv = TColorConverters::Converter(c.src, c.dst);
        ASSERT_TRUE(conv) << FormatInfo(c.src).name << " -> " << FormatInfo(c.dst).name;
        EXPECT_EQ(typeid(*conv), c.cls) << FormatInfo(c.src).name << " -> " << FormatInfo(c.dst).name;
        EXPECT_EQ(conv->Ready(), c.ready) << FormatInfo(c.src).name << " -> " << FormatInfo(c.dst).name;
    }
    // No class takes YUV to anything but 4:2:0 planar besides RGB, nor grey out.
    EXPECT_FALSE(TColorConverters::Converter(PFMT_YUV420P, PFMT_YUV422P));
    EXPECT_FALSE(TColorConverters::Converter(PFMT_BGRA32, PFMT_GRAY8));
}

} // namespace
} // namespace zel::imaging
