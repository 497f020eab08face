// The tray updater's schedule, balloons, popup panels and anchors, with the
// answers of a real check against the server on 127.0.0.1.

#include "update/check_fixture.h"

#include "framework/controls/htmllabel.h"
#include "framework/form.h"
#include "framework/timer.h"
#include "update/updatepage.h"

#include <QFile>
#include <QWidget>

using namespace zel;
using namespace zel::test;
using update::TTrayIcon;

namespace {

class TrayFixture : public UpdateFixture {
protected:
    QStringList lines() const
    {
        QStringList out;
        framework::TStrings *t = tray->MainFrameLabel->HTMLText();
        for (int i = 0; i < t->Count(); ++i)
            out << t->Strings(i);
        return out;
    }
    void storeLastCheck(double daysAgo)
    {
        const double at = update::dateTimeToValue(QDateTime::currentDateTime()) - daysAgo;
        productKey().writeBinary(QStringLiteral("NetUpdate_LastCheck"), update::dateTimeValueBytes(at));
    }
    /// A check against `page`, leaving the popup as the answer left it.
    void check(const std::string &page)
    {
        servePage(page);
        serveHit();
        ASSERT_TRUE(runCheck());
    }
    /// Clicks `anchor` on the label as a user would.
    void click(const QString &anchor)
    {
        const QRect r = tray->MainFrameLabel->anchorRect(anchor);
        ASSERT_FALSE(r.isEmpty()) << anchor.toStdString() << " in " << lines().join("|").toStdString();
        QTest::mouseClick(tray->MainFrameLabel->widget(), Qt::LeftButton, {}, r.center());
    }
    /// An opener that records the addresses it is given, one a line.
    QString recordOpener()
    {
        const QString script = prefix.scratch(QStringLiteral("opener.sh"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_opener = std::make_unique<ScopedEnv>("ZEL_OPENER", QFile::encodeName(script));
        return script + QStringLiteral(".log");
    }
    QStringList opened(const QString &log)
    {
        QStringList out;
        (void)QTest::qWaitFor(
            [&] {
                QFile f(log);
                if (!f.open(QIODevice::ReadOnly))
                    return false;
                out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return !out.isEmpty();
            },
            5000);
        return out;
    }
    int W() const { return tray->MainFrame->Width(); }

    std::unique_ptr<ScopedEnv> m_opener;
};

} // namespace

TEST_F(TrayFixture, PollPeriodsRoundToTheThreeChoices)
{
    struct {
        int stored;
        int period;
    } table[] = {{0, 0}, {1, 7}, {3, 7}, {7, 7}, {8, 30}, {30, 30}, {365, 30}};
    for (const auto &c : table) {
        productKey().writeDWord(QStringLiteral("Gen_PollPeriodDays"), static_cast<uint32_t>(c.stored));
        EXPECT_EQ(tray->GetPollPeriod(), c.period) << c.stored;
    }
    // A negative value leaves the period as it was.
    productKey().writeDWord(QStringLiteral("Gen_PollPeriodDays"), static_cast<uint32_t>(-5));
    EXPECT_EQ(tray->GetPollPeriod(), 30);
    // Nothing stored: 7, and 7 is written.
    productKey().deleteValue(QStringLiteral("Gen_PollPeriodDays"));
    EXPECT_EQ(tray->GetPollPeriod(), 7);
    EXPECT_EQ(productKey().readDWord(QStringLiteral("Gen_PollPeriodDays")), 7u);
    // SetPollPeriod stores the days as given.
    tray->SetPollPeriod(30);
    EXPECT_EQ(productKey().readDWord(QStringLiteral("Gen_PollPeriodDays")), 30u);
}

TEST_F(TrayFixture, ACheckIsDueAfterThePeriodInWholeDays)
{
    struct {
        int stored;
        double daysAgo;
        bool due;
    } table[] = {{0, 0, true}, {3, 6.9, false}, {3, 7.01, true}, {8, 29.5, false}, {8, 30.2, true}, {7, 7.5, true}};
    for (const auto &c : table) {
        productKey().writeDWord(QStringLiteral("Gen_PollPeriodDays"), static_cast<uint32_t>(c.stored));
        storeLastCheck(c.daysAgo);
        EXPECT_EQ(tray->IsCheckDue(), c.due) << c.stored << " " << c.daysAgo;
    }
    // No last check stored: now is stored, and only "every use" is due.
    for (const auto &[stored, due] : {std::pair{7, false}, std::pair{0, true}}) {
        productKey().deleteValue(QStringLiteral("NetUpdate_LastCheck"));
        productKey().writeDWord(QStringLiteral("Gen_PollPeriodDays"), static_cast<uint32_t>(stored));
        EXPECT_EQ(tray->IsCheckDue(), due);
        EXPECT_TRUE(productKey().hasValue(QStringLiteral("NetUpdate_LastCheck")));
    }
    // A check that is not due does not start.
    productKey().writeDWord(QStringLiteral("Gen_PollPeriodDays"), 7);
    storeLastCheck(1);
    EXPECT_FALSE(tray->CheckForUpdate(false));
}

TEST_F(TrayFixture, BalloonsAndHintsFollowTheReports)
{
    TTrayIcon *icon = tray->NotifyTrayIcon;
    EXPECT_FALSE(icon->Active());
    QStringList balloons;
    QObject::connect(icon, &TTrayIcon::balloonShown,
                     [&](const QString &title, const QString &text) { balloons << title + "|" + text; });
    check("5.0.0.12\n");
    ASSERT_EQ(balloons.size(), 2);
    EXPECT_EQ(balloons[0], "Zel Software Updater|Checking for a new Zel Ember Suite Starter version...");
    const QString upToDate =
        "You have the last Zel Ember Suite Starter version available\r\nClick here to change your update setting";
    EXPECT_EQ(balloons[1], "Zel Software Updater|" + upToDate);
    EXPECT_EQ(icon->Hint(), upToDate);
    EXPECT_TRUE(icon->Active());
    EXPECT_TRUE(icon->Animated());
    EXPECT_TRUE(tray->ConnexionReady);
    EXPECT_TRUE(tray->FrameTimer->Enabled());
    // The timer's tick takes an up-to-date icon out of the notification area.
    tray->FrameTimer->SetInterval(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !icon->Active(); }, 3000));
    EXPECT_FALSE(tray->FrameTimer->Enabled());

    balloons.clear();
    servePage("", 503);
    ASSERT_TRUE(runCheck());
    ASSERT_EQ(balloons.size(), 2);
    const QString failed = "No active connection found\r\nPlease, verify your internet connection or firewall settings";
    EXPECT_EQ(balloons[1], "Zel Software Updater|" + failed);
    EXPECT_EQ(icon->balloonType(), TTrayIcon::btWarning);
    EXPECT_EQ(icon->Hint(), failed);
    EXPECT_TRUE(icon->Active());
    EXPECT_FALSE(tray->ConnexionReady);
}

TEST_F(TrayFixture, TheAnimationTurnsThroughTheTwelveFrames)
{
    ASSERT_EQ(tray->TrayIconImageList()->Count(), 12);
    ASSERT_EQ(tray->MiscIconImageList()->Count(), 6);
    EXPECT_EQ(tray->MiscIconImageList()->size(), QSize(18, 18));
    EXPECT_EQ(tray->TrayIconImageList()->size(), QSize(16, 16));
    EXPECT_EQ(tray->TrayIconImageList()->Name(0), QStringLiteral("PngImage_7"));
}

TEST_F(TrayFixture, ANewerVersionOpensTheResultPanelAndRaisesOnShouldUpdate)
{
    int raised = 0;
    tray->SetOnShouldUpdate({[&](QObject *Sender) {
        EXPECT_EQ(Sender, tray.get());
        ++raised;
    }});
    const int before = W();
    check("5.0.2.14\t2026/03/01 10:00:00\n");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(tray->MainFrame->widget()->isVisible());
    EXPECT_EQ(tray->FrameOpacity, 255);
    const QStringList expected = {
        QStringLiteral(
            R"(</A><FONT color="Clblack" face="Arial" size="10"><B>Zel Software Updater</B></FONT><IND x="%1"><A HREF="CLOSEMAIN"><IMG src="idx:2" align="right"></A><HR><br>)")
            .arg(before - 31),
        QStringLiteral(
            R"(<IND x="5"><FONT COLOR="ClBlack">Zel Ember Suite Starter : A new version (5.0.2.14) is available</FONT><br>)"),
        QStringLiteral(R"(<BR><A HREF="DOWNLOAD"><IMG src="idx:3" align="middle"><IND x="22">Download...</A><br>)"),
        QStringLiteral(R"(<br><br><IND x="5"><A HREF="SHOWOPTIONS">Options</A>)"),
    };
    // W is the popup's width when the lines were made.
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(tray->MainFrameLabel->anchors(), (QStringList{"CLOSEMAIN", "DOWNLOAD", "SHOWOPTIONS"}));
    EXPECT_EQ(W(), tray->MainFrameLabel->Width());
    // The popup sits at the bottom right of the work area.
    const QRect work = tray->MainFrame->widget()->screen()->availableGeometry();
    EXPECT_EQ(tray->MainFrame->widget()->x(), work.right() + 1 - W() - 2);
    EXPECT_EQ(tray->MainFrame->widget()->y(), work.bottom() + 1 - tray->MainFrameLabel->Height());
}

TEST_F(TrayFixture, PanelsForEachStateAndTheScheduleKeepsTheResultWidth)
{
    // Before any answer: the no-connection panel, whatever is asked.
    const int first = W();
    tray->ShowPanel(true);
    const int w0 = W();
    EXPECT_EQ(
        lines(),
        (QStringList{
            QStringLiteral(
                R"(<IND x="5"><FONT COLOR="ClBlack">Please, verify your internet connection or firewall settings<IMG src="idx:5" align="right"><br>)"),
            QStringLiteral(R"(<br><IND x="5"><A HREF="SHOWOPTIONS">Options</A><IND x="%1"><A HREF="RETRY">Retry</A>)")
                .arg(first - 60),
        }));
    EXPECT_EQ(tray->MainFrameLabel->anchors(), (QStringList{"SHOWOPTIONS", "RETRY"}));

    check("5.0.0.12\n");
    tray->NotifyTrayIcon->click(); // up to date: the schedule panel
    productKey().writeDWord(QStringLiteral("Gen_PollPeriodDays"), 3);
    const int made = W();
    tray->ShowPanel(false);
    EXPECT_EQ(
        lines(),
        (QStringList{
            QStringLiteral(
                R"(</A><FONT color="Clblack" face="Arial" size="10"><B>Zel Software Updater</B></FONT><IND x="%1"><A HREF="CLOSEMAIN"><IMG src="idx:2" align="right"></A><HR><br>)")
                .arg(made - 31),
            QStringLiteral(
                R"(<IMG src="idx:4" align="middle"><IND x="22"><FONT color="Clblack">Zel Ember Suite Starter : You have the last version (5.0.0.12)</FONT><br>)"),
            QStringLiteral(R"(<br><IND x="5"><A HREF="GOTOZELSITE">)") + QString::fromLatin1(host)
                + QStringLiteral("</A>"),
            QStringLiteral(R"(<br><br><IND x="5"><A HREF="SHOWOPTIONS">Options</A>)"),
        }));
    const int resultWidth = W();
    EXPECT_NE(resultWidth, w0);
    click(QStringLiteral("SHOWOPTIONS"));
    EXPECT_EQ(W(), resultWidth);
    EXPECT_EQ(
        lines(),
        (QStringList{
            QStringLiteral(
                R"(<IND x="4"><FONT color="Clblack" face="Arial" size="10"><B>Choose your update period:</B></FONT><IND x="%1"><A HREF="CLOSEOPTIONS"><IMG src="idx:2" align="right"></A><HR><br>)")
                .arg(resultWidth - 31),
            QStringLiteral(
                R"(<IND x="10"><FONT COLOR="ClBlack"><A HREF="EACHUSE"><IMG src="idx:0" align="middle"></A>On every use<br>)"),
            QStringLiteral(
                R"(<IND x="10"><FONT COLOR="ClBlack"><A HREF="ONCEAWEEK"><IMG src="idx:1" align="middle"></A>Once a week<br>)"),
            QStringLiteral(
                R"(<IND x="10"><FONT COLOR="ClBlack"><A HREF="ONCEAMONTH"><IMG src="idx:0" align="middle"></A>Once a month<BR><BR><BR>)"),
        }));
}

TEST_F(TrayFixture, ScheduleAnchorsStoreTheChoiceAndTickIt)
{
    check("5.0.0.12\n");
    tray->ShowPanel(true);
    struct {
        const char *anchor;
        uint32_t days;
        int ticked; // line of the ticked box
    } table[] = {{"EACHUSE", 0, 1}, {"ONCEAMONTH", 30, 3}, {"ONCEAWEEK", 7, 2}};
    for (const auto &c : table) {
        click(QString::fromLatin1(c.anchor));
        EXPECT_EQ(productKey().readDWord(QStringLiteral("Gen_PollPeriodDays")), c.days);
        for (int line = 1; line <= 3; ++line)
            EXPECT_EQ(lines().value(line).contains(QLatin1String("idx:1")), line == c.ticked) << c.anchor;
    }
    click(QStringLiteral("CLOSEOPTIONS"));
    EXPECT_FALSE(tray->NotifyTrayIcon->Active());
    EXPECT_FALSE(tray->NotifyTrayIcon->IconVisible());
    EXPECT_FALSE(tray->NotifyTrayIcon->Animated());
    EXPECT_FALSE(tray->MainFrame->widget()->isVisible());
}

TEST_F(TrayFixture, WebAnchorsOpenTheirPages)
{
    const QString log = recordOpener();
    check("5.0.2.14\n");
    click(QStringLiteral("DOWNLOAD"));
    const QString base = QStringLiteral("http://") + QString::fromLatin1(host) + QLatin1Char('/');
    EXPECT_EQ(opened(log), QStringList{base + "products/discwright/discwright.php?autoDetectLang=1"});
    QFile::remove(log);
    // Any anchor whose name begins with DOWNLOAD acts as DOWNLOAD.
    tray->FrameAnchorClick(nullptr, QStringLiteral("DOWNLOAD2"));
    EXPECT_EQ(opened(log), QStringList{base + "products/discwright/discwright.php?autoDetectLang=1"});
    QFile::remove(log);
    servePage("5.0.0.12\n");
    ASSERT_TRUE(runCheck());
    tray->ShowPanel(false);
    click(QStringLiteral("GOTOZELSITE"));
    EXPECT_EQ(opened(log), QStringList{base + "products.php?app=trayupdater&autoDetectLang=1"});
    tray->ShowPanel(false);
    click(QStringLiteral("CLOSEMAIN"));
    EXPECT_FALSE(tray->NotifyTrayIcon->Active());
}

TEST_F(TrayFixture, RetryStartsAForcedCheckFromTheNoConnectionPanel)
{
    servePage("", 500);
    serveHit();
    ASSERT_TRUE(runCheck());
    // A click on the icon while failed shows the no-connection panel, even
    // when the stored version is up to date.
    tray->NotifyTrayIcon->click();
    EXPECT_EQ(tray->MainFrameLabel->anchors(), (QStringList{"SHOWOPTIONS", "RETRY"}));
    servePage("5.0.2.14\n");
    events.clear();
    click(QStringLiteral("RETRY"));
    EXPECT_NE(tray->FCurrentProduct->WebUpdaterThread, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->FCurrentProduct->WebUpdaterThread == nullptr; }, 10000));
    EXPECT_EQ(events, (QStringList{"started", "data(1)", "hit(1)"}));
    click(QStringLiteral("SHOWOPTIONS"));
    EXPECT_TRUE(lines().value(0).contains(QLatin1String("CLOSEOPTIONS")));
}

TEST_F(TrayFixture, TheFadeRunsInSeventeenStepsAndDropsIntoPlace)
{
    check("5.0.0.12\n");
    QList<int> opacities;
    QList<int> tops;
    QObject::connect(tray.get(), &update::TZelTrayUpdater::frameStep, [&](int opacity, int top) {
        opacities << opacity;
        tops << top;
    });
    tray->ShowPanel(false);
    ASSERT_EQ(opacities.size(), 17);
    const int height = tray->MainFrameLabel->Height();
    const int bottom = tray->MainFrame->widget()->screen()->availableGeometry().bottom() + 1;
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(opacities[i], 15 * (i + 1));
        EXPECT_EQ(tops[i], bottom - qRound(255.0 / opacities[i] * height));
    }
    EXPECT_EQ(tops.last(), bottom - height);
}

TEST_F(TrayFixture, WriteUpdateFilePrependsTheRunningVersionOnce)
{
    QStringList shown;
    auto &box = update::TZelTrayUpdater::messageBox();
    const auto saved = box;
    box = [&](const QString &text) { shown << text; };
    const QString custom = prefix.scratch(QStringLiteral("release/ZelStart.bin"));
    QDir().mkpath(QFileInfo(custom).path());
    QFile(custom).open(QIODevice::WriteOnly);
    tray->SetCustomFileToCheck(custom);
    EXPECT_FALSE(tray->CheckOriginal());
    EXPECT_EQ(tray->GetFileToCheck(), custom);
    const QString page = prefix.scratch(QStringLiteral("release/discwright5.htm"));
    QFile old(page);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("5.0.0.11\t2025/12/01 10:00:00\r\n");
    old.close();
    EXPECT_TRUE(tray->WriteUpdateFile());
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = update::updatePageLines(f.readAll());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(QRegularExpression(R"(^5\.0\.0\.12\t\d{4}/\d\d/\d\d \d\d:\d\d:\d\d$)").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("5.0.0.11\t2025/12/01 10:00:00"));
    EXPECT_EQ(update::ParseUpdatePageVersion(lines), QStringLiteral("5.0.0.12"));
    // A second run finds the entry there already.
    EXPECT_TRUE(tray->WriteUpdateFile());
    EXPECT_EQ(shown, QStringList{"The discwright5.htm file already contains the Zel Ember Suite Starter version "
                                 "5.0.0.12 entry (Current version 5.0.0.12)"});
    // A custom file that does not exist falls back to the executable.
    tray->SetCustomFileToCheck(QStringLiteral("missing.bin"));
    EXPECT_EQ(tray->GetFileToCheck(), QCoreApplication::applicationFilePath());
    tray->SetCheckOriginal(true);
    EXPECT_TRUE(tray->CustomFileToCheck().isEmpty());
    box = saved;
}
