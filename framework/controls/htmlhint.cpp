#include "framework/controls/htmlhint.h"

#include "framework/application.h"
#include "framework/controls/markup_p.h"

#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QWidget>

namespace zel::framework {

/// A rectangular tool-tip window with a gradient and a rich-text body.
class THtmlHintWindow::Window : public QWidget
{
public:
    Window() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) { setAttribute(Qt::WA_ShowWithoutActivating); }

    QColor top = Qt::white, bottom = Qt::lightGray;
    int margin = 0;
    QString style;
    QTextDocument doc;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(rect(), g);
        p.setPen(QColor(118, 118, 118));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.translate(margin + 2, margin + 1);
        doc.drawContents(&p);
    }
};

THtmlHint::THtmlHint(TComponent *AOwner) : TComponent(AOwner), m_font(new TFont(this))
{
    m_font->SetColor(clInfoText);
    if (Application) {
        QPointer<THtmlHint> self(this);
        Application->SetHintWindowClass([self]() -> THintWindow * { return new THtmlHintWindow(self); });
    }
}

QString THtmlHint::richText(const QString &markup) const
{
    return QStringLiteral("<style>a { color: %1; }</style>").arg(ColorToQColor(URLColor).name()) + hintRichText(markup);
}

THtmlHintWindow::THtmlHintWindow(const THtmlHint *settings, QObject *parent) : THintWindow(parent), m_window(new Window)
{
    if (settings) {
        m_window->top = ColorToQColor(settings->Color);
        m_window->bottom = ColorToQColor(settings->ColorTo);
        m_window->margin = settings->Margin;
        m_window->style = settings->richText(QString());
        m_window->doc.setDefaultFont(settings->HintFont()->toQFont());
    }
}

THtmlHintWindow::~THtmlHintWindow()
{
    delete m_window;
}

void THtmlHintWindow::ActivateHint(const QPoint &pos, const QString &hint)
{
    m_window->doc.setHtml(m_window->style + hintRichText(hint));
    m_window->doc.setTextWidth(-1);
    const QSizeF s = m_window->doc.size();
    m_window->setGeometry(pos.x(), pos.y() + 20, qCeil(s.width()) + 2 * m_window->margin + 4,
                          qCeil(s.height()) + 2 * m_window->margin + 2);
    m_window->show();
    m_window->update();
}

void THtmlHintWindow::ReleaseHint()
{
    m_window->hide();
}

bool THtmlHintWindow::isShowing() const
{
    return m_window->isVisible();
}

} // namespace zel::framework
