#include "audio/channels.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zel::audio {

// clang-format off
const char *const ChannelNames[kChannelDefinitions] = {
    "front left", "front right", "front center", "low frequency", "back left", "back right",
    "front left of center", "front right of center", "back center", "side left", "side right", "top center",
    "top front left", "top front center", "top front right", "top back left", "top back center",
    "top back right", "", "", "", "", "", "", "", "", "", "", "", "stereo downmix left",
    "stereo downmix right"};
// clang-format on

const std::uint32_t ChannelMaskBits[kChannelDefinitions] = {
    0x1,   0x2,    0x4,    0x8,    0x10,   0x20,    0x40,    0x80,       0x100,     0x200, 0x400,
    0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0,          0,         0,     0,
    0,     0,      0,      0,      0,      0,       0,       0x20000000, 0x40000000};

// clang-format off
const std::uint8_t AC3ChannelRank[kChannelDefinitions] = {
    1, 2, 3, 4, 7, 9, 10, 11, 8, 5, 6, 15, 12, 14, 13, 16, 18, 17,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 19, 20};

const std::uint8_t OGGChannelRank[kChannelDefinitions] = {
    1, 3, 2, 6, 7, 9, 10, 11, 8, 4, 5, 12, 13, 15, 14, 16, 18, 17,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 19, 20};
// clang-format on

namespace {

constexpr std::uint32_t kDefinedBits = 0x6003FFFFu;

} // namespace

std::uint32_t DefaultChannelMask(int channels)
{
    static const std::uint32_t usual[9] = {0, 0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x70F, 0x63F};
    if (channels <= 0)
        return 0;
    if (channels <= 8)
        return usual[channels];
    std::uint32_t mask = 0;
    for (int d = 0; d < kChannelDefinitions && std::popcount(mask) < channels; ++d)
        mask |= ChannelMaskBits[d];
    return mask;
}

std::vector<std::uint8_t> DefinitionsFromMask(std::uint32_t mask, int channels)
{
    std::vector<std::uint8_t> defs;
    if (channels <= 0)
        return defs;
    mask &= kDefinedBits;
    for (int d = 0; d < kChannelDefinitions && static_cast<int>(defs.size()) < channels; ++d) {
        if (ChannelMaskBits[d] & mask)
            defs.push_back(static_cast<std::uint8_t>(d));
    }
    for (int d = CH_FIRST_UNDEFINED; d <= CH_LAST_UNDEFINED && static_cast<int>(defs.size()) < channels; ++d)
        defs.push_back(static_cast<std::uint8_t>(d));
    if (static_cast<int>(defs.size()) < channels)
        defs.clear();
    return defs;
}

namespace {

struct TPair {
    double left, right;
};

// The stereo contribution of one position. Front sides go fully to their
// side, the centre and the surrounds at 1/sqrt(2); a rear centre is a
// surround split over both sides (1/sqrt(2) x 1/sqrt(2)); height positions
// follow the position below them.
TPair stereoPair(std::uint8_t d)
{
    const double k = 1.0 / std::sqrt(2.0);
    switch (d) {
    case CH_FRONT_LEFT:
    case CH_FRONT_LEFT_OF_CENTER:
    case CH_TOP_FRONT_LEFT:
    case CH_STEREO_DOWNMIX_LEFT: return {1.0, 0.0};
    case CH_FRONT_RIGHT:
    case CH_FRONT_RIGHT_OF_CENTER:
    case CH_TOP_FRONT_RIGHT:
    case CH_STEREO_DOWNMIX_RIGHT: return {0.0, 1.0};
    case CH_FRONT_CENTER:
    case CH_TOP_FRONT_CENTER: return {k, k};
    case CH_BACK_LEFT:
    case CH_SIDE_LEFT:
    case CH_TOP_BACK_LEFT: return {k, 0.0};
    case CH_BACK_RIGHT:
    case CH_SIDE_RIGHT:
    case CH_TOP_BACK_RIGHT: return {0.0, k};
    case CH_BACK_CENTER:
    case CH_TOP_CENTER:
    case CH_TOP_BACK_CENTER: return {0.5, 0.5};
    default: return {0.0, 0.0}; // low frequency and undefined positions
    }
}

} // namespace

std::vector<double> DownmixMatrix(const std::uint8_t *definitions, int count, EDownmixTarget target, bool normalise)
{
    const int outputs = target == EDownmixTarget::Stereo ? 2 : 1;
    std::vector<double> m(static_cast<std::size_t>(outputs) * count, 0.0);
    const double k = 1.0 / std::sqrt(2.0);
    for (int c = 0; c < count; ++c) {
        const TPair p = stereoPair(definitions[c]);
        if (target == EDownmixTarget::Stereo) {
            m[c] = p.left;
            m[count + c] = p.right;
        } else {
            // A centre position sums to 2/sqrt(2) x 1/sqrt(2): exactly 1.
            m[c] = p.left == p.right && p.left == k ? 1.0 : (p.left + p.right) * k;
        }
    }
    if (normalise) {
        double worst = 0.0;
        for (int o = 0; o < outputs; ++o) {
            double sum = 0.0;
            for (int c = 0; c < count; ++c)
                sum += std::fabs(m[static_cast<std::size_t>(o) * count + c]);
            worst = std::max(worst, sum);
        }
        if (worst > 1.0) {
            for (double &v : m)
                v /= worst;
        }
    }
    return m;
}

} // namespace zel::audio
