#include "platform/cmdline.h"

#include <gtest/gtest.h>

namespace {

using zel::platform::execArguments;
using zel::platform::joinCommandLine;
using zel::platform::splitExecLine;
using zel::platform::splitCommandLine;

struct SplitCase {
    const char *line;
    QStringList args;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, FollowsTheRuntimeRules)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.line)), c.args) << c.line;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLine,
    ::testing::Values(
        SplitCase{"profilename=Audio CD", {"profilename=Audio", "CD"}},
        SplitCase{"/ptype=audiocd", {"/ptype=audiocd"}},
        SplitCase{"", {}},
        SplitCase{" \t a   b\t", {"a", "b"}},
        SplitCase{"\"a b\" c", {"a b", "c"}},
        SplitCase{R"(C:\a\b.txt)", {R"(C:\a\b.txt)"}},
        SplitCase{R"(a\"b)", {R"(a"b)"}},
        SplitCase{R"(a\\\"b)", {R"(a\"b)"}},
        SplitCase{R"("a\\" b)", {R"(a\)", "b"}},
        SplitCase{R"("C:\Program Files\")", {R"(C:\Program Files")"}},
        SplitCase{R"("a""b" c)", {R"(a"b)", "c"}},
        SplitCase{R"("a""b c")", {R"(a"b c)"}},
        SplitCase{R"("")", {""}},
        SplitCase{R"(a"b c"d e)", {"ab cd", "e"}},
        SplitCase{R"("unterminated quote)", {"unterminated quote"}}));
// clang-format on

TEST(JoinCommandLine, SplitsBackToTheSameArguments)
{
    // clang-format off
    const QStringList args = {"",       "plain",   "a b",     R"(trail\)", R"(sp ace\)", R"(")",
                              R"(\")",  R"(x""y)", "\t",      R"(\\server\share)", R"(C:\Program Files\Zel\)",
                              // clang-format on
                              "profilename=Audio CD"};
    EXPECT_EQ(splitCommandLine(joinCommandLine(args)), args) << joinCommandLine(args).toStdString();
    for (const QString &a : args)
        EXPECT_EQ(splitCommandLine(joinCommandLine({a})), QStringList{a}) << a.toStdString();
}

struct ExecCase {
    const char *line;
    bool ok;
    QStringList args;
};

TEST(SplitExecLine, FollowsTheDesktopEntryQuotingRules)
{
    const QList<ExecCase> table = {
        {R"(/usr/local/bin/open "two words")", true, {"/usr/local/bin/open", "two words"}},
        {"  a \t b  ", true, {"a", "b"}},
        {R"(opener --flag;not-a-comment $HOME ~ 'single')",
         true,
         {"opener", "--flag;not-a-comment", "$HOME", "~", "'single'"}},
        {R"("esc \" \` \$ \\ \n" x)", true, {R"(esc " ` $ \ \n)", "x"}},
        {R"(a"b c"d)", true, {"ab cd"}},
        {R"("")", true, {""}},
        {R"(C:\path\x.exe)", true, {R"(C:\path\x.exe)"}},
        {"", true, {}},
        {R"(open "unterminated)", false, {}},
    };
    for (const ExecCase &c : table) {
        bool ok = !c.ok;
        EXPECT_EQ(splitExecLine(QString::fromUtf8(c.line), &ok), c.args) << c.line;
        EXPECT_EQ(ok, c.ok) << c.line;
    }
}

TEST(ExecArguments, PutTheTargetInPlaceOfItsFieldCodeOrAtTheEnd)
{
    const QString t = QStringLiteral("http://h/?a=1&b=%20");
    const QList<std::pair<QStringList, QStringList>> table = {
        {{"xdg-open"}, {"xdg-open", t}},
        {{"browser", "--new-window", "%u", "--x"}, {"browser", "--new-window", t, "--x"}},
        {{"b", "%F"}, {"b", t}},
        {{"b", "--url=%u"}, {"b", "--url=" + t}},
        {{"b", "%i", "%c", "100%%"}, {"b", "100%", t}},
    };
    for (const auto &[line, args] : table)
        EXPECT_EQ(execArguments(line, t), args) << line.join(' ').toStdString();
}

} // namespace
