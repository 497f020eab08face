#pragma once
// Kernel choice shared by the two table converters (private): level 5 and
// above take the vector kernels when the fixed-point form matched the
// tables (AVX2 when allowed), levels 1 to 4 the 64-bit kernel, level 0 the
// plain routine.

#include "imaging/converter.h"
#include "imaging/cpuinfo.h"

namespace zel::imaging {

/// 0 plain, 1 64-bit, 2 16-byte, 3 32-byte.
inline int ChooseTableKernel(bool fixedPointMatches)
{
    if (CpuInstructionLevel >= 5 && fixedPointMatches)
        return CpuAllowsAvx2() ? 3 : 2;
    return CpuInstructionLevel >= 1 ? 1 : 0;
}

/// The name a converter reports for its chosen kernel; "table" when the
/// vector kernels were allowed but the fixed-point form did not match.
inline const char* TableKernelName(bool vectorPath, bool fixedPointMatches, int kernel)
{
    static const char* const kNames[] = {"plain", "mmx64", "sse2", "avx2"};
    if (!vectorPath)
        return "plain";
    if (CpuInstructionLevel >= 5 && !fixedPointMatches)
        return "table";
    return kNames[kernel];
}

/// Binds a plain stripe routine `fn(t, src, dst, start, stripe)` of a table
/// converter: an empty stripe does nothing, and with `alpha` the alpha step
/// `alphaStep(t, src, dst, start, stripe)` follows the colour planes.
template <class T, class Fn, class AlphaStep>
TColorSpaceConversionProc BindTableStripe(const T& t, Fn fn, bool alpha, AlphaStep alphaStep)
{
    return [&t, fn, alpha, alphaStep](const TZelPictureBase& s, TZelPictureBase& d, int32_t start, int32_t stripe) {
        if (EmptyStripe(s, stripe))
            return;
        fn(t, s, d, start, stripe);
        if (alpha)
            alphaStep(t, s, d, start, stripe);
    };
}

/// The routine of a matrix cell that is served but writes nothing.
inline TColorSpaceConversionProc WritesNothingRoutine()
{
    return [](const TZelPictureBase&, TZelPictureBase&, int32_t, int32_t) {};
}

} // namespace zel::imaging
