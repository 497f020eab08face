#include "settings/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using zel::settings::Extended80;
using zel::settings::doubleToExtended;
using zel::settings::extendedToDouble;
using zel::settings::extendedToFloat;
using zel::settings::floatToExtended;

namespace {

Extended80 ext(std::uint16_t signExp, std::uint64_t sig)
{
    Extended80 e{};
    for (int i = 0; i < 8; ++i)
        e[i] = static_cast<std::uint8_t>(sig >> (8 * i));
    e[8] = static_cast<std::uint8_t>(signExp);
    e[9] = static_cast<std::uint8_t>(signExp >> 8);
    return e;
}

struct Vector {
    double value;
    std::uint16_t signExp;
    std::uint64_t sig;
};

} // namespace

class ExtendedVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(ExtendedVectors, DoubleRoundTripsBitExactly)
{
    const Vector v = GetParam();
    EXPECT_EQ(doubleToExtended(v.value), ext(v.signExp, v.sig));
    const auto back = extendedToDouble(ext(v.signExp, v.sig));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(v.value));
}

INSTANTIATE_TEST_SUITE_P(
    Known, ExtendedVectors,
    ::testing::Values(Vector{0.0, 0x0000, 0}, Vector{-0.0, 0x8000, 0}, Vector{1.0, 0x3FFF, 0x8000000000000000},
                      Vector{-2.5, 0xC000, 0xA000000000000000}, Vector{0.1, 0x3FFB, 0xCCCCCCCCCCCCD000},
                      Vector{M_PI, 0x4000, 0xC90FDAA22168C000},
                      Vector{std::numeric_limits<double>::infinity(), 0x7FFF, 0x8000000000000000},
                      Vector{DBL_MAX, 0x43FE, 0xFFFFFFFFFFFFF800}, Vector{DBL_MIN, 0x3C01, 0x8000000000000000},
                      Vector{std::numeric_limits<double>::denorm_min(), 0x3BCD, 0x8000000000000000},
                      Vector{72.0, 0x4005, 0x9000000000000000}));

struct RoundCase {
    std::uint16_t signExp;
    std::uint64_t sig;
    std::uint64_t doubleBits; // expected result, bits
    std::uint32_t floatBits;
};

class ExtendedRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(ExtendedRounding, RoundsOnceToNearestEven)
{
    const RoundCase c = GetParam();
    const auto d = extendedToDouble(ext(c.signExp, c.sig));
    const auto f = extendedToFloat(ext(c.signExp, c.sig));
    ASSERT_TRUE(d && f);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*d), c.doubleBits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*f), c.floatBits);
}

INSTANTIATE_TEST_SUITE_P(Ties, ExtendedRounding,
                         ::testing::Values(
                             // The extended value of pi rounds down to the double pi, up to the float pi.
                             RoundCase{0x4000, 0xC90FDAA22168C235, 0x400921FB54442D18, 0x40490FDB},
                             // 1 + 2^-53 (a tie) rounds to even 1.0; 1 + 2^-53 + 2^-63 rounds up.
                             RoundCase{0x3FFF, 0x8000000000000400, 0x3FF0000000000000, 0x3F800000},
                             RoundCase{0x3FFF, 0x8000000000000401, 0x3FF0000000000001, 0x3F800000},
                             // 1 + 3*2^-53: tie between odd and even, goes to even (up).
                             RoundCase{0x3FFF, 0x8000000000000C00, 0x3FF0000000000002, 0x3F800000},
                             // Largest extended value overflows both formats to infinity.
                             RoundCase{0x7FFE, 0xFFFFFFFFFFFFFFFF, 0x7FF0000000000000, 0x7F800000},
                             // A value just under DBL_MAX's rounding boundary stays finite.
                             RoundCase{0x43FE, 0xFFFFFFFFFFFFFBFF, 0x7FEFFFFFFFFFFFFF, 0x7F800000},
                             // Half the smallest subnormal is a tie with zero and goes to zero;
                             // a little more rounds up to the smallest subnormal.
                             RoundCase{0x3BCC, 0x8000000000000000, 0x0000000000000000, 0x00000000},
                             RoundCase{0x3BCC, 0x8000000000000001, 0x0000000000000001, 0x00000000},
                             // A denormal and a pseudo-denormal extended: both far below the double range.
                             RoundCase{0x0000, 0x0000000000000001, 0x0000000000000000, 0x00000000},
                             RoundCase{0x8000, 0x8000000000000000, 0x8000000000000000, 0x80000000},
                             // The float subnormal range: 2^-149 exactly and 1.5 * 2^-149 (tie, to even 2^-148).
                             RoundCase{0x3F6A, 0x8000000000000000, 0x36A0000000000000, 0x00000001},
                             RoundCase{0x3F6A, 0xC000000000000000, 0x36A8000000000000, 0x00000002}));

TEST(Extended, RefusedEncodingsAndNaNs)
{
    // Unnormal, pseudo-infinity, pseudo-NaN.
    for (const Extended80 &bad : {ext(0x3FFF, 0x4000000000000000), ext(0x7FFF, 0), ext(0x7FFF, 0x4000000000000000)}) {
        EXPECT_FALSE(extendedToDouble(bad));
        EXPECT_FALSE(extendedToFloat(bad));
    }
    // A NaN whose payload lies only in the low bits is still a NaN.
    EXPECT_TRUE(std::isnan(*extendedToFloat(ext(0x7FFF, 0x8000000000000001))));
    EXPECT_TRUE(std::isnan(*extendedToDouble(doubleToExtended(std::nan("")))));
    EXPECT_EQ(floatToExtended(-0.0f), ext(0x8000, 0));
    EXPECT_EQ(floatToExtended(std::numeric_limits<float>::denorm_min()), ext(0x3F6A, 0x8000000000000000));
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// On an x87 machine the hardware is the reference: random bit patterns over
// the whole range, converted by the CPU and by our integer code.
TEST(Extended, AgreesWithTheX87Unit)
{
    std::mt19937_64 rng(20261222);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        const double d = std::bit_cast<double>(bits);
        long double hw = d;
        Extended80 hwBytes{};
        std::memcpy(hwBytes.data(), &hw, 10);
        if (!std::isnan(d)) {
            ASSERT_EQ(doubleToExtended(d), hwBytes) << std::hex << bits;
        }

        // Exponents concentrated around the double and float ranges.
        const int exp = static_cast<int>(rng() % 0x7FFF);
        const std::uint16_t signExp = static_cast<std::uint16_t>((rng() & 0x8000) | exp);
        const std::uint64_t sig = rng() | (exp == 0 ? 0 : std::uint64_t{1} << 63);
        const int nearExp = 16383 + static_cast<int>(rng() % 2400) - 1200;
        const std::uint16_t signExp2 = static_cast<std::uint16_t>((rng() & 0x8000) | nearExp);
        const std::uint16_t signExp3 =
            static_cast<std::uint16_t>((rng() & 0x8000) | (16383 + static_cast<int>(rng() % 320) - 160));
        for (const Extended80 &e : {ext(signExp, sig), ext(signExp2, sig | std::uint64_t{1} << 63),
                                    ext(signExp3, sig | std::uint64_t{1} << 63)}) {
            long double x;
            std::memcpy(&x, e.data(), 10);
            if (std::isnan(x))
                continue;
            const double hd = static_cast<double>(x);
            const float hf = static_cast<float>(x);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*extendedToDouble(e)), std::bit_cast<std::uint64_t>(hd));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(*extendedToFloat(e)), std::bit_cast<std::uint32_t>(hf));
        }
    }
}
#endif
