#pragma once
// The catalogue of picture scalers: the in-house kernels, the Intel IPP
// resize methods and the libswscale methods, one row per EScaler value.

#include <cstdint>

namespace zel::imaging {

/// Who implements a scaler row.
enum EScalerProvider : std::uint8_t {
    SCALER_PROVIDER_ZEL, ///< in-house kernels
    SCALER_PROVIDER_IPP, ///< Intel IPP resize functions (never loaded here)
    SCALER_PROVIDER_SWS, ///< libswscale, loaded at run time when installed
};

/// Every scaler, in catalogue order.
enum EScaler : std::uint8_t {
    SCALER_ZEL_BOX,
    SCALER_ZEL_FASTBOX,
    SCALER_ZEL_LINEAR,
    SCALER_ZEL_FASTLINEAR,
    SCALER_ZEL_COSINE,
    SCALER_ZEL_SPLINE,
    SCALER_ZEL_MITCHELL,
    SCALER_ZEL_CUBIC,
    SCALER_ZEL_HERMITE,
    SCALER_ZEL_LANCZOS,
    SCALER_ZEL_GAUSSIAN,
    SCALER_ZEL_BLACKMAN,
    SCALER_ZEL_HANN,
    SCALER_ZEL_HAMMING,
    SCALER_ZEL_SINSH,
    SCALER_IPP_NN,
    SCALER_IPP_LINEAR,
    SCALER_IPP_CUBIC,
    SCALER_IPP_BSPLINE,
    SCALER_IPP_CATMULLROM,
    SCALER_IPP_B05C03,
    SCALER_IPP_SUPER,
    SCALER_IPP_LANCZOS,
    SCALER_SWS_FAST_BILINEAR,
    SCALER_SWS_BILINEAR,
    SCALER_SWS_BICUBIC,
    SCALER_SWS_X,
    SCALER_SWS_POINT,
    SCALER_SWS_AREA,
    SCALER_SWS_BICUBLIN,
    SCALER_SWS_GAUSS,
    SCALER_SWS_SINC,
    SCALER_SWS_LANCZOS,
    SCALER_SWS_SPLINE,
};

/// Number of EScaler values.
inline constexpr int kScalerCount = SCALER_SWS_SPLINE + 1;

/// One catalogue row. `enum_` is the provider's own code of the method: the
/// in-house kernel number, the IPP interpolation constant or the libswscale
/// flag (the trailing underscore only because `enum` is a C++ keyword).
struct TScalerInformation {
    const char* shortname;
    const char* name;
    std::int32_t enum_;
    EScalerProvider provider;
    EScaler alternative; ///< in-house scaler used when the provider is unavailable
    bool omp;            ///< a multi-threaded variant exists
};

/// The catalogue, indexed by EScaler.
extern const TScalerInformation ScalerCatalogue[kScalerCount];

} // namespace zel::imaging
