#pragma once

#include "framework/control.h"
#include "framework/stringlist.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>

#include <functional>

namespace zel::framework {

class TPngImageList;

/// An anchor click handler "procedure(Sender, Anchor)".
struct TAnchorClick
{
    std::function<void(QObject *Sender, const QString &Anchor)> handler;
    explicit operator bool() const { return static_cast<bool>(handler); }
    void operator()(QObject *sender, const QString &anchor) const
    {
        if (handler)
            handler(sender, anchor);
    }
};

/// A label that draws simple HTML-like markup on a vertical gradient, with
/// clickable anchors. The lines of HTMLText are joined into one text; line
/// breaks come from the markup alone. Tags (letter case ignored):
///
///   <B>..</B>, <I>..</I>, <U>..</U>          bold, italic, underline
///   <FONT color="clBlack" face="Arial" size="10">..</FONT>   colour by name
///                                             ("clRed") or "#RRGGBB", size in points
///   <A HREF="NAME">..</A>                     an anchor; a click reports NAME
///   <IMG src="idx:N" align="middle|right">    picture N of Images; "right"
///                                             puts it at the label's right edge
///   <IND x="N">                               continues the line at N pixels
///   <BR>, <HR>                                line break, rule across the label
///
/// Entities &amp; &lt; &gt; &quot; &nbsp; are understood. With AutoSizing the
/// label takes the size its lines need.
class THtmlLabel : public TControl
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSizing READ AutoSizing WRITE SetAutoSizing)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool BorderSingle READ BorderSingle WRITE SetBorderSingle)
    Q_PROPERTY(int ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(int URLColor READ URLColor WRITE SetURLColor)

public:
    explicit THtmlLabel(TComponent *AOwner = nullptr);

    TStrings *HTMLText() const { return m_lines; }
    TPngImageList *Images() const { return m_images; }
    void SetImages(TPngImageList *list);

    bool AutoSizing() const { return m_autoSizing; }
    void SetAutoSizing(bool value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value);
    bool BorderSingle() const { return m_borderSingle; }
    void SetBorderSingle(bool value);
    /// The gradient runs from Color at the top to ColorTo at the bottom.
    TColor ColorTo() const { return m_colorTo; }
    void SetColorTo(TColor value);
    TColor URLColor() const { return m_urlColor; }
    void SetURLColor(TColor value);
    TAnchorClick OnAnchorClick() const { return m_onAnchorClick; }
    void SetOnAnchorClick(const TAnchorClick &e) { m_onAnchorClick = e; }

    /// Lays the lines out now (and resizes the label when AutoSizing).
    void LayoutNow();
    /// The anchors of the current text, in order, and where each is drawn
    /// (one rectangle per anchor: the union of its pieces).
    QStringList anchors() const;
    QRect anchorRect(const QString &anchor) const;
    /// The anchor at a point of the label, or empty.
    QString anchorAt(const QPoint &p) const;
    /// The text without markup (for accessible names and tests).
    QString plainText() const;

protected:
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void FontChanged() override;

private:
    // One laid-out piece: a text run, a picture or a rule.
    struct Piece
    {
        enum Kind { Text, Image, Rule } kind = Text;
        QRect rect;
        QString text;
        QFont font;
        QColor colour;
        int image = -1;
        QString anchor;
        int baseline = 0;
    };
    void paint(QPainter &p);
    void relayout();

    TStrings *m_lines;
    TPngImageList *m_images = nullptr;
    bool m_autoSizing = false;
    int m_borderWidth = 1;
    bool m_borderSingle = false;
    TColor m_colorTo = clSilver;
    TColor m_urlColor = RGB(0, 0, 255);
    TAnchorClick m_onAnchorClick;
    QList<Piece> m_pieces;
    QSize m_contentSize;
    bool m_dirty = true;
};

} // namespace zel::framework
