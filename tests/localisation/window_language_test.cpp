// The launcher's window in French: Localiser1 with the shipped language
// file (copied beside the test programs by the build), on the offscreen
// platform and a test prefix.
#include "framework/application.h"
#include "framework/controls/balloonhint.h"
#include "framework/controls/glowbutton.h"
#include "framework/controls/picture.h"
#include "framework/controls/smoothdock.h"
#include "launcher/catalogue.h"
#include "launcher/formmain.h"
#include "launcher/starteritem.h"
#include "localisation/localiser.h"
#include "platform/qstring_printer_p.h"
#include "support/temp_prefix.h"

#include <gtest/gtest.h>

using namespace zel;
using namespace zel::launcher;

namespace {

struct WindowLanguageTest : testing::Test {
    test::TempPrefix prefix;
    framework::TApplication app;
    TForm_Main *form = nullptr;
    WindowLanguageTest()
    {
        BuildStarterCatalogue();
        app.CreateForm(form);
        form->fadeStepMs = 0;
    }
    ~WindowLanguageTest() override
    {
        delete form;
        FreeStarterCatalogue();
    }
    QStringList tileCaptions() const
    {
        QStringList captions;
        for (framework::TComponent *c : form->components())
            if (auto *t = qobject_cast<framework::TGlowButton *>(c))
                captions << t->Caption();
        return captions;
    }
    void show()
    {
        form->Show();
        form->Localiser1->activateNow();
        form->activateOnce();
    }
};

} // namespace

TEST_F(WindowLanguageTest, TheWindowDefinitionsLocaliser)
{
    localisation::TLocaliser *l = form->Localiser1;
    EXPECT_EQ(localisation::default_localiser, l);
    EXPECT_EQ(l->revision(), 6);
    EXPECT_EQ(l->file_prefix(), QString("STARTER_"));
    EXPECT_FALSE(l->auto_load());
    EXPECT_EQ(l->prop_list()->Count(), 10);
    EXPECT_NE(l->in_code()->Find("Create a Data disk"), nullptr);
    EXPECT_NE(l->in_code()->Find("Download Disctrans"), nullptr);
    EXPECT_NE(l->in_code()->Find("Extras"), nullptr);
    EXPECT_EQ(l->in_comps()->Count(), 3);
}

TEST_F(WindowLanguageTest, WithoutALanguageTheTextsStayAsWritten)
{
    show();
    EXPECT_EQ(form->Localiser1->selected(), nullptr);
    EXPECT_TRUE(tileCaptions().contains("Create a Data disk"));
    EXPECT_EQ(form->IL_Main->Items().at(0).Caption, QString("Data"));
    EXPECT_EQ(localisation::in_code_lookup("Data"), QString("Data"));
}

TEST_F(WindowLanguageTest, FrenchTilesDockAndBalloons)
{
    form->Localiser1->activateNow();
    ASSERT_GE(form->Localiser1->locale_files()->Count(), 1);
    ASSERT_TRUE(form->Localiser1->locale_files()->Select("starter_france.ini"));
    show();
    const QStringList captions = tileCaptions();
    EXPECT_TRUE(captions.contains("Créer un disque de données")) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains("Graver une image ISO"));
    QStringList dock;
    for (const auto &item : form->IL_Main->Items())
        dock << item.Caption;
    EXPECT_EQ(dock, (QStringList{"Données", "Vidéo", "Musique", "Outils", "Extras"}));
    EXPECT_TRUE(form->IL_Main->Items().at(0).Hint.startsWith("<B>Données :</B>"));
    EXPECT_EQ(form->Img_Background->Hint(), QString("Visiter le site web de Zel..."));
    EXPECT_EQ(form->AdvReflectionImage17->Hint(), QString("Fermer le lanceur Discwright"));
    EXPECT_EQ(localisation::in_code_lookup("Once a week"), QString("Une fois par semaine")); // the tray's

    // The balloon of a tile: its caption and its description, in French.
    framework::TGlowButton *tile = nullptr;
    for (framework::TComponent *c : form->components())
        if (auto *t = qobject_cast<framework::TGlowButton *>(c); t && t->Caption() == "Créer une image ISO")
            tile = t;
    ASSERT_NE(tile, nullptr);
    StarterGroups->DoMouseEnter(tile);
    EXPECT_EQ(form->JvBalloonHint1->header(), QString("Créer une image ISO :"));
    EXPECT_EQ(form->JvBalloonHint1->body(), QString("Créer une image ISO à partir de vos propres fichiers"));
    StarterGroups->DoMouseLeave(tile);

    // Every text the window definition holds has its French translation.
    const localisation::Tin_code_strings *code = form->Localiser1->in_code();
    for (int i = 0; i < code->Count(); ++i)
        EXPECT_EQ(code->Items(i)->status(), localisation::STS_UP_TO_DATE) << code->Items(i)->original().toStdString();
    EXPECT_EQ(code->nb_valid_locales(), code->Count());

    // Back to the texts as written.
    form->Localiser1->set_selected(nullptr);
    EXPECT_EQ(form->Img_Background->Hint(), QString("Visit Zel web site..."));
    EXPECT_EQ(form->IL_Main->Items().at(0).Caption, QString("Data"));
}
