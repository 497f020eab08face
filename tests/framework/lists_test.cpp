#include "framework/collection.h"
#include "framework/stringlist.h"

#include "framework/qtprint_p.h"

#include <gtest/gtest.h>

using namespace zel::framework;

namespace {

QStringList linesOf(const TStrings &l)
{
    return l.toStringList();
}

struct CommaCase {
    QStringList lines;
    const char *comma;
};

class CommaText : public ::testing::TestWithParam<CommaCase> {};

TEST_P(CommaText, WritesAndReadsBack)
{
    const CommaCase &c = GetParam();
    TStringList l;
    l.AddStrings(c.lines);
    EXPECT_EQ(l.CommaText(), QString::fromUtf8(c.comma));
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(linesOf(back), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Lists, CommaText,
                         ::testing::Values(CommaCase{{"a", "b", "c"}, "a,b,c"},
                                           CommaCase{{"two words", "x"}, "\"two words\",x"},
                                           CommaCase{{"say \"hi\"", "a,b"}, "\"say \"\"hi\"\"\",\"a,b\""},
                                           CommaCase{{"a", "", "b"}, "a,,b"}, CommaCase{{""}, "\"\""},
                                           CommaCase{{}, ""}, CommaCase{{"tab\there"}, "\"tab\there\""},
                                           CommaCase{{"Disp_", "Gen_CloseStarter"}, "Disp_,Gen_CloseStarter"}));

TEST(StringList, CommaTextSplitsAtBlanksAndUnclosedQuotes)
{
    TStringList l;
    l.SetCommaText("  a b , \"c d\"  ,e,");
    EXPECT_EQ(linesOf(l), QStringList({"a", "b", "c d", "e", ""}));
    l.SetCommaText("\"open quote, rest");
    EXPECT_EQ(linesOf(l), QStringList({"open quote, rest"}));
    l.SetStrictDelimiter(true);
    l.SetDelimiter(u';');
    l.SetDelimitedText("a b;c");
    EXPECT_EQ(linesOf(l), QStringList({"a b", "c"}));
    EXPECT_EQ(l.DelimitedText(), "a b;c");
}

TEST(StringList, TextUsesPlatformLineBreaksAndReadsAnyLineEnd)
{
    TStringList l;
    l.SetText("one\rtwo\nthree\r\n\r\nfive");
    EXPECT_EQ(linesOf(l), QStringList({"one", "two", "three", "", "five"}));
    EXPECT_EQ(l.Text(), "one\r\ntwo\r\nthree\r\n\r\nfive\r\n");
    l.SetText("x\r\n");
    EXPECT_EQ(l.Count(), 1);
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.Text(), "");
}

TEST(StringList, SortedIgnoreCaseDropsDuplicates)
{
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(TDuplicates::dupIgnore);
    for (const char *s : {"Form_Main.Pnl_TOP", "form_main.img_background", "FORM_MAIN.PNL_TOP", "Alpha", "_under"})
        l.Add(s);
    EXPECT_EQ(linesOf(l), QStringList({"_under", "Alpha", "form_main.img_background", "Form_Main.Pnl_TOP"}));
    EXPECT_EQ(l.IndexOf("form_main.pnl_top"), 3);
    EXPECT_EQ(l.IndexOf("missing"), -1);
    int at = -1;
    EXPECT_FALSE(l.Find("B", at));
    EXPECT_EQ(at, 2);
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
    l.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(l.Add("alpha"), EStringListError);
    l.SetDuplicates(TDuplicates::dupAccept);
    l.Add("alpha");
    EXPECT_EQ(l.Count(), 5);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("ALPHA"), -1);
    EXPECT_THROW(l.Strings(9), EStringListError);
}

TEST(StringList, ObjectsNamesValuesAndChangeNotification)
{
    TStringList l;
    int changes = 0, changing = 0;
    l.SetOnChange({[&](QObject *) { ++changes; }});
    QObject::connect(&l, &TStrings::changing, [&] { ++changing; });
    QObject marker;
    l.AddObject("Gen_CloseStarter=TRUE", &marker);
    l.Add("Disp_Size=3");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(l.Objects(0), &marker);
    EXPECT_EQ(l.IndexOfObject(&marker), 0);
    EXPECT_EQ(l.Values("gen_closestarter"), "TRUE");
    EXPECT_EQ(l.Names(1), "Disp_Size");
    l.SetValues("Disp_Size", "4");
    EXPECT_EQ(l.Strings(1), "Disp_Size=4");
    l.SetValues("Disp_Size", "");
    EXPECT_EQ(l.Count(), 1);
    changes = 0;
    l.BeginUpdate();
    l.Add("a");
    l.Add("b");
    EXPECT_EQ(changes, 0);
    l.EndUpdate();
    EXPECT_EQ(changes, 1);
    TStringList copy;
    copy.Assign(&l);
    EXPECT_TRUE(copy.Equals(&l));
    EXPECT_EQ(copy.Objects(0), &marker);
}

class Rule : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name)

public:
    Q_INVOKABLE explicit Rule(zel::framework::TCollection *c = nullptr) : TCollectionItem(c) {}
    QString m_name;
};

TEST(Collection, NotifiesAddedExtractingAndDeleting)
{
    QObject owner;
    TCollection rules(&owner, &Rule::staticMetaObject);
    EXPECT_EQ(rules.Owner(), &owner);
    QStringList log;
    QObject::connect(&rules, &TCollection::notified, [&](TCollectionItem *item, TCollectionNotification a) {
        const char *names[] = {"added", "extracting", "deleting"};
        // An item made with its collection is told about from the base
        // constructor, before it is a Rule, and freeing one from the base
        // destructor, after it was one: only cnDeleting sees the whole item.
        auto *rule = qobject_cast<Rule *>(item);
        log << QString("%1:%2").arg(names[a], rule ? rule->m_name : QString("(partial)"));
    });
    auto *a = qobject_cast<Rule *>(rules.Add());
    ASSERT_NE(a, nullptr);
    a->m_name = "Caption";
    EXPECT_EQ(rules.item<Rule>(0), a);
    auto *hint = new Rule(&rules);
    hint->m_name = "Hint";
    auto *first = qobject_cast<Rule *>(rules.Insert(0));
    first->m_name = "Text";
    EXPECT_EQ(log, QStringList({"added:", "added:(partial)", "added:"}));
    EXPECT_EQ(rules.Count(), 3);
    EXPECT_EQ(first->Index(), 0);
    EXPECT_EQ(hint->Index(), 2);
    EXPECT_EQ(rules.FindItemID(hint->ID()), hint);
    hint->SetIndex(0);
    EXPECT_EQ(rules.Items(0), hint);
    log.clear();
    TCollectionItem *out = rules.Extract(0);
    EXPECT_EQ(out, hint);
    EXPECT_EQ(hint->Collection(), nullptr);
    rules.Delete(0);
    EXPECT_EQ(log, QStringList({"extracting:Hint", "deleting:Text", "extracting:(partial)"}));
    log.clear();
    delete a;
    EXPECT_EQ(log, QStringList({"extracting:(partial)"}));
    EXPECT_EQ(rules.Count(), 0);
    // The extracted item outlives the collection's clean-up.
    rules.Add();
    rules.Clear();
    EXPECT_EQ(hint->m_name, "Hint");
    delete hint;
}

} // namespace

#include "lists_test.moc"
