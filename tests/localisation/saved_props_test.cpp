// Localisable property rules and the property text helpers, on components
// with real published properties.
#include "localisation/saved_props.h"

#include "fixtures.h"
#include "framework/control.h"
#include "platform/qstring_printer_p.h"

#include <gtest/gtest.h>

using namespace zel::localisation;
using namespace zel::framework;
using zel::test::Column;
using zel::test::Widgetish;

namespace {

struct PropsTest : testing::Test {
    TComponent form;
    Tsaved_props rules{nullptr};
    PropsTest()
    {
        form.SetName("Form_Main");
        rules.SetDefaultProps();
    }
    Tsaved_prop *rule(const QString &name)
    {
        for (int i = 0; i < rules.Count(); ++i)
            if (rules.Items(i)->name() == name)
                return rules.Items(i);
        return nullptr;
    }
};

} // namespace

TEST_F(PropsTest, DefaultRulesInOrder)
{
    QStringList names;
    for (int i = 0; i < rules.Count(); ++i)
        names << rules.Items(i)->name();
    EXPECT_EQ(names, (QStringList{"Caption", "EmptyText", "Text", "HTMLText", "Hint", "HTMLHint", "Items", "Strings",
                                  "Lines", "Font"}));
    EXPECT_EQ(rule("Font")->kind(), PROP_FONT);
    EXPECT_EQ(rule("Font")->CheckName(), QString("ParentFont"));
    EXPECT_EQ(rule("Hint")->CheckValue(), 1);
}

TEST_F(PropsTest, QualifiedNameWalksNamedOwners)
{
    TComponent app; // unnamed, as the application object
    auto *f = new TComponent(&app);
    f->SetName("Form_Main");
    auto *pane = new TComponent(f); // an unnamed owner adds nothing
    auto *img = new Widgetish(pane, "Img_Background");
    EXPECT_EQ(qualified_name(img), QString("Form_Main.Img_Background"));
    EXPECT_EQ(qualified_name(nullptr), QString());
}

TEST_F(PropsTest, HintNeedsShowHintAndFontNeedsOwnFont)
{
    TControl button(&form);
    button.SetName("AdvReflectionImage17");
    button.SetHint("Visit");
    EXPECT_FALSE(rule("Hint")->Accept(&button));
    button.SetShowHint(true);
    EXPECT_TRUE(rule("Hint")->Accept(&button));

    TControl label(&form);
    label.SetName("Label1");
    EXPECT_TRUE(label.ParentFont());
    EXPECT_FALSE(rule("Font")->Accept(&label));
    label.SetParentFont(false);
    ASSERT_TRUE(rule("Font")->Accept(&label));
    EXPECT_EQ(rule("Font")->Get_original_value(&label),
              QString("Charset=1|Color=-16777208|Height=-11|Name=Tahoma|Orientation=0|Pitch=fpDefault|Size=8|Style=|"
                      "Quality=fqDefault"));
}

TEST_F(PropsTest, NamesAndComponentListsDecide)
{
    Widgetish unnamed(&form);
    unnamed.SetCaption("x");
    for (int i = 0; i < rules.Count(); ++i)
        EXPECT_FALSE(rules.Items(i)->Accept(&unnamed));

    Widgetish w(&form, "Lab");
    Tsaved_prop *caption = rule("Caption");
    EXPECT_TRUE(caption->Accept(&w));
    caption->set_components_excluded(false); // only the listed ones: none
    EXPECT_FALSE(caption->Accept(&w));
    caption->components()->Add("form_main.LAB"); // letter case ignored
    EXPECT_TRUE(caption->Accept(&w));
    caption->set_components_excluded(true);
    EXPECT_FALSE(caption->Accept(&w));
    caption->components()->Clear();
    rules.excluded()->Add("Form_Main.Lab");
    EXPECT_FALSE(caption->Accept(&w));
}

TEST_F(PropsTest, CheckNameOnATextPropertyRejects)
{
    Widgetish w(&form, "W");
    Tsaved_prop *r = rules.AddProp("Caption", PROP_TEXT, "Gate", 0);
    EXPECT_FALSE(r->Accept(&w));
    r->SetCheckName("NoSuchProperty"); // skipped
    EXPECT_TRUE(r->Accept(&w));
    Tsaved_prop *wrongKind = rules.AddProp("Caption", PROP_ORDINAL);
    EXPECT_FALSE(wrongKind->Accept(&w));
}

TEST_F(PropsTest, ClassAndCollectionRules)
{
    Widgetish w(&form, "W");
    Tsaved_prop *cls = rules.AddProp("Font", PROP_CLASS);
    EXPECT_TRUE(cls->Accept(&w));
    cls->SubPropNames()->Add("Nope.Deeper");
    EXPECT_FALSE(cls->Accept(&w));
    cls->SubPropNames()->Add("Name");
    EXPECT_TRUE(cls->Accept(&w));
    EXPECT_EQ(cls->Get_original_value(&w), QString("Name=Tahoma"));

    Tsaved_prop *cols = rules.AddProp("Columns", PROP_COLLECTION);
    EXPECT_TRUE(cols->Accept(&w));
    auto *c = static_cast<Column *>(w.Columns()->Add());
    c->SetTitle("Size");
    c->SetWidth(40);
    ASSERT_EQ(cols->get_collection(&w), w.Columns());
    EXPECT_EQ(cols->Get_collection_Item_value(w.Columns(), 0), QString("Title=Size|Width=40"));
    cols->SubPropNames()->Add("Title");
    EXPECT_EQ(cols->Get_collection_Item_value(w.Columns(), 0), QString("Title=Size"));
    EXPECT_EQ(cols->Get_collection_Item_value(w.Columns(), 1), QString());
    EXPECT_EQ(cols->Get_collection_Item_value(nullptr, 0), QString());
    EXPECT_EQ(rule("Caption")->get_collection(&w), nullptr);
}

TEST_F(PropsTest, ListsCountsAndSearchNames)
{
    Widgetish w(&form, "Lab_NameChoice");
    w.HTMLText()->SetText("first\r\nsecond");
    EXPECT_EQ(rule("HTMLText")->Get_original_value(&w), QString("first\r\nsecond\r\n"));
    w.Items()->AddStrings(QStringList{"a", "b", "c"});
    EXPECT_EQ(rule("Items")->Get_original_list(&w), w.Items());
    EXPECT_EQ(rule("Items")->Get_Original_count(&w), 3);
    EXPECT_EQ(rule("Caption")->Get_Original_count(&w), 1);
    EXPECT_EQ(rule("EmptyText")->Get_Original_count(&w), 0);
    EXPECT_EQ(rule("Items")->Get_original_SearchName(&w, 3), QString("Form_Main.Lab_NameChoice.Items.3"));
    EXPECT_EQ(rule("Caption")->Get_original_SearchName(&w, -1), QString("Form_Main.Lab_NameChoice.Caption"));

    // A PROP_STRINGS rule on an object that is not a list lists its properties.
    Tsaved_prop *fontLines = rules.AddProp("Font", PROP_STRINGS);
    TStrings *lines = fontLines->Get_original_list(&w);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->Count(), 9);
    EXPECT_EQ(lines->Strings(3), QString("Name=Tahoma"));
    EXPECT_EQ(rule("Caption")->Get_original_list(&w), nullptr);
}

TEST_F(PropsTest, TextHelpersByKind)
{
    Widgetish w(&form, "W");
    EXPECT_TRUE(set_path_text(&w, "Font.Style", "fsBold,fsItalic"));
    EXPECT_EQ(w.Font()->Style(), TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(get_path_text(&w, "Font.Style"), QString("fsBold,fsItalic"));
    EXPECT_TRUE(set_path_text(&w, "Font.Style", ""));
    EXPECT_EQ(w.Font()->Style(), TFontStyles());

    EXPECT_TRUE(set_prop_text(&w, "ShowHint", "True"));
    EXPECT_TRUE(w.ShowHint());
    EXPECT_TRUE(set_prop_text(&w, "ShowHint", "yes")); // exists, write fails
    EXPECT_TRUE(w.ShowHint());
    EXPECT_FALSE(set_prop_text(&w, "Missing", "x"));
    EXPECT_EQ(get_prop_text(&w, "Missing"), QString());

    w.SetBig(0x1234567890LL);
    EXPECT_TRUE(set_prop_text(&w, "Big", "not a number"));
    EXPECT_EQ(w.Big(), 0x34567890LL); // the lower 32 bits, extended
    EXPECT_TRUE(set_prop_text(&w, "Big", "-5"));
    EXPECT_EQ(w.Big(), -5);
    EXPECT_TRUE(set_prop_text(&w, "Big", "99999999999")); // not a 32-bit number
    EXPECT_EQ(w.Big(), -5);

    EXPECT_TRUE(set_path_text(&w, "Items.text", "x\r\ny"));
    EXPECT_EQ(w.Items()->Count(), 2);
    EXPECT_EQ(get_path_text(&w, "ITEMS.TEXT"), QString("x\r\ny\r\n"));
    EXPECT_FALSE(set_path_text(&w, "Caption.Name", "x"));
    EXPECT_FALSE(set_path_text(&w, "Nothing.Name", "x"));
    EXPECT_EQ(get_path_text(&w, "Nothing.Name"), QString());

    EXPECT_TRUE(has_path(&w, "Font.Name"));
    EXPECT_FALSE(has_path(&w, "Caption.Name"));
    EXPECT_FALSE(has_path(&w, "Font.Nope"));
}

TEST_F(PropsTest, AssignCopiesAllButSubPropNames)
{
    Tsaved_prop *from = rules.AddProp("Font", PROP_CLASS, "ParentFont", 0);
    from->components()->Add("Form_Main.X");
    from->SubPropNames()->Add("Name");
    from->set_components_excluded(false);
    Tsaved_props copy(nullptr);
    copy.Assign(&rules);
    const Tsaved_prop *to = copy.Items(copy.Count() - 1);
    EXPECT_EQ(to->name(), QString("Font"));
    EXPECT_EQ(to->kind(), PROP_CLASS);
    EXPECT_FALSE(to->components_excluded());
    EXPECT_EQ(to->components()->Count(), 1);
    EXPECT_EQ(to->SubPropNames()->Count(), 0);
}
