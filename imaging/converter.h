#pragma once
// Colour converters and the registry that finds one for a pair of formats.
//
// Every converter derives from TColorConverterBase, chooses its routine in
// the constructor and exposes it as `Convert`; a pair its class accepts but
// cannot serve leaves `Convert` empty (Ready false). The registry holds class
// references (TColorConverterClass) in registration order and answers the
// first class whose CanConvert accepts the pair.
//
//   auto conv = TColorConverters::Converter(PFMT_YUV420P, PFMT_BGRA32);
//   if (conv && conv->Ready()) conv->Convert(src, dst, 0, src.height);

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/picture.h"
#include "imaging/pixelformat.h"

namespace zel::imaging {

/// A converter's routine: converts the lines StartLine .. StartLine +
/// StripeSize - 1 of src into the same lines of dst, src.width pixels each.
using TColorSpaceConversionProc =
    std::function<void(const TZelPictureBase& src, TZelPictureBase& dst, int32_t StartLine, int32_t StripeSize)>;

/// True when a stripe converts nothing: no lines asked for, or a source whose
/// width or height is 0 or less (an empty picture). Every routine, at every
/// kernel level, returns at once for such a stripe; the vector kernels would
/// otherwise turn a negative pixel count into a huge one.
inline bool EmptyStripe(const TZelPictureBase& src, int32_t StripeSize)
{
    return StripeSize <= 0 || src.width <= 0 || src.height <= 0;
}

/// Base of all colour converters: the formats, their chroma shifts and the
/// chosen routine. Instances are owned by whoever created them; they are not
/// copyable because the routine is bound to the instance.
class TColorConverterBase {
public:
    /// Stores the formats and the chroma shifts of both; assigns no routine.
    TColorConverterBase(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness, float contrast,
                        float saturation, TYUVStandard Standard);
    virtual ~TColorConverterBase();
    TColorConverterBase(const TColorConverterBase&) = delete;
    TColorConverterBase& operator=(const TColorConverterBase&) = delete;

    /// Read accessor of Ready: true exactly when a routine was chosen.
    virtual bool GetReady() const;
    bool Ready() const { return GetReady(); }
    /// The base class accepts no pair.
    static bool CanConvert(EPixelFormat src, EPixelFormat dst);

    EPixelFormat src_pix;
    EPixelFormat dst_pix;
    int32_t SrcXShift, SrcYShift;
    int32_t DstXShift, DstYShift;
    /// The routine chosen at construction; empty when the pair is unserved.
    TColorSpaceConversionProc Convert;
};

/// What the registry knows of a converter class: its name, its acceptance
/// rule and its (virtual) constructor.
struct TColorConverterClassInfo {
    const char* name;
    bool (*CanConvert)(EPixelFormat src, EPixelFormat dst);
    std::unique_ptr<TColorConverterBase> (*Create)(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness,
                                                   float contrast, float saturation, TYUVStandard Standard);
};

/// Class reference through which the registry calls CanConvert and Create.
using TColorConverterClass = const TColorConverterClassInfo*;

/// The class reference of converter class T (T needs a static CanConvert,
/// the six-argument constructor and a static `kClassName`).
template <class T>
TColorConverterClass ConverterClassOf()
{
    static const TColorConverterClassInfo info{T::kClassName, &T::CanConvert,
                                               [](EPixelFormat s, EPixelFormat d, float b, float c, float sat,
                                                  TYUVStandard std) -> std::unique_ptr<TColorConverterBase> {
                                                   return std::make_unique<T>(s, d, b, c, sat, std);
                                               }};
    return &info;
}

/// The converter registry. All operations are class-level and create the
/// process-wide ConverterRegistry on first use. No lock: register during
/// start-up only, look up from any thread afterwards.
class TColorConverters {
public:
    /// Appends the class; false when it is registered already.
    static bool RegisterConverter(TColorConverterClass AConverter);
    /// Removes the class; false when it is absent.
    static bool UnRegisterConverter(TColorConverterClass AConverter);
    /// True when any registered class accepts the pair.
    static bool CanConvert(EPixelFormat Src, EPixelFormat Dst);
    /// A new instance of the first class accepting the pair (brightness 0,
    /// contrast 1, saturation 1, YUVSTD_SMPTE_170M), or null.
    static std::unique_ptr<TColorConverterBase> Converter(EPixelFormat Src, EPixelFormat Dst);

    /// Destroys the process-wide registry (module shutdown); the next use
    /// creates a fresh, empty one.
    static void DestroyRegistry();

    std::vector<TColorConverterClass> FConverterList;
};

/// The process-wide registry, null before first use and after shutdown.
extern TColorConverters* ConverterRegistry;

/// Range tables between full-range and limited-range YUV codes (filled by
/// InitialiseColorConversion).
extern std::array<uint8_t, 256> Y_FullToLimited;
extern std::array<uint8_t, 256> UV_FullToLimited;
extern std::array<uint8_t, 256> Y_LimitedToFull;
extern std::array<uint8_t, 256> UV_LimitedToFull;

/// Sixteen 16-bit words, eight of 512 then eight of 255, 16-byte aligned on
/// the heap; the chroma bias and the byte mask of the vector kernels.
extern int16_t* ColorSimdConstants;

/// Fills the four range tables (also done by InitialiseColorConversion).
void FillRangeTables();

/// Module start-up of the converters: allocates ColorSimdConstants,
/// registers `classes` in the order given (the imaging start-up passes the
/// five converter classes) and fills the range tables.
void InitialiseColorConversion(std::initializer_list<TColorConverterClass> classes);

/// Module shutdown: destroys the registry and frees ColorSimdConstants.
void FinaliseColorConversion();

} // namespace zel::imaging
