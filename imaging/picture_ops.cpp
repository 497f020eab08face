#include "imaging/picture_ops.h"

#include "imaging/picture_ops_p.h"

#include <algorithm>

namespace zel::imaging {

TPictureOps PictureOps = kPictureOpsPlain;

TPictureOps PictureOpsForTier(KernelTier tier)
{
    TPictureOps ops = kPictureOpsPlain;
    const KernelTier usable = std::min(tier, MaxVectorTier());
    if (usable >= KernelTier::Sse2) {
        ops.MeanLines = &detail::MeanLines_Sse2;
        ops.MeanPairs = &detail::MeanPairs_Sse2;
        ops.MeanQuads = &detail::MeanQuads_Sse2;
        ops.SplitPairs = &detail::SplitPairs_Sse2;
    }
    if (usable >= KernelTier::Ssse3) {
        ops.Shuffle32 = &detail::Shuffle32_Ssse3;
        ops.Pack32To24 = &detail::Pack32To24_Ssse3;
        ops.Expand24To32 = &detail::Expand24To32_Ssse3;
    }
    return ops;
}

void InitPictureOps() { PictureOps = PictureOpsForTier(KernelTier::Avx2); }

} // namespace zel::imaging
