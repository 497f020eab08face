#pragma once
// Kernel choice shared by the two table converters (private): instruction
// level 5 and above takes the vector kernels when the fixed-point form
// matched the tables (Avx2 when allowed, else Sse2), levels 1 to 4 the
// Word64 kernel, level 0 the plain routine.

#include "imaging/converter.h"
#include "imaging/cpuinfo.h"
#include "imaging/kernel_tier.h"

namespace zel::imaging {

/// Plain, Word64, Sse2 or Avx2.
inline KernelTier ChooseTableKernel(bool fixedPointMatches)
{
    if (CpuInstructionLevel >= 5 && fixedPointMatches)
        return CpuAllowsAvx2() ? KernelTier::Avx2 : KernelTier::Sse2;
    return CpuInstructionLevel >= 1 ? KernelTier::Word64 : KernelTier::Plain;
}

/// The name a converter reports for its chosen kernel; "table" when the
/// vector kernels were allowed but the fixed-point form did not match.
inline const char* TableKernelName(bool vectorPath, bool fixedPointMatches, KernelTier kernel)
{
    if (!vectorPath)
        return "plain";
    if (CpuInstructionLevel >= 5 && !fixedPointMatches)
        return "table";
    return KernelTierName(kernel);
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
