#include "framework/timer.h"

#include <QMetaMethod>

namespace zel::framework {

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner)
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The handler may free this timer or replace itself: call a copy.
        const TNotifyEvent handler = m_onTimer;
        emit timeout();
        handler(this);
    });
}

void TTimer::SetEnabled(bool value)
{
    m_enabled = value;
    update();
}

void TTimer::SetInterval(int value)
{
    m_interval = std::max(0, value);
    update();
}

void TTimer::SetOnTimer(const TNotifyEvent &e)
{
    m_onTimer = e;
    update();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    update();
}

void TTimer::connectNotify(const QMetaMethod &signal)
{
    TComponent::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&TTimer::timeout))
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
}

void TTimer::update()
{
    // A timer being set up ticks only once its properties are all in place.
    const bool listened = static_cast<bool>(m_onTimer) || isSignalConnected(QMetaMethod::fromSignal(&TTimer::timeout));
    const bool run = m_enabled && m_interval > 0 && listened && !isLoading() && !isDestroying();
    if (run)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

} // namespace zel::framework
