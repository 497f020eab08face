// Search for the 16-bit form of TYUVToRGBTable's channel function and chroma
// offsets (see YuvWordForm in yuv2rgb_row_p.h). The search only proposes
// parameters; every entry is then checked against the tables, so the word
// kernel is used only where it gives the table values exactly.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/yuv2rgb_row_p.h"

namespace zel::imaging {

namespace {

// K, j and the rounding threshold reproducing one offset table; false when
// none does.
bool findOffset(YuvWordForm& w, int t, const int* table, long double ratio)
{
    const bool positive = WordTablePositive(w, t);
    if ((positive && ratio < 0) || (!positive && ratio > 0))
        return false;
    for (int j = 0; j <= 7; ++j) {
        const long double base = std::floor(ratio * (1 << (15 - j)) + 0.5L);
        for (int delta = 0; delta <= 8; ++delta) {
            for (int sign : {1, -1}) {
                const long double cand = base + sign * delta;
                if (cand < -32767 || cand > 32767 || (positive ? cand < 0 : cand > 0))
                    continue;
                w.k[t] = int16_t(cand);
                w.j[t] = uint8_t(j);
                // The threshold from the samples that need the extra one
                // (a threshold of -128 or 127 adds it nowhere).
                w.thr[t] = int16_t(positive ? -128 : 127);
                int lowest = 128, highest = -129;
                for (int i = 0; i < 256; ++i) {
                    if (table[i] - WordChromaOffset(w, t, i) == 1) {
                        lowest = std::min(lowest, i - 128);
                        highest = std::max(highest, i - 128);
                    }
                }
                if (positive && highest >= -128)
                    w.thr[t] = int16_t(highest + 1);
                else if (!positive && lowest <= 127)
                    w.thr[t] = int16_t(lowest - 1);
                bool same = true;
                for (int i = 0; i < 256 && same; ++i)
                    same = WordChromaOffset(w, t, i) == table[i];
                if (same)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

void FindYuvWordForm(YuvWordForm& w, const int* vals, int lo, int n, const int* oR, const int* oB, const int* oGu,
                     const int* oGv, long double gain, const long double* ratios)
{
    w = YuvWordForm{};
    if (!(gain > 0))
        return;
    const int64_t one = int64_t(1) << 16;
    const int64_t g0 = std::llround(double(gain) * double(one));
    // G nearest the gain first; the low word must stay below 2^15 for the
    // signed multiply of the offsets, and G below 2^17.
    bool found = false;
    int64_t G = 0, C = 0;
    for (int delta = 0; delta <= 64 && !found; ++delta) {
        for (int sign : {1, -1}) {
            const int64_t g = g0 + sign * delta;
            if (g <= 0 || g >= 2 * one || (g & 0xFFFF) >= 0x8000)
                continue;
            int64_t cLow = INT64_MIN / 4, cHigh = INT64_MAX / 4;
            for (int i = 0; i < n; ++i) {
                const int64_t nG = int64_t(lo + i) * g;
                if (vals[i] > 0)
                    cLow = std::max(cLow, vals[i] * one - nG);
                if (vals[i] < 255)
                    cHigh = std::min(cHigh, (vals[i] + 1) * one - nG);
            }
            if (cLow < cHigh) {
                G = g;
                C = cLow;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return;
    // Every sum Y G + o G + C must keep its high word far inside 16 bits.
    for (int64_t idx : {int64_t(lo), int64_t(lo + n - 1)}) {
        if (std::llabs((idx * G + C) >> 16) > 30000)
            return;
    }
    if (C >> 16 < INT16_MIN || C >> 16 > INT16_MAX)
        return;
    w.highG = G >= one;
    w.gl = uint16_t(G & 0xFFFF);
    w.ch = int16_t(C >> 16);
    w.cl = uint16_t(C & 0xFFFF);
    // The offsets take the sign of their weight: red and blue positive and
    // green negative, or all flipped (negative saturation or contrast).
    const int* tables[4] = {oR, oB, oGu, oGv};
    for (bool flip : {false, true}) {
        w.flip = flip;
        bool all = true;
        for (int t = 0; t < 4 && all; ++t) {
            // The ratio is only a starting point: the table itself decides.
            all = findOffset(w, t, tables[t], ratios[t]);
        }
        if (all) {
            w.valid = true;
            return;
        }
    }
}

} // namespace zel::imaging
