#include "framework/application.h"
#include "framework/handover.h"
#include "framework/timer.h"

#include "framework/qtprint_p.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace zel::framework;

namespace {

constexpr int kWaitMs = 10000;

// A worker that hands reports to the main thread one by one.
class Reporter : public TThread {
public:
    Reporter(int reports, int *counter, std::atomic<int> *offMain)
        : m_reports(reports), m_counter(counter), m_offMain(offMain)
    {
    }
    int ran = 0;

protected:
    void Execute() override
    {
        for (int i = 0; i < m_reports && !Terminated(); ++i) {
            // The receiver sees the report before the worker goes on.
            int seen = -1;
            if (Synchronize([&] {
                    if (!IsMainThread())
                        ++*m_offMain;
                    seen = ++*m_counter;
                }))
                ++ran;
            if (seen < 0)
                ++*m_offMain;
        }
    }

private:
    int m_reports;
    int *m_counter;
    std::atomic<int> *m_offMain;
};

class HandOver : public ::testing::TestWithParam<int> {
protected:
    TApplication m_app;
};

TEST_P(HandOver, WorkersWaitForTheMainThreadAndWaitForServesThem)
{
    const int workers = GetParam();
    constexpr int kReports = 50;
    int counter = 0; // touched on the main thread only
    std::atomic<int> offMain{0};
    std::vector<std::unique_ptr<Reporter>> threads;
    for (int i = 0; i < workers; ++i) {
        threads.push_back(std::make_unique<Reporter>(kReports, &counter, &offMain));
        threads.back()->Start();
    }
    // WaitFor runs the hand-over itself: no event loop is needed.
    for (auto &t : threads)
        ASSERT_TRUE(t->WaitFor(kWaitMs));
    EXPECT_EQ(counter, workers * kReports);
    EXPECT_EQ(offMain.load(), 0);
    for (auto &t : threads)
        EXPECT_EQ(t->ran, kReports);
}

INSTANTIATE_TEST_SUITE_P(Workers, HandOver, ::testing::Values(1, 2, 4));

TEST(HandOverErrors, ExceptionReachesTheWorkerAndShutdownReleasesIt)
{
    auto app = std::make_unique<TApplication>();
    std::atomic<int> stage{0};
    std::atomic<bool> caught{false};
    std::atomic<bool> afterShutdown{true};
    class Worker : public TThread {
    public:
        std::function<void()> body;

    protected:
        void Execute() override { body(); }
    } worker;
    worker.body = [&] {
        try {
            Synchronize([] { throw std::runtime_error("receiver failed"); });
        } catch (const std::runtime_error &) {
            caught = true;
        }
        stage = 1;
        while (stage != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        afterShutdown = Synchronize([] {});
    };
    worker.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage == 1; }, kWaitMs));
    EXPECT_TRUE(caught);
    app.reset(); // the main thread stops taking work
    stage = 2;
    ASSERT_TRUE(worker.WaitFor(kWaitMs));
    EXPECT_FALSE(afterShutdown);
}

TEST(HandOverErrors, FreeOnTerminateRunsOnTerminateOnTheMainThread)
{
    TApplication app;
    std::atomic<bool> done{false};
    bool onMain = false;
    class Quick : public TThread {
    protected:
        void Execute() override {}
    };
    auto *t = new Quick;
    t->SetFreeOnTerminate(true);
    QPointer<QObject> guard(t);
    t->SetOnTerminate({[&](QObject *) {
        onMain = IsMainThread();
        done = true;
    }});
    t->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load() && guard.isNull(); }, kWaitMs));
    EXPECT_TRUE(onMain);
}

TEST(Timer, TicksOnlyWhenEnabledListenedAndLoaded)
{
    TComponent owner;
    auto *timer = new TTimer(&owner);
    timer->SetInterval(5);
    EXPECT_FALSE(timer->isActive()); // nobody listens yet
    int ticks = 0;
    timer->BeginLoading();
    timer->SetOnTimer({[&](QObject *s) {
        EXPECT_EQ(s, timer);
        if (++ticks == 3)
            timer->SetEnabled(false);
    }});
    EXPECT_FALSE(timer->isActive());
    timer->EndLoading();
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, kWaitMs));
    QTest::qWait(30);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isActive());
}

} // namespace
