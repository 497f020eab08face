#include "framework/controls/balloonhint.h"

#include "framework/application.h"
#include "framework/control.h"
#include "framework/controls/markup_p.h"
#include "platform/sound.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

#include <mutex>

namespace zel::framework {

namespace {
constexpr int kStem = 14; // stem height
constexpr int kRadius = 8;
constexpr int kMargin = 10;
constexpr int kHeaderGap = 4;
} // namespace

/// The balloon itself: a frameless tool-tip window whose shape (rounded body
/// plus stem) is its mask, so it looks right without a compositor too.
class BalloonWindow : public QWidget
{
public:
    BalloonWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        // Screen readers meet a tool tip named by its header and described
        // by its body, not a nameless filler.
        static std::once_flag installed;
        std::call_once(installed, [] {
            QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
                if (auto *w = dynamic_cast<BalloonWindow *>(object))
                    return new QAccessibleWidget(w, QAccessible::ToolTip);
                return nullptr;
            });
        });
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_doc.setDocumentMargin(0);
    }

    void showAt(const QPoint &tip, const QString &header, const QString &body, TBalloonPosition position, int maxWidth)
    {
        m_header = header;
        setAccessibleName(header);
        setAccessibleDescription(hintPlainText(body));
        m_doc.setDefaultFont(font());
        m_doc.setHtml(hintRichText(body));
        m_doc.setTextWidth(-1);
        if (m_doc.idealWidth() > maxWidth - 2 * kMargin)
            m_doc.setTextWidth(maxWidth - 2 * kMargin);
        QFont hf = font();
        hf.setBold(true);
        const QFontMetrics hfm(hf);
        const int headerH = header.isEmpty() ? 0 : hfm.height() + kHeaderGap;
        const int textW = qMax<int>(qCeil(m_doc.idealWidth()), header.isEmpty() ? 0 : hfm.horizontalAdvance(header));
        const QSize body2(qMin(maxWidth, textW + 2 * kMargin), headerH + qCeil(m_doc.size().height()) + 2 * kMargin);

        // Left-up puts the balloon above and to the left of the tip, with the
        // stem at its lower right; flip where the screen has no room.
        const QScreen *screen = QGuiApplication::screenAt(tip);
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
        bool up = position == bpLeftUp || position == bpRightUp || position == bpAuto;
        bool left = position == bpLeftUp || position == bpLeftDown || position == bpAuto;
        if (up && tip.y() - body2.height() - kStem < area.top())
            up = false;
        if (left && tip.x() - body2.width() + 3 * kStem < area.left())
            left = false;
        m_up = up;
        m_left = left;
        const int x = left ? tip.x() - body2.width() + 2 * kStem : tip.x() - 2 * kStem;
        const int y = up ? tip.y() - body2.height() - kStem : tip.y();
        m_stemX = left ? body2.width() - 2 * kStem : 2 * kStem;
        m_headerFont = hf;
        m_headerH = headerH;
        setGeometry(qBound(area.left(), x, qMax(area.left(), area.right() - body2.width())), y, body2.width(),
                    body2.height() + kStem);
        // The stem follows the tip even when the balloon was pushed sideways.
        m_stemX = qBound(kRadius + kStem, tip.x() - geometry().left(), body2.width() - kRadius - kStem);
        setMask(QRegion(shape().toFillPolygon().toPolygon()));
        show();
        raise();
        update();
    }

protected:
    QPainterPath shape() const
    {
        const QRectF b = m_up ? QRectF(0, 0, width(), height() - kStem) : QRectF(0, kStem, width(), height() - kStem);
        QPainterPath path;
        path.addRoundedRect(b, kRadius, kRadius);
        QPainterPath stem;
        const qreal baseY = m_up ? b.bottom() - 1 : b.top() + 1;
        const qreal tipY = m_up ? height() : 0;
        const qreal tipX = m_left ? m_stemX + kStem * 0.6 : m_stemX - kStem * 0.6;
        stem.moveTo(m_stemX - kStem / 2.0, baseY);
        stem.lineTo(tipX, tipY);
        stem.lineTo(m_stemX + kStem / 2.0, baseY);
        stem.closeSubpath();
        return path.united(stem);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor back = ColorToQColor(Application ? Application->HintColor() : clInfoBk);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, back.lighter(104));
        g.setColorAt(1, back);
        p.fillPath(shape(), g);
        p.setPen(QPen(QColor(120, 130, 145), 1));
        p.drawPath(shape().translated(0, 0));
        const int top = (m_up ? 0 : kStem) + kMargin;
        p.setPen(QColor(20, 28, 38));
        if (!m_header.isEmpty()) {
            p.setFont(m_headerFont);
            p.drawText(QRect(kMargin, top, width() - 2 * kMargin, m_headerH), Qt::AlignLeft | Qt::AlignTop, m_header);
        }
        p.translate(kMargin, top + m_headerH);
        m_doc.drawContents(&p);
    }

private:
    QTextDocument m_doc;
    QString m_header;
    QFont m_headerFont;
    int m_headerH = 0;
    int m_stemX = 0;
    bool m_up = true;
    bool m_left = true;
};

TBalloonHint::TBalloonHint(TComponent *AOwner) : TComponent(AOwner)
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &TBalloonHint::CancelHint);
    if (Application) {
        QPointer<TBalloonHint> self(this);
        Application->SetHintWindowClass([self]() -> THintWindow * {
            return new TBalloonHintWindow(self ? self->m_position : bpLeftUp, self ? self->m_maxWidth : 400);
        });
    }
}

TBalloonHint::~TBalloonHint()
{
    delete m_window;
}

void TBalloonHint::ActivateHint(TControl *control, const QString &body, const QString &header, int visibleTime)
{
    if (!control || !control->widget())
        return;
    m_header = header;
    m_body = body;
    m_anchor = control;
    if (!m_window)
        m_window = new BalloonWindow;
    QWidget *w = control->widget();
    // The stem touches the control a little inside its top edge, centred.
    const QPoint tip = w->mapToGlobal(QPoint(w->width() / 2, qMin(12, w->height() / 2)));
    // The header is bold; the body is in the control's font, never bold.
    QFont font = control->Font()->toQFont();
    font.setBold(false);
    m_window->setFont(font);
    m_window->showAt(tip, header, body, m_position, m_maxWidth);
    playSound();
    if (visibleTime > 0)
        m_hideTimer.start(visibleTime);
    else
        m_hideTimer.stop();
}

void TBalloonHint::playSound()
{
    if (!m_options.testFlag(boPlaySound))
        return;
    QByteArray wav;
    if (m_sound.isEmpty()) {
        wav = platform::makeToneWav(880, 120);
    } else {
        QFile file(m_sound);
        if (!file.open(QIODevice::ReadOnly))
            return;
        wav = file.readAll();
    }
    auto sound = platform::parseWav(wav);
    if (!sound)
        return;
    if (!m_player)
        m_player = std::make_unique<platform::SoundPlayer>(m_soundDevice);
    m_player->play(std::move(*sound));
}

void TBalloonHint::CancelHint()
{
    m_hideTimer.stop();
    if (m_window)
        m_window->hide();
}

bool TBalloonHint::isShowing() const
{
    return m_window && m_window->isVisible();
}

TControl *TBalloonHint::anchor() const
{
    return qobject_cast<TControl *>(m_anchor.data());
}

QRect TBalloonHint::balloonGeometry() const
{
    return isShowing() ? m_window->geometry() : QRect();
}

TBalloonHintWindow::TBalloonHintWindow(TBalloonPosition position, int maxWidth, QObject *parent)
    : THintWindow(parent)
    , m_window(new BalloonWindow)
    , m_position(position)
    , m_maxWidth(maxWidth)
{
}

TBalloonHintWindow::~TBalloonHintWindow()
{
    delete m_window;
}

void TBalloonHintWindow::ActivateHint(const QPoint &pos, const QString &hint)
{
    m_window->showAt(pos, QString(), hint, m_position, m_maxWidth);
}

void TBalloonHintWindow::ReleaseHint()
{
    m_window->hide();
}

bool TBalloonHintWindow::isShowing() const
{
    return m_window->isVisible();
}

} // namespace zel::framework
