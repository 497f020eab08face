#pragma once
// Channel definitions: a definition is a number 0 to 30, the bit of its
// position in a 32-bit channel mask. The four constant tables are indexed by
// definition; 18 to 28 have no mask bit, no name and rank 255, so no mask
// ever produces them. Plain C++20, no Qt.

#include <cstdint>
#include <string>
#include <vector>

namespace zel::audio {

/// Number of channel definitions (0 to 30).
constexpr int kChannelDefinitions = 31;

/// Display names by definition ("front left", ...; empty for 18 to 28).
extern const char *const ChannelNames[kChannelDefinitions];
/// Mask bit by definition (0 for 18 to 28).
extern const std::uint32_t ChannelMaskBits[kChannelDefinitions];
/// Place of each definition in the AC3 and Ogg channel orders (255: none).
extern const std::uint8_t AC3ChannelRank[kChannelDefinitions];
extern const std::uint8_t OGGChannelRank[kChannelDefinitions];

/// Definitions of the known positions, by name, for code that names one.
enum EChannelDefinition : std::uint8_t {
    CH_FRONT_LEFT = 0,
    CH_FRONT_RIGHT = 1,
    CH_FRONT_CENTER = 2,
    CH_LOW_FREQUENCY = 3,
    CH_BACK_LEFT = 4,
    CH_BACK_RIGHT = 5,
    CH_FRONT_LEFT_OF_CENTER = 6,
    CH_FRONT_RIGHT_OF_CENTER = 7,
    CH_BACK_CENTER = 8,
    CH_SIDE_LEFT = 9,
    CH_SIDE_RIGHT = 10,
    CH_TOP_CENTER = 11,
    CH_TOP_FRONT_LEFT = 12,
    CH_TOP_FRONT_CENTER = 13,
    CH_TOP_FRONT_RIGHT = 14,
    CH_TOP_BACK_LEFT = 15,
    CH_TOP_BACK_CENTER = 16,
    CH_TOP_BACK_RIGHT = 17,
    CH_FIRST_UNDEFINED = 18,
    CH_LAST_UNDEFINED = 28,
    CH_STEREO_DOWNMIX_LEFT = 29,
    CH_STEREO_DOWNMIX_RIGHT = 30,
};

/// The mask a file without one implies for `channels` channels (the usual
/// layouts for 1 to 8, else the lowest defined positions).
std::uint32_t DefaultChannelMask(int channels);

/// The definitions of `channels` channels laid out by `mask`: its defined
/// bits in ascending order (extra bits ignored), then the undefined
/// definitions 18 to 28 for channels the mask does not place. Empty when
/// even those do not suffice.
std::vector<std::uint8_t> DefinitionsFromMask(std::uint32_t mask, int channels);

/// Where a down-mix goes.
enum class EDownmixTarget : std::uint8_t { Stereo, Mono };

/// The down-mix matrix from channels with the given definitions to stereo
/// (front left, front right) or mono (front center), row-major
/// [output][input]. Coefficients follow ITU-R BS.775: front left/right 1,
/// centre and surrounds 1/sqrt(2) into their side(s), low frequency dropped;
/// mono is the stereo pair summed and scaled by 1/sqrt(2) (so L and R 0.7071,
/// C 1, surrounds 0.5). Positions the recommendation does not name follow
/// their nearest neighbour (see README.md). With `normalise`, every row is
/// scaled down so that no row's absolute coefficients sum above 1.
std::vector<double> DownmixMatrix(const std::uint8_t *definitions, int count, EDownmixTarget target, bool normalise);

} // namespace zel::audio
