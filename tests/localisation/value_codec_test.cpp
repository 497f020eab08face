// The text rules of the localisation files: value quoting, value lists,
// format signatures, the validation key hash (against a plain copy of the
// published lookup3 routine, adjusted for the three documented departures)
// and the index hash.
#include "localisation/value_codec.h"

#include "platform/qstring_printer_p.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace zel::localisation;

namespace {

// Bob Jenkins' hashlittle, byte by byte, as published.
uint32_t rot(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}
uint32_t publishedHashlittle(const QByteArray &bytes, uint32_t initval)
{
    auto *k = reinterpret_cast<const uint8_t *>(bytes.constData());
    size_t length = static_cast<size_t>(bytes.size());
    uint32_t a, b, c;
    a = b = c = 0xdeadbeef + static_cast<uint32_t>(length) + initval;
    while (length > 12) {
        a += k[0] + (uint32_t(k[1]) << 8) + (uint32_t(k[2]) << 16) + (uint32_t(k[3]) << 24);
        b += k[4] + (uint32_t(k[5]) << 8) + (uint32_t(k[6]) << 16) + (uint32_t(k[7]) << 24);
        c += k[8] + (uint32_t(k[9]) << 8) + (uint32_t(k[10]) << 16) + (uint32_t(k[11]) << 24);
        // clang-format off
        a -= c; a ^= rot(c, 4); c += b; b -= a; b ^= rot(a, 6); a += c;
        c -= b; c ^= rot(b, 8); b += a; a -= c; a ^= rot(c, 16); c += b;
        b -= a; b ^= rot(a, 19); a += c; c -= b; c ^= rot(b, 4); b += a;
        // clang-format on
        length -= 12;
        k += 12;
    }
    switch (length) {
    case 12: c += uint32_t(k[11]) << 24; [[fallthrough]];
    case 11: c += uint32_t(k[10]) << 16; [[fallthrough]];
    case 10: c += uint32_t(k[9]) << 8; [[fallthrough]];
    case 9: c += k[8]; [[fallthrough]];
    case 8: b += uint32_t(k[7]) << 24; [[fallthrough]];
    case 7: b += uint32_t(k[6]) << 16; [[fallthrough]];
    case 6: b += uint32_t(k[5]) << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += uint32_t(k[3]) << 24; [[fallthrough]];
    case 3: a += uint32_t(k[2]) << 16; [[fallthrough]];
    case 2: a += uint32_t(k[1]) << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    case 0: return c;
    }
    // clang-format off
    c ^= b; c -= rot(b, 14); a ^= c; a -= rot(c, 11); b ^= a; b -= rot(a, 25);
    c ^= b; c -= rot(b, 16); a ^= c; a -= rot(c, 4); b ^= a; b -= rot(a, 14);
    c ^= b; c -= rot(b, 24);
    // clang-format on
    return c;
}

QByteArray utf16le(const QString &s)
{
    QByteArray b;
    for (QChar ch : s) {
        b.append(char(ch.unicode() & 0xFF));
        b.append(char(ch.unicode() >> 8));
    }
    return b;
}

// The key hash expressed through the published routine: the length taken
// back out of the start value, and a last half word's two bytes swapped
// (read most significant first).
uint32_t expectedKeyHash(const QString &text, int32_t rev)
{
    QByteArray bytes = utf16le(text);
    if (bytes.size() % 4 == 2)
        std::swap(bytes[bytes.size() - 2], bytes[bytes.size() - 1]);
    const uint32_t init = (uint32_t(rev) ^ key_validation_constant()) - uint32_t(bytes.size());
    return publishedHashlittle(bytes, init);
}

} // namespace

TEST(ValueCodec, QuoteFormsAndRoundTrips)
{
    EXPECT_EQ(quote_value(""), QString("''"));
    EXPECT_EQ(quote_value("abc"), QString("'abc'"));
    EXPECT_EQ(quote_value("a\r\nb"), QString("'a'#13#10'b'"));
    EXPECT_EQ(quote_value("it's"), QString("'it''s'"));
    EXPECT_EQ(quote_value("a\n"), QString("'a'#10'"));
    // clang-format off
    const QString texts[] = {"", " lead and trail ", "'", "''", "\r\n", "\t'x'\t", "a\n'b", "#13", "+ +",
                             "é Données %d", QString::fromUtf16(u"\u00e9\U0001F600"), "'a'#10'", "\x01\x1f"};
    // clang-format on
    for (const QString &t : texts)
        EXPECT_EQ(unquote_value(quote_value(t)), t) << t.toStdString();
}

TEST(ValueCodec, UnquoteReadsLooseAndPlainValues)
{
    struct Case {
        QString in, out;
    } cases[] = {
        {"", ""},
        {"''", ""},
        {"plain text", "plain text"},
        {"'a' + #65 + #$42", "aAB"},
        {"#13#10", "\r\n"},
        {"'x'junk", "x"},                    // the scan ends at the first stray character
        {"'open run", "open run"},           // an unterminated run keeps what it read
        {"#", "#"},                          // nothing decodes: the value itself
        {"#$1F600", QString(QChar(0x1F60))}, // at most four hex digits, then the scan ends
        {"#123456", QString(QChar(12345))},  // at most five decimal digits
        {"'a'\x01'b'", "a"},                 // a real control character ends the scan
    };
    for (const Case &c : cases)
        EXPECT_EQ(unquote_value(c.in), c.out) << c.in.toStdString();
}

TEST(ValueCodec, SplitValuesKeepsTheLastPiece)
{
    EXPECT_EQ(split_values(""), QStringList());
    EXPECT_EQ(split_values("a|b|"), (QStringList{"a", "b", ""}));
    EXPECT_EQ(split_values("Name=Tahoma"), QStringList{"Name=Tahoma"});
}

TEST(ValueCodec, FormatSignatures)
{
    EXPECT_EQ(format_signature("%d of %d file(s)"), QString("DD"));
    EXPECT_TRUE(same_format_signature("%d of %d file(s)", "%d sur %d fichier(s)"));
    EXPECT_FALSE(same_format_signature("%s", "%d"));
    EXPECT_EQ(format_signature("100%%"), QString());
    EXPECT_EQ(format_signature("%-10.2f %x"), QString("X")); // "-" clears the flag
    EXPECT_EQ(format_signature("%10.2f"), QString("F"));
    EXPECT_FALSE(same_format_signature("text", ""));
    EXPECT_TRUE(same_format_signature("", ""));
    EXPECT_TRUE(same_format_signature("Data", "Données"));
    EXPECT_EQ(format_signature(QString("%s").repeated(300)).size(), 255);
}

TEST(ValueCodec, KeyHashFollowsLookup3WithItsDepartures)
{
    EXPECT_EQ(key_hash("", 7), 0u);
    // Every length class of the last block: whole words, a half word, a
    // block of exactly 12 bytes, several blocks.
    const QString texts[] = {"a", "ab", "abc", "abcdef", "abcdefg", "Données", "Burn an ISO image", "x%d"};
    for (const QString &t : texts) {
        for (int rev : {0, 1, 6, -3})
            EXPECT_EQ(key_hash(t, rev), expectedKeyHash(t, rev)) << t.toStdString() << " rev " << rev;
    }
    EXPECT_NE(key_hash("Données", 6), key_hash("Données", 5));
}

TEST(ValueCodec, KeyHashConstantIsASetting)
{
    const uint32_t before = key_hash("Données", 6);
    const uint32_t saved = key_validation_constant();
    set_key_validation_constant(saved ^ 0x1234);
    EXPECT_NE(key_hash("Données", 6), before);
    set_key_validation_constant(saved);
    EXPECT_EQ(key_hash("Données", 6), before);
}

TEST(ValueCodec, HexKeysAndIndexHash)
{
    EXPECT_EQ(hex_key_value("0000001F"), 0x1Fu);
    EXPECT_EQ(hex_key_value("ffffffff"), 0xFFFFFFFFu);
    EXPECT_EQ(hex_key_value("1FFFFFFFF"), 0u); // does not fit
    EXPECT_EQ(hex_key_value("12G4"), 0u);
    // h := rotl(h, 2) xor c, over UTF-16 code units.
    uint32_t h = 0;
    for (char16_t c : u"Form_Main.Img_Background.Hint")
        if (c)
            h = ((h << 2) | (h >> 30)) ^ c;
    EXPECT_EQ(hash_of(u"Form_Main.Img_Background.Hint"), h);
    EXPECT_EQ(hash_of(u""), 0u);
}
