#include "imaging/scaler_catalogue.h"

namespace zel::imaging {

namespace {
constexpr auto Z = SCALER_PROVIDER_ZEL;
constexpr auto I = SCALER_PROVIDER_IPP;
constexpr auto S = SCALER_PROVIDER_SWS;
} // namespace

// clang-format off
const TScalerInformation ScalerCatalogue[kScalerCount] = {
    {"Box (Zel)", "Box (Zel)", 0, Z, SCALER_ZEL_BOX, false},
    {"Fast Box (Zel)", "Fast Box (Zel)", 1, Z, SCALER_ZEL_FASTBOX, false},
    {"Linear (Zel)", "Linear (Zel)", 2, Z, SCALER_ZEL_LINEAR, false},
    {"Fast linear (Zel)", "Fast linear (Zel)", 3, Z, SCALER_ZEL_FASTLINEAR, false},
    {"Cosine (Zel)", "Cosine (Zel)", 4, Z, SCALER_ZEL_COSINE, false},
    {"Spline (Zel)", "Spline (Zel)", 5, Z, SCALER_ZEL_SPLINE, false},
    {"Mitchell (Zel)", "Mitchell (Zel)", 6, Z, SCALER_ZEL_MITCHELL, false},
    {"Cubic (Zel)", "Cubic (Zel)", 7, Z, SCALER_ZEL_CUBIC, false},
    {"Hermite (Zel)", "Hermite (Zel)", 8, Z, SCALER_ZEL_HERMITE, false},
    {"Lanczos (Zel)", "Windowed sinc Lanczos (Zel)", 9, Z, SCALER_ZEL_LANCZOS, false},
    {"Gaussian (Zel)", "Windowed sinc Gaussian (Zel)", 10, Z, SCALER_ZEL_GAUSSIAN, false},
    {"Blackman (Zel)", "Windowed sinc Blackman (Zel)", 11, Z, SCALER_ZEL_BLACKMAN, false},
    {"Hann (Zel)", "Windowed sinc Hann (Zel)", 12, Z, SCALER_ZEL_HANN, false},
    {"Hamming (Zel)", "Windowed sinc Hamming (Zel)", 13, Z, SCALER_ZEL_HAMMING, false},
    {"SinSh (Zel)", "Hyperbolic sine (Zel)", 14, Z, SCALER_ZEL_SINSH, false},
    {"Nearest Neighbour (IPP)", "Nearest Neighbour (Intel Performance Primitives)", 1, I,
     SCALER_ZEL_FASTBOX, false},
    {"Linear (IPP)", "Linear (Intel Performance Primitives)", 2, I, SCALER_ZEL_FASTLINEAR, false},
    {"Cubic (IPP)", "Cubic (Intel Performance Primitives)", 4, I, SCALER_ZEL_CUBIC, false},
    {"Cubic (IPP)", "Cubic 2 parameters (B=1, C=0) (Intel Performance Primitives)", 5, I,
     SCALER_ZEL_SPLINE, false},
    {"Catmullrom (IPP)",
     "Catmullrom (cubic) 2 parameters (B=0, C=1/2) (Intel Performance Primitives)", 6, I,
     SCALER_ZEL_MITCHELL, false},
    {"Cubic B05 C03 (IPP)", "Cubic 2 parameters (B=1/2, C=3/10) (Intel Performance Primitives)", 7,
     I, SCALER_ZEL_HERMITE, false},
    {"Super (IPP)", "Super downsampler (Intel Performance Primitives)", 8, I, SCALER_ZEL_LANCZOS,
     false},
    {"Lanczos (IPP)", "Lanczos (Intel Performance Primitives)", 16, I, SCALER_ZEL_LANCZOS, false},
    {"Fast bilinear (SWS)", "Fast bilinear (GNU Libswscale)", 1, S, SCALER_ZEL_FASTLINEAR, false},
    {"Bilinear (SWS)", "Bilinear (GNU Libswscale)", 2, S, SCALER_ZEL_LINEAR, false},
    {"Bicubic (SWS)", "Bicubic (GNU Libswscale)", 4, S, SCALER_ZEL_CUBIC, false},
    {"Experimental (SWS)", "Experimental (GNU Libswscale)", 8, S, SCALER_ZEL_COSINE, false},
    {"Point (SWS)", "Point (GNU Libswscale)", 16, S, SCALER_ZEL_FASTBOX, false},
    {"Area (SWS)", "Area (GNU Libswscale)", 32, S, SCALER_ZEL_BOX, false},
    {"Bicublin (SWS)", "Bicubic Y, Bilinear UV (GNU Libswscale)", 64, S, SCALER_ZEL_LINEAR, false},
    {"Gaussian (SWS)", "Gaussian (GNU Libswscale)", 128, S, SCALER_ZEL_GAUSSIAN, false},
    {"Sinc (SWS)", "Sinc (GNU Libswscale)", 256, S, SCALER_ZEL_BLACKMAN, false},
    {"Lanczos (SWS)", "Lanczos (GNU Libswscale)", 512, S, SCALER_ZEL_LANCZOS, false},
    {"Spline (SWS)", "Spline (GNU Libswscale)", 1024, S, SCALER_ZEL_SPLINE, false},
};
// clang-format on

} // namespace zel::imaging
