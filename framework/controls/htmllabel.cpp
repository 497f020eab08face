// The HTML label's layout: the markup is read once per change into pieces
// (text runs, pictures, rules) with their rectangles; painting and anchor
// hits use those pieces. Lines never wrap: the label is as wide as its
// widest line when it sizes itself.

#include "framework/controls/htmllabel.h"

#include "framework/controls/controlwidget_p.h"
#include "framework/controls/markup_p.h"
#include "framework/imagelist.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace zel::framework {

namespace {

constexpr int kPadding = 3;
// Room left between a line's text and a picture at the right edge.
constexpr int kRightGap = 4;

struct MarkupTag
{
    QString name;                       // upper case, "/A" for a closing tag
    QHash<QString, QString> attributes; // names in lower case
};

MarkupTag parseTag(const QString &inner)
{
    static const QRegularExpression attr(
        QStringLiteral(R"re(([A-Za-z_:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    MarkupTag tag;
    const QString body = inner.trimmed();
    qsizetype end = 0;
    while (end < body.size() && !body.at(end).isSpace())
        ++end;
    tag.name = body.left(end).toUpper();
    auto it = attr.globalMatch(body, end);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2);
        if (value.isNull())
            value = m.captured(3);
        if (value.isNull())
            value = m.captured(4);
        tag.attributes.insert(m.captured(1).toLower(), value);
    }
    return tag;
}

QString decodeEntities(QString s)
{
    s.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

/// A colour of the markup: a colour name of the platform ("clBlack", any
/// letter case), "#RRGGBB", or a Qt colour name. Invalid when unknown.
QColor markupColour(const QString &text)
{
    // clang-format off
    static const QHash<QString, TColor> named = {
        {QStringLiteral("clblack"), clBlack}, {QStringLiteral("clwhite"), clWhite},
        {QStringLiteral("clsilver"), clSilver}, {QStringLiteral("clgray"), clGray},
        {QStringLiteral("clred"), clRed}, {QStringLiteral("clgreen"), RGB(0, 128, 0)},
        {QStringLiteral("clblue"), RGB(0, 0, 255)}, {QStringLiteral("clnavy"), RGB(0, 0, 128)},
        {QStringLiteral("clmaroon"), RGB(128, 0, 0)}, {QStringLiteral("clolive"), RGB(128, 128, 0)},
        {QStringLiteral("clpurple"), RGB(128, 0, 128)}, {QStringLiteral("clteal"), RGB(0, 128, 128)},
        {QStringLiteral("cllime"), RGB(0, 255, 0)}, {QStringLiteral("clyellow"), RGB(255, 255, 0)},
        {QStringLiteral("clfuchsia"), RGB(255, 0, 255)}, {QStringLiteral("claqua"), RGB(0, 255, 255)},
    };
    // clang-format on
    const auto it = named.constFind(text.trimmed().toLower());
    if (it != named.constEnd())
        return ColorToQColor(*it);
    return QColor(text.trimmed());
}

struct Style
{
    QFont font;
    QColor colour;
};

} // namespace

THtmlLabel::THtmlLabel(TComponent *AOwner)
    : TControl(AOwner, new ControlWidget([this](QPainter &p) { paint(p); }))
    , m_lines(new TStringList(this))
{
    SetColor(clWhite);
    widget()->setMouseTracking(true);
    connect(m_lines, &TStrings::changed, this, [this] {
        m_dirty = true;
        if (m_autoSizing)
            relayout();
        Invalidate();
    });
}

void THtmlLabel::SetImages(TPngImageList *list)
{
    m_images = list;
    m_dirty = true;
    Invalidate();
}

void THtmlLabel::SetAutoSizing(bool value)
{
    m_autoSizing = value;
    m_dirty = true;
    if (value)
        relayout();
}

void THtmlLabel::SetBorderWidth(int value)
{
    m_borderWidth = std::max(0, value);
    m_dirty = true;
    Invalidate();
}

void THtmlLabel::SetBorderSingle(bool value)
{
    m_borderSingle = value;
    m_dirty = true;
    Invalidate();
}

void THtmlLabel::SetColorTo(TColor value)
{
    m_colorTo = value;
    Invalidate();
}

void THtmlLabel::SetURLColor(TColor value)
{
    m_urlColor = value;
    m_dirty = true;
    Invalidate();
}

void THtmlLabel::FontChanged()
{
    m_dirty = true;
    if (m_autoSizing)
        relayout();
    TControl::FontChanged();
}

void THtmlLabel::LayoutNow()
{
    m_dirty = true;
    relayout();
}

void THtmlLabel::relayout()
{
    m_pieces.clear();
    const int edge = (m_borderSingle ? m_borderWidth : 0) + kPadding;
    QStringList raw;
    for (int i = 0; i < m_lines->Count(); ++i)
        raw.append(m_lines->Strings(i));
    const QString text = raw.join(QString());

    QList<Style> styles{{Font()->toQFont(), ColorToQColor(Font()->Color())}};
    QString anchor;
    int y = edge;
    int x = edge;
    int widest = 0;
    QList<Piece> line;      // pieces of the line being built
    QList<Piece> rightSide; // right-aligned pictures of that line
    QList<int> rules;       // indexes of rules, stretched at the end

    const QSize imageSize = m_images ? m_images->size() : QSize(0, 0);
    auto endLine = [&](bool forceHeight) {
        int ascent = 0;
        int descent = 0;
        for (const Piece &p : line) {
            if (p.kind == Piece::Text) {
                const QFontMetrics fm(p.font);
                ascent = std::max(ascent, fm.ascent());
                descent = std::max(descent, fm.descent());
            }
        }
        if ((line.isEmpty() && rightSide.isEmpty()) || ascent == 0) {
            const QFontMetrics fm(styles.last().font);
            if (forceHeight || !line.isEmpty() || !rightSide.isEmpty()) {
                ascent = fm.ascent();
                descent = fm.descent();
            }
        }
        int height = ascent + descent;
        for (const Piece &p : line + rightSide)
            if (p.kind == Piece::Image)
                height = std::max(height, p.rect.height());
        const int baseline = y + std::max(ascent, (height + ascent - descent) / 2);
        int lineWidth = x;
        for (Piece p : line) {
            if (p.kind == Piece::Text) {
                p.rect.moveTop(baseline - QFontMetrics(p.font).ascent());
                p.baseline = baseline;
            } else {
                p.rect.moveTop(y + (height - p.rect.height()) / 2);
            }
            lineWidth = std::max(lineWidth, p.rect.right() + 1);
            m_pieces.append(p);
        }
        for (Piece p : rightSide) {
            p.rect.moveTop(y + (height - p.rect.height()) / 2);
            lineWidth += p.rect.width() + kRightGap;
            // A negative left edge marks the picture as placed at the right edge.
            p.rect.moveLeft(-1 - p.rect.width());
            m_pieces.append(p);
        }
        widest = std::max(widest, lineWidth);
        y += height;
        x = edge;
        line.clear();
        rightSide.clear();
    };

    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text.at(pos) == QLatin1Char('<')) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), pos + 1);
            if (close < 0)
                break;
            const MarkupTag tag = parseTag(text.mid(pos + 1, close - pos - 1));
            pos = close + 1;
            const QString &n = tag.name;
            if (n == QLatin1String("BR")) {
                endLine(true);
            } else if (n == QLatin1String("HR")) {
                if (!line.isEmpty() || !rightSide.isEmpty())
                    endLine(false);
                Piece rule;
                rule.kind = Piece::Rule;
                rule.rect = QRect(edge, y + 2, 0, 1);
                rule.colour = QColor(128, 128, 128);
                rules.append(static_cast<int>(m_pieces.size()));
                m_pieces.append(rule);
                y += 5;
            } else if (n == QLatin1String("IND")) {
                x = edge + tag.attributes.value(QStringLiteral("x")).toInt();
            } else if (n == QLatin1String("IMG")) {
                const QString src = tag.attributes.value(QStringLiteral("src"));
                Piece p;
                p.kind = Piece::Image;
                p.image = src.startsWith(QLatin1String("idx:"), Qt::CaseInsensitive) ? src.mid(4).toInt() : -1;
                p.anchor = anchor;
                p.rect = QRect(QPoint(x, 0), imageSize);
                if (tag.attributes.value(QStringLiteral("align")).compare(QLatin1String("right"), Qt::CaseInsensitive)
                    == 0) {
                    rightSide.append(p);
                } else {
                    line.append(p);
                    x += imageSize.width();
                }
            } else if (n == QLatin1String("A")) {
                anchor = tag.attributes.value(QStringLiteral("href"));
            } else if (n == QLatin1String("/A")) {
                anchor.clear();
            } else if (n == QLatin1String("B") || n == QLatin1String("I") || n == QLatin1String("U")
                       || n == QLatin1String("FONT")) {
                Style s = styles.last();
                if (n == QLatin1String("B"))
                    s.font.setBold(true);
                else if (n == QLatin1String("I"))
                    s.font.setItalic(true);
                else if (n == QLatin1String("U"))
                    s.font.setUnderline(true);
                else {
                    if (const QColor c = markupColour(tag.attributes.value(QStringLiteral("color"))); c.isValid())
                        s.colour = c;
                    if (const QString face = tag.attributes.value(QStringLiteral("face")); !face.isEmpty())
                        s.font.setFamily(face);
                    if (const int size = tag.attributes.value(QStringLiteral("size")).toInt(); size > 0)
                        s.font.setPointSize(size);
                }
                styles.append(s);
            } else if ((n == QLatin1String("/B") || n == QLatin1String("/I") || n == QLatin1String("/U")
                        || n == QLatin1String("/FONT"))
                       && styles.size() > 1) {
                styles.removeLast();
            }
            continue;
        }
        qsizetype next = text.indexOf(QLatin1Char('<'), pos);
        if (next < 0)
            next = text.size();
        QString run = decodeEntities(text.mid(pos, next - pos));
        run.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        pos = next;
        if (run.isEmpty())
            continue;
        Piece p;
        p.text = run;
        p.font = styles.last().font;
        p.colour = styles.last().colour;
        p.anchor = anchor;
        if (!anchor.isEmpty()) {
            p.colour = ColorToQColor(m_urlColor);
            p.font.setUnderline(true);
        }
        const QFontMetrics fm(p.font);
        p.rect = QRect(x, 0, fm.horizontalAdvance(run), fm.height());
        x += p.rect.width();
        line.append(p);
    }
    if (!line.isEmpty() || !rightSide.isEmpty())
        endLine(false);

    const int contentRight = std::max(widest, edge);
    for (int index : rules)
        m_pieces[index].rect.setWidth(contentRight - edge);
    m_contentSize = QSize(contentRight + edge, y + edge);
    m_dirty = false;
    if (m_autoSizing && widget())
        SetBounds(Left(), Top(), m_contentSize.width(), m_contentSize.height());
}

void THtmlLabel::paint(QPainter &p)
{
    if (m_dirty)
        relayout();
    const QRect r = widget()->rect();
    QLinearGradient g(0, 0, 0, r.height());
    g.setColorAt(0, ColorToQColor(Color()));
    g.setColorAt(1, ColorToQColor(m_colorTo));
    p.fillRect(r, g);
    const int edge = (m_borderSingle ? m_borderWidth : 0) + kPadding;
    for (const Piece &piece : m_pieces) {
        switch (piece.kind) {
        case Piece::Text:
            p.setFont(piece.font);
            p.setPen(piece.colour);
            p.drawText(piece.rect.x(), piece.baseline, piece.text);
            break;
        case Piece::Image:
            if (m_images) {
                QRect at = piece.rect;
                if (piece.rect.x() < 0)
                    at.moveLeft(r.width() - edge - at.width());
                m_images->Draw(p, at.x(), at.y(), piece.image);
            }
            break;
        case Piece::Rule:
            p.fillRect(QRect(piece.rect.x(), piece.rect.y(), r.width() - 2 * edge, 1), piece.colour);
            break;
        }
    }
    if (m_borderSingle && m_borderWidth > 0) {
        p.setPen(QPen(QColor(128, 128, 128), m_borderWidth));
        const int half = m_borderWidth / 2;
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(half, half, -half - 1, -half - 1));
    }
}

QStringList THtmlLabel::anchors() const
{
    QStringList out;
    for (const Piece &p : m_pieces)
        if (!p.anchor.isEmpty() && !out.contains(p.anchor))
            out.append(p.anchor);
    return out;
}

QRect THtmlLabel::anchorRect(const QString &anchor) const
{
    QRect out;
    const int edge = (m_borderSingle ? m_borderWidth : 0) + kPadding;
    for (const Piece &p : m_pieces) {
        if (p.anchor != anchor)
            continue;
        QRect r = p.rect;
        if (p.kind == Piece::Image && r.x() < 0)
            r.moveLeft(Width() - edge - r.width());
        out = out.united(r);
    }
    return out;
}

QString THtmlLabel::anchorAt(const QPoint &point) const
{
    for (const QString &a : anchors())
        if (anchorRect(a).contains(point))
            return a;
    return {};
}

QString THtmlLabel::plainText() const
{
    QStringList raw;
    for (int i = 0; i < m_lines->Count(); ++i)
        raw.append(m_lines->Strings(i));
    // Qt's rich text ignores the tags it does not know and keeps the text.
    return hintPlainText(raw.join(QString()));
}

void THtmlLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const QString anchor = button == mbLeft ? anchorAt(QPoint(x, y)) : QString();
    TControl::MouseUp(button, shift, x, y);
    if (!anchor.isEmpty()) {
        const TAnchorClick handler = m_onAnchorClick;
        handler(this, anchor);
    }
}

void THtmlLabel::MouseMove(TShiftState shift, int x, int y)
{
    if (widget()) {
        if (anchorAt(QPoint(x, y)).isEmpty())
            widget()->unsetCursor();
        else
            widget()->setCursor(Qt::PointingHandCursor);
    }
    TControl::MouseMove(shift, x, y);
}

} // namespace zel::framework
