#pragma once
// Stripe-parallel conversion: a picture is cut into even horizontal stripes
// and the stripes are converted at once on the task pool, each with the
// converter's Convert(src, dst, StartLine, StripeSize).
//
// Table converters are read-only during a call, so one instance serves every
// stripe. TRGBtoRGBConverter (line counter, palette buffer) and
// TPaletteToYUVConverter (palette buffer) keep per-call state: each stripe
// gets its own instance of the same pair. Stripes start on multiples of 8
// lines, which keeps every chroma cell (up to 4 lines) and the dither
// pattern (8 lines, restarting with each stripe) the same as in one
// whole-picture call.
//
//   ConvertInStripes(*conv, src, dst);   // two stripes per thread, global pool

#include "imaging/converter.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zel::tasks {
class ITaskPool;
}

namespace zel::imaging {

/// A stripe: first line and line count.
struct TStripe {
    int StartLine;
    int StripeSize;
};

/// Lines per alignment step of the stripes.
inline constexpr int kStripeAlign = 8;

/// Splits `height` lines into at most `count` stripes of nearly equal size,
/// each starting on a multiple of `align` lines; never an empty stripe.
std::vector<TStripe> PlanStripes(int height, int count, int align = kStripeAlign);

/// Runs work(i) for i = 0 .. count - 1 on the pool's workers and the calling
/// thread together and returns when every call has returned. Each thread
/// takes the next index until none is left, so a worker that wakes late (its
/// processor busy with other programs) finds the work done instead of
/// holding the others up; work is only called before this function returns.
/// Without a pool every call runs in the caller.
void RunStripes(tasks::ITaskPool* pool, int count, const std::function<void(int)>& work);

/// Converts the whole picture src into dst in `stripes` stripes on `pool`
/// (null: the global pool; without one, in the caller) and returns when all
/// are converted. stripes 0 chooses two per thread (the pool's workers and
/// the caller), which evens out threads that start late. The pool must stay
/// open meanwhile (a closing pool drops pending work). Returns false when
/// the converter is not Ready or a per-stripe instance could not be made
/// Ready.
bool ConvertInStripes(TColorConverterBase& converter, const TZelPictureBase& src, TZelPictureBase& dst, int stripes = 0,
                      tasks::ITaskPool* pool = nullptr);

} // namespace zel::imaging
