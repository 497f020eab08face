#include "framework/convert.h"
#include "framework/rtti.h"

#include "framework/qtprint_p.h"
#include "framework/rtti_sample_p.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zel::framework;
using zel::framework::test::SampleDerived;

namespace {

// A write and what reading answers afterwards; a write that must fail
// leaves the initial text.
struct Write {
    QString text;
    bool ok;
    QString after;
};

struct KindCase {
    const char *name;
    TTypeKind kind;
    QString initial;
    std::vector<Write> writes;
};

std::ostream &operator<<(std::ostream &os, const KindCase &c)
{
    return os << c.name;
}

class PropKinds : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override { FormatSettings().DecimalSeparator = u'.'; }
};

TEST_P(PropKinds, ReadsWritesAndRejectsBadText)
{
    const KindCase &c = GetParam();
    for (const Write &w : c.writes) {
        SampleDerived s;
        const TPropInfo p = GetPropInfo(&s, QString::fromLatin1(c.name).toLower());
        ASSERT_TRUE(p.isValid());
        EXPECT_EQ(p.Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(p.Kind(), c.kind);
        EXPECT_EQ(GetPropText(&s, p), c.initial);
        EXPECT_EQ(SetPropText(&s, p, w.text), w.ok) << "writing '" << w.text.toStdString() << "'";
        EXPECT_EQ(GetPropText(&s, p), w.ok ? w.after : c.initial) << "after '" << w.text.toStdString() << "'";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rtti, PropKinds,
    ::testing::Values(
        KindCase{"Count", tkInteger, "7",
                 {{"-42", true, "-42"}, {"2147483647", true, "2147483647"}, {"99999999999", false, ""},
                  {"12abc", false, ""}, {"", false, ""}, {"$10", false, ""}, {"1.5", false, ""}}},
        KindCase{"Small", tkInteger, "200", {{"255", true, "255"}, {"256", false, ""}, {"-1", false, ""}}},
        KindCase{"Letter", tkChar, "a", {{"Zed", true, "Z"}, {"", false, ""}, {QString(QChar(0x263A)), false, ""}}},
        KindCase{"Wide", tkWChar, QString(QChar(0x00E9)), {{QString(QChar(0x263A)), true, QString(QChar(0x263A))}, {"", false, ""}}},
        KindCase{"Flag", tkEnumeration, "False",
                 {{"True", true, "True"}, {"true", true, "True"}, {"no", false, ""}, {"1", false, ""}, {"yes", false, ""}}},
        KindCase{"Pitch", tkEnumeration, "fpVariable",
                 {{"fpFixed", true, "fpFixed"}, {"FPDEFAULT", true, "fpDefault"}, {"2", false, ""}, {"fpBogus", false, ""}}},
        KindCase{"Ratio", tkFloat, "8.25",
                 {{"-1.5E-7", true, "-1.5E-7"}, {"1e20", true, "1E20"}, {"0.00001", true, "0.00001"},
                  {"123456789012345", true, "123456789012345"}, {"1e400", false, ""}, {"inf", false, ""},
                  {"1,5", false, ""}, {"abc", false, ""}}},
        KindCase{"Single", tkFloat, "0.5", {{"0.25", true, "0.25"}, {"1e40", false, ""}}},
        KindCase{"Text", tkUString, "hello", {{" spaced ", true, " spaced "}, {"", true, ""}}},
        KindCase{"Ansi", tkLString, "bytes", {{"caf\u00e9", true, "caf\u00e9"}}},
        KindCase{"Style", tkSet, "fsItalic",
                 {{"fsBold,fsUnderline", true, "fsBold,fsUnderline"}, {"[fsStrikeOut, fsbold]", true, "fsBold,fsStrikeOut"},
                  {"", true, ""}, {"fsBold,fsWide", false, ""}, {"1", false, ""}}},
        KindCase{"Lines", tkClass, "one\r\ntwo\r\n", {{"a\nb\r\nc", true, "a\r\nb\r\nc\r\n"}}},
        KindCase{"Font", tkClass, "", {{"x", false, ""}}},
        KindCase{"OnChange", tkMethod, "TNotifyEvent", {{"Handler", false, ""}}},
        KindCase{"Any", tkVariant, "12", {{"free text", true, "free text"}}},
        KindCase{"Big", tkInt64, "5000000000",
                 {{"-9000000000", true, "-9000000000"}, {"12", true, "12"}, {"x", false, ""}}},
        KindCase{"Bounds", tkRecord, "", {{"1,2,3,4", false, ""}}},
        KindCase{"Items", tkDynArray, "x,y", {{"a,b,c", true, "a,b,c"}}},
        KindCase{"ReadOnly", tkInteger, "5", {{"6", false, ""}}}),
    // clang-format on
    [](const auto &info) { return std::string(info.param.name); });

TEST(Rtti, ListsByPositionInheritedFirstWithoutObjectName)
{
    SampleDerived s;
    // clang-format off
    const QStringList expected = {"Name", "Tag", "Count", "Small", "Letter", "Wide", "Flag", "Pitch", "Ratio",
                                  "Single", "Text", "Ansi", "Style", "Lines", "Font", "OnChange", "Any", "Big",
                                  "Bounds", "Items", "ReadOnly"};
    // clang-format on
    const QList<TPropInfo> list = GetPropList(&s);
    ASSERT_EQ(list.size(), expected.size());
    ASSERT_EQ(GetPropCount(&s), expected.size());
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Name(), expected[i]);
        EXPECT_EQ(list[i].Position(), i);
        EXPECT_EQ(GetPropInfo(&s, expected[i].toUpper()).Position(), i);
    }
    // The base class alone lists its own part, in the same positions.
    zel::framework::test::SampleBase base;
    EXPECT_EQ(GetPropCount(&base), 10);
    EXPECT_EQ(GetPropList(&base).last().Name(), "Single");
    EXPECT_FALSE(IsPublishedProp(&s, "objectName"));
    EXPECT_FALSE(IsPublishedProp(&s, "Nothing"));
    EXPECT_EQ(PropType(&s, "nothing"), tkUnknown);
    EXPECT_EQ(GetPropText(&s, "nothing"), "");
    EXPECT_FALSE(SetPropText(&s, "nothing", "1"));
    // Writing an unknown name must not create a dynamic property.
    EXPECT_TRUE(s.dynamicPropertyNames().isEmpty());
}

TEST(Rtti, RedeclaredPropertyKeepsItsPlace)
{
    zel::framework::test::SampleRedeclared s;
    const QList<TPropInfo> list = GetPropList(&s);
    ASSERT_EQ(list.size(), GetPropCount(&SampleDerived::staticMetaObject) + 1);
    EXPECT_EQ(list[2].Name(), "Count");
    EXPECT_EQ(list[2].Kind(), tkUString);
    EXPECT_EQ(list.last().Name(), "Extra");
    EXPECT_EQ(GetPropInfo(&s, "count").Position(), 2);
    EXPECT_EQ(GetPropText(&s, "Count"), "many");
}

TEST(Rtti, EnumerationAndSetNames)
{
    SampleDerived s;
    const TPropInfo flag = GetPropInfo(&s, "Flag");
    const TPropInfo pitch = GetPropInfo(&s, "Pitch");
    const TPropInfo style = GetPropInfo(&s, "Style");
    EXPECT_EQ(flag.ValueNames(), QStringList({"False", "True"}));
    EXPECT_EQ(pitch.ValueNames(), QStringList({"fpDefault", "fpVariable", "fpFixed"}));
    EXPECT_EQ(style.ValueNames(), QStringList({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
    EXPECT_EQ(GetEnumName(pitch, 2), "fpFixed");
    EXPECT_EQ(GetEnumName(pitch, 3), "");
    EXPECT_EQ(GetEnumValue(pitch, "fpfixed"), 2);
    EXPECT_EQ(GetEnumValue(pitch, "fixed"), -1);
    EXPECT_EQ(SetToString(style, fsBold | fsStrikeOut, true), "[fsBold,fsStrikeOut]");
    EXPECT_EQ(StringToSet(style, "fsItalic fsBold"), std::optional<std::int64_t>(fsBold | fsItalic));
    EXPECT_EQ(GetOrdProp(&s, flag), 0);
    s.m_flag = true;
    EXPECT_EQ(GetOrdProp(&s, flag), 1);
    EXPECT_FALSE(SetOrdProp(&s, pitch, 7));
    EXPECT_FALSE(SetOrdProp(&s, style, 0x10));
    EXPECT_EQ(GetOrdProp(&s, GetPropInfo(&s, "Text")), std::nullopt);
}

TEST(Rtti, ObjectPropertiesCheckTheClass)
{
    SampleDerived s;
    const TPropInfo font = GetPropInfo(&s, "Font");
    EXPECT_EQ(GetObjectProp(&s, font), s.m_font);
    TFont other;
    EXPECT_TRUE(SetObjectProp(&s, font, &other));
    EXPECT_EQ(s.m_fontRef, &other);
    TStringList notAFont;
    EXPECT_FALSE(SetObjectProp(&s, font, &notAFont));
    EXPECT_EQ(s.m_fontRef, &other);
    EXPECT_TRUE(SetObjectProp(&s, font, nullptr));
    EXPECT_EQ(s.m_fontRef, nullptr);
}

TEST(Rtti, FontReadsAsThePlatformWritesIt)
{
    TFont font;
    font.SetName("Tahoma");
    font.SetHeight(-11);
    QStringList pairs;
    for (const TPropInfo &p : GetPropList(&font))
        pairs << p.Name() + "=" + GetPropText(&font, p);
    EXPECT_EQ(pairs.join('|'), "Charset=1|Color=-16777208|Height=-11|Name=Tahoma|Orientation=0|Pitch=fpDefault|Size=8|"
                               "Style=|Quality=fqDefault");
    EXPECT_TRUE(SetPropText(&font, "Style", "fsBold,fsItalic"));
    EXPECT_EQ(font.Style(), fsBold | fsItalic);
    EXPECT_TRUE(SetPropText(&font, "style", ""));
    EXPECT_EQ(font.Style(), TFontStyles());
    // Size and Height at 96 pixels per inch, rounded half away from zero.
    const struct {
        int size;
        int height;
    } sizes[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {13, -17}, {24, -32}};
    for (const auto &row : sizes) {
        EXPECT_TRUE(SetPropText(&font, "Size", QString::number(row.size)));
        EXPECT_EQ(font.Height(), row.height) << row.size;
        EXPECT_EQ(GetPropText(&font, "Size"), QString::number(row.size));
    }
    font.SetHeight(-15);
    EXPECT_EQ(font.Size(), 11);
}

TEST(Rtti, FloatsUseTheUserDecimalSeparator)
{
    SampleDerived s;
    FormatSettings().DecimalSeparator = u',';
    EXPECT_EQ(GetPropText(&s, "Ratio"), "8,25");
    EXPECT_FALSE(SetPropText(&s, "Ratio", "1.5"));
    EXPECT_TRUE(SetPropText(&s, "Ratio", "1,5"));
    EXPECT_EQ(s.m_ratio, 1.5);
    FormatSettings().DecimalSeparator = u'.';
}

} // namespace
