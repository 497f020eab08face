// Exchange of the suite settings with a small settings window whose controls
// are named like the settings: the values reach the widgets, and what a user
// changes in the widgets comes back.

#include "settings/embersuitesettings.h"
#include "test_controls.h"
#include "support/temp_prefix.h"

#include "framework/form.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace zel::test;
using zel::framework::TForm;
using zel::settings::TEmberSuiteSettings;

namespace {

// The window: every control is owned by the form, one sits inside a panel
// owned by the form, and a second control named like a setting comes later
// and is ignored.
struct SettingsWindow {
    TForm form;
    TCheckBox *closeStarter;
    TRadioGroup *policy;
    TRadioGroup *eject;
    TEdit *fixedName;
    TEdit *opacity;
    TComboBox *drive;
    TComboBox *nameChoice;
    TSpinEdit *poll;
    TCheckBox *duplicate;

    SettingsWindow()
    {
        form.SetName(QStringLiteral("Form_Settings"));
        closeStarter = make<TCheckBox>(&form, "Gen_CloseStarter");
        policy = make<TRadioGroup>(&form, "ms_msbehaviour");
        policy->Items()->SetCommaText(QStringLiteral("Ask,Blank,Continue,Close"));
        eject = make<TRadioGroup>(&form, "Gen_Eject");
        eject->Items()->SetCommaText(QStringLiteral("No,Yes"));
        auto *panel = make<TControl>(&form, "Pnl_Label");
        fixedName = make<TEdit>(panel, "Lab_FixedName");
        opacity = make<TEdit>(&form, "Disp_Opacity");
        drive = make<TComboBox>(&form, "We_DefaultDriveLetter");
        drive->Items()->SetCommaText(QStringLiteral("C:,D:,E:"));
        nameChoice = make<TComboBox>(&form, "Lab_NameChoice");
        nameChoice->Items()->SetCommaText(QStringLiteral("a,b,c,d,e"));
        poll = make<TSpinEdit>(&form, "Gen_PollPeriodDays");
        duplicate = make<TCheckBox>(&form, "GEN_CLOSESTARTER");
    }

    template <class T>
    static T *make(TControl *owner, const char *name)
    {
        auto *c = new T(owner);
        c->SetName(QString::fromLatin1(name));
        c->SetParent(owner);
        return c;
    }
};

} // namespace

TEST(SettingsWindowExchange, PutToCompFillsTheControls)
{
    zel::test::TempPrefix prefix;
    const struct {
        bool closeStarter;
        TEmberSuiteSettings::TMultisessionPolicy policy;
        bool eject;
        const char *drive;
        int driveIndex;
        int poll;
    } cases[] = {{true, TEmberSuiteSettings::MSP_WRITEANDCLOSE, false, "D:", 1, 30},
                 {false, TEmberSuiteSettings::MSP_ASK, true, "Q:", -1, 0},
                 {true, TEmberSuiteSettings::MSP_REQUIREBLANK, true, "", -1, -5}};
    for (const auto &c : cases) {
        SettingsWindow w;
        w.drive->SetItemIndex(0);
        TEmberSuiteSettings s;
        s.SetGen_CloseStarter(c.closeStarter);
        s.SetMs_MsBehaviour(c.policy);
        s.SetGen_Eject(c.eject);
        s.SetWe_DefaultDriveLetter(QString::fromLatin1(c.drive));
        s.SetGen_PollPeriodDays(c.poll);
        s.SetLab_FixedName(QStringLiteral("DISC ONE"));
        s.SetDisp_Opacity(75);
        s.SetLab_NameChoice(2);
        s.PutToComp(&w.form);

        EXPECT_EQ(w.closeStarter->box()->isChecked(), c.closeStarter);
        EXPECT_FALSE(w.duplicate->box()->isChecked());
        EXPECT_EQ(w.policy->ItemIndex(), int(c.policy));
        EXPECT_TRUE(w.policy->button(int(c.policy))->isChecked());
        EXPECT_EQ(w.eject->ItemIndex(), c.eject ? 1 : 0);
        EXPECT_EQ(w.drive->combo()->currentIndex(), c.driveIndex);
        EXPECT_EQ(w.poll->spin()->value(), c.poll);
        EXPECT_EQ(w.fixedName->edit()->text(), QStringLiteral("DISC ONE"));
        EXPECT_EQ(w.opacity->edit()->text(), QStringLiteral("75"));
        EXPECT_EQ(w.nameChoice->combo()->currentIndex(), 2);
    }
}

TEST(SettingsWindowExchange, GetFromCompReadsWhatTheUserChanged)
{
    zel::test::TempPrefix prefix;
    SettingsWindow w;
    TEmberSuiteSettings s;
    s.PutToComp(&w.form);
    w.form.widget()->show();

    // Buttons are clicked as a user would (signals and exclusivity included).
    w.closeStarter->box()->click();
    w.policy->button(2)->click();
    w.eject->button(0)->click();
    w.fixedName->edit()->clear();
    QTest::keyClicks(w.fixedName->edit(), QStringLiteral("HOLIDAY"));
    w.opacity->edit()->setText(QStringLiteral("not a number"));
    w.drive->combo()->setCurrentIndex(2);
    w.nameChoice->combo()->setCurrentIndex(-1);
    w.poll->spin()->setValue(14);

    s.GetFromComp(&w.form);
    EXPECT_TRUE(s.Gen_CloseStarter());
    EXPECT_EQ(s.Ms_MsBehaviour(), TEmberSuiteSettings::MSP_WRITEANDCONTINUE);
    EXPECT_FALSE(s.Gen_Eject());
    EXPECT_EQ(s.Lab_FixedName(), QStringLiteral("HOLIDAY"));
    EXPECT_EQ(s.Disp_Opacity(), 0);
    EXPECT_EQ(s.We_DefaultDriveLetter(), QStringLiteral("E:"));
    EXPECT_EQ(s.Lab_NameChoice(), -1);
    EXPECT_EQ(s.Gen_PollPeriodDays(), 14);
    // Settings without a control keep their values.
    EXPECT_TRUE(s.We_EnableMultiInstance());
    EXPECT_EQ(s.Gen_QuickAccessButtons(), QStringLiteral("0,1,2,3,4"));

    // No radio button chosen: the Boolean and the enumeration keep their values.
    w.eject->SetItemIndex(-1);
    w.policy->SetItemIndex(-1);
    s.GetFromComp(&w.form);
    EXPECT_FALSE(s.Gen_Eject());
    EXPECT_EQ(s.Ms_MsBehaviour(), TEmberSuiteSettings::MSP_WRITEANDCONTINUE);
}

TEST(SettingsWindowExchange, TheWindowsOwnPropertyComesFirst)
{
    zel::test::TempPrefix prefix;
    TPollForm form;
    auto *spin = new TSpinEdit(&form);
    spin->SetName(QStringLiteral("Gen_PollPeriodDays"));
    spin->SetValue(3);
    TEmberSuiteSettings s;
    s.SetGen_PollPeriodDays(21);
    s.PutToComp(&form);
    EXPECT_EQ(form.Poll(), 21);
    EXPECT_EQ(spin->Value(), 3);
    form.SetPoll(9);
    s.GetFromComp(&form);
    EXPECT_EQ(s.Gen_PollPeriodDays(), 9);
}
