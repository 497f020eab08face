#include "framework/handover.h"

#include "framework/handover_p.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace zel::framework {

namespace {

struct Request
{
    std::function<void()> fn;
    bool done = false;
    bool ran = false;
    std::exception_ptr error;
};

// The main thread's inbox. Requests stay owned by the waiting worker; the
// inbox only points at them.
struct Inbox
{
    std::mutex mutex;
    std::condition_variable doneCv;
    std::condition_variable postedCv;
    std::deque<Request *> pending;
    bool closed = false;
};

Inbox &inbox()
{
    static Inbox box;
    return box;
}

void wakeMainThread()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
}

void runRequest(Request *r)
{
    try {
        r->fn();
    } catch (...) {
        r->error = std::current_exception();
    }
    r->ran = true;
}

} // namespace

bool IsMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool Synchronize(std::function<void()> fn)
{
    if (IsMainThread()) {
        fn();
        return true;
    }
    Request request;
    request.fn = std::move(fn);
    Inbox &box = inbox();
    {
        std::unique_lock lock(box.mutex);
        if (box.closed || !QCoreApplication::instance())
            return false;
        box.pending.push_back(&request);
    }
    box.postedCv.notify_all();
    wakeMainThread();
    {
        std::unique_lock lock(box.mutex);
        box.doneCv.wait(lock, [&] { return request.done; });
    }
    if (request.error)
        std::rethrow_exception(request.error);
    return request.ran;
}

void Queue(std::function<void()> fn)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool CheckSynchronize()
{
    if (!IsMainThread())
        return false;
    Inbox &box = inbox();
    bool any = false;
    for (;;) {
        Request *r = nullptr;
        {
            std::lock_guard lock(box.mutex);
            if (box.pending.empty())
                break;
            r = box.pending.front();
            box.pending.pop_front();
        }
        runRequest(r);
        any = true;
        {
            std::lock_guard lock(box.mutex);
            r->done = true;
        }
        box.doneCv.notify_all();
    }
    return any;
}

void ShutdownSynchronize()
{
    CheckSynchronize();
    Inbox &box = inbox();
    std::deque<Request *> left;
    {
        std::lock_guard lock(box.mutex);
        box.closed = true;
        left.swap(box.pending);
        // Requests that arrived from other threads after the last run are
        // answered "not run" so that their workers go on.
        for (Request *r : left)
            r->done = true;
    }
    box.doneCv.notify_all();
}

void detail::reopenSynchronize()
{
    std::lock_guard lock(inbox().mutex);
    inbox().closed = false;
}

TThread::TThread(bool CreateSuspended) : m_alive(std::make_shared<std::atomic<bool>>(true))
{
    if (!CreateSuspended)
        Start();
}

TThread::~TThread()
{
    *m_alive = false;
    Terminate();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();
        } else {
            WaitFor();
            m_thread.join();
        }
    }
}

void TThread::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_thread = std::thread([this] { run(); });
}

void TThread::run()
{
    try {
        Execute();
    } catch (...) {
        // A worker's failure ends the worker, not the program.
    }
    // Touch nothing of this object after the hand-off below: with
    // FreeOnTerminate the main thread may delete it right away.
    std::shared_ptr<std::atomic<bool>> alive = m_alive;
    QPointer<TThread> self(this);
    m_finished = true;
    inbox().postedCv.notify_all();
    Queue([self, alive] {
        if (*alive && self)
            self->finish();
    });
}

void TThread::finish()
{
    if (m_finishRan)
        return;
    m_finishRan = true;
    emit terminated();
    const TNotifyEvent handler = m_onTerminate;
    handler(this);
    if (m_freeOnTerminate)
        delete this;
}

bool TThread::WaitFor(int timeoutMs)
{
    if (!m_started)
        return false;
    if (m_thread.get_id() == std::this_thread::get_id())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    const bool onMain = IsMainThread();
    Inbox &box = inbox();
    while (!m_finished) {
        if (onMain)
            CheckSynchronize();
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return m_finished;
        std::unique_lock lock(box.mutex);
        // Woken by a new request or by a worker finishing; the short limit
        // covers a wake-up that came between the checks above.
        box.postedCv.wait_for(lock, std::chrono::milliseconds(5),
                              [&] { return m_finished || (onMain && !box.pending.empty()); });
    }
    return true;
}

} // namespace zel::framework
