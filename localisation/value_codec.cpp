#include "localisation/value_codec.h"

#include <QtGlobal>

#include <atomic>

namespace zel::localisation {

QString quote_value(const QString &T)
{
    QString r;
    r.reserve(T.size() + 2);
    r += u'\'';
    bool afterControl = false;
    for (const QChar ch : T) {
        if (ch.unicode() < 32) {
            if (!afterControl)
                r += u'\'';
            r += u'#';
            r += QString::number(ch.unicode());
            afterControl = true;
        } else if (ch == u'\'') {
            r += afterControl ? QStringLiteral("'''") : QStringLiteral("''");
            afterControl = false;
        } else {
            if (afterControl)
                r += u'\'';
            r += ch;
            afterControl = false;
        }
    }
    r += u'\'';
    return r;
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Appends the character a "#" code names; codes beyond the basic plane
// become a surrogate pair, codes beyond Unicode a replacement character.
void appendCode(QString &out, uint32_t code)
{
    if (code > 0x10FFFF)
        out += QChar(QChar::ReplacementCharacter);
    else if (code > 0xFFFF) {
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
    } else
        out += QChar(static_cast<char16_t>(code));
}

} // namespace

QString unquote_value(const QString &V)
{
    if (V.isEmpty())
        return {};
    QString out;
    const qsizetype n = V.size();
    // The decoded text is never longer than the value.
    out.reserve(n);
    bool inRun = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = V.at(i);
        if (c.unicode() < 32)
            break;
        if (inRun) {
            // The plain characters of a run go over in one piece, up to its
            // next quote or a control character.
            qsizetype j = i;
            while (j < n && V.at(j) != u'\'' && V.at(j).unicode() >= 32)
                ++j;
            if (j > i) {
                out += QStringView(V).mid(i, j - i);
                i = j;
                continue;
            }
            // Here c is a quote: doubled it stands for itself, alone it
            // closes the run.
            if (i + 1 < n && V.at(i + 1) == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            inRun = false;
            ++i;
            continue;
        }
        if (c == u'\'') {
            inRun = true;
            ++i;
        } else if (c == u'#') {
            uint32_t code = 0;
            int digits = 0;
            qsizetype j = i + 1;
            if (j < n && V.at(j) == u'$') {
                ++j;
                for (; j < n && digits < 4; ++j, ++digits) {
                    const int d = hexDigit(V.at(j));
                    if (d < 0)
                        break;
                    code = code * 16 + static_cast<uint32_t>(d);
                }
            } else {
                for (; j < n && digits < 5; ++j, ++digits) {
                    const char16_t u = V.at(j).unicode();
                    if (u < u'0' || u > u'9')
                        break;
                    code = code * 10 + (u - u'0');
                }
            }
            if (digits == 0)
                break;
            appendCode(out, code);
            i = j;
        } else if (c == u' ' || c == u'+') {
            ++i;
        } else {
            break;
        }
    }
    // Nothing decoded: a plain value, read as it is written.
    if (out.isEmpty() && V != QStringLiteral("''"))
        return V;
    return out;
}

QStringList split_values(const QString &Text)
{
    if (Text.isEmpty())
        return {};
    return Text.split(u'|');
}

QString format_signature(const QString &text)
{
    QString sig;
    bool flag = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'%') {
            flag = !flag;
        } else if ((c >= u'0' && c <= u'9') || c == u'.') {
            // digits and the precision point keep the flag
        } else if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
            if (flag) {
                sig += QChar(c >= u'a' ? static_cast<char16_t>(c - 32) : c);
                flag = false;
                if (sig.size() >= 255)
                    break;
            }
        } else {
            flag = false;
        }
    }
    return sig;
}

bool same_format_signature(const QString &a, const QString &b)
{
    // The empty text's signature equals only another empty text's.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return format_signature(a) == format_signature(b);
}

namespace {

std::atomic<uint32_t> g_keyConstant{0};
std::atomic<bool> g_keyConstantSet{false};

constexpr uint32_t rot(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

inline void mix(uint32_t &a, uint32_t &b, uint32_t &c)
{
    // clang-format off
    a -= c; a ^= rot(c, 4);  c += b;
    b -= a; b ^= rot(a, 6);  a += c;
    c -= b; c ^= rot(b, 8);  b += a;
    a -= c; a ^= rot(c, 16); c += b;
    b -= a; b ^= rot(a, 19); a += c;
    c -= b; c ^= rot(b, 4);  b += a;
    // clang-format on
}

inline void final(uint32_t &a, uint32_t &b, uint32_t &c)
{
    // clang-format off
    c ^= b; c -= rot(b, 14);
    a ^= c; a -= rot(c, 11);
    b ^= a; b -= rot(a, 25);
    c ^= b; c -= rot(b, 16);
    a ^= c; a -= rot(c, 4);
    b ^= a; b -= rot(a, 14);
    c ^= b; c -= rot(b, 24);
    // clang-format on
}

} // namespace

uint32_t key_validation_constant()
{
    if (!g_keyConstantSet.load(std::memory_order_acquire)) {
        uint32_t value = kDefaultKeyConstant;
        const QString env = qEnvironmentVariable("ZEL_LOCALE_KEY_CONSTANT").trimmed();
        if (!env.isEmpty()) {
            bool ok = false;
            const uint32_t v = env.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? env.mid(2).toUInt(&ok, 16)
                                                                                        : env.toUInt(&ok, 10);
            if (ok)
                value = v;
        }
        g_keyConstant.store(value, std::memory_order_relaxed);
        g_keyConstantSet.store(true, std::memory_order_release);
    }
    return g_keyConstant.load(std::memory_order_relaxed);
}

void set_key_validation_constant(uint32_t value)
{
    g_keyConstant.store(value, std::memory_order_relaxed);
    g_keyConstantSet.store(true, std::memory_order_release);
}

uint32_t key_hash(const QString &text, int32_t locale_rev)
{
    if (text.isEmpty())
        return 0;
    // The UTF-16 little-endian bytes of the text, independent of the host's order.
    const qsizetype units = text.size();
    auto byteAt = [&text](qsizetype i) -> uint32_t {
        const char16_t u = text.at(i / 2).unicode();
        return (i & 1) ? (u >> 8) : (u & 0xFF);
    };
    auto word = [&byteAt](qsizetype i) -> uint32_t {
        return byteAt(i) | (byteAt(i + 1) << 8) | (byteAt(i + 2) << 16) | (byteAt(i + 3) << 24);
    };
    qsizetype length = units * 2;
    uint32_t a, b, c;
    a = b = c = 0xdeadbeefu + (static_cast<uint32_t>(locale_rev) ^ key_validation_constant());
    qsizetype k = 0;
    while (length > 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mix(a, b, c);
        length -= 12;
        k += 12;
    }
    // The last 1 to 12 bytes: whole words little-endian, a partial word's
    // bytes most significant first.
    uint32_t *state[3] = {&a, &b, &c};
    for (int s = 0; s < 3 && length > 0; ++s) {
        if (length >= 4) {
            *state[s] += word(k);
            k += 4;
            length -= 4;
        } else {
            uint32_t v = 0;
            for (qsizetype j = 0; j < length; ++j)
                v = (v << 8) | byteAt(k + j);
            *state[s] += v;
            length = 0;
        }
    }
    final(a, b, c);
    return c;
}

uint32_t hash_of(QStringView key)
{
    uint32_t h = 0;
    for (const QChar ch : key)
        h = rot(h, 2) ^ ch.unicode();
    return h;
}

uint32_t hex_key_value(const QString &key)
{
    if (key.isEmpty())
        return 0;
    uint64_t v = 0;
    for (const QChar ch : key) {
        const int d = hexDigit(ch);
        if (d < 0)
            return 0;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFu)
            return 0;
    }
    return static_cast<uint32_t>(v);
}

} // namespace zel::localisation
