#pragma once

// Classes with one published property of each type kind, for the RTTI tests.

#include "framework/component.h"
#include "framework/font.h"
#include "framework/stringlist.h"
#include "framework/types.h"

#include <QByteArray>
#include <QRect>
#include <QStringList>
#include <QVariant>

namespace zel::framework::test {

class SampleBase : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER m_count)
    Q_PROPERTY(uchar Small MEMBER m_small)
    Q_PROPERTY(char Letter MEMBER m_letter)
    Q_PROPERTY(QChar Wide MEMBER m_wide)
    Q_PROPERTY(bool Flag MEMBER m_flag)
    Q_PROPERTY(zel::framework::TFontPitch Pitch MEMBER m_pitch)
    Q_PROPERTY(double Ratio MEMBER m_ratio)
    Q_PROPERTY(float Single MEMBER m_single)

public:
    using TComponent::TComponent;
    int m_count = 7;
    uchar m_small = 200;
    char m_letter = 'a';
    QChar m_wide = QChar(0x00E9);
    bool m_flag = false;
    TFontPitch m_pitch = fpVariable;
    double m_ratio = 8.25;
    float m_single = 0.5f;
};

class SampleDerived : public SampleBase {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(QByteArray Ansi MEMBER m_ansi)
    Q_PROPERTY(zel::framework::TFontStyles Style MEMBER m_style)
    Q_PROPERTY(zel::framework::TStrings *Lines READ Lines)
    Q_PROPERTY(zel::framework::TFont *Font MEMBER m_fontRef)
    Q_PROPERTY(zel::framework::TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(QVariant Any MEMBER m_any)
    Q_PROPERTY(qint64 Big MEMBER m_big)
    Q_PROPERTY(QRect Bounds MEMBER m_bounds)
    Q_PROPERTY(QStringList Items MEMBER m_items)
    Q_PROPERTY(int ReadOnly READ ReadOnly)

public:
    explicit SampleDerived(TComponent *owner = nullptr)
        : SampleBase(owner), m_lines(new TStringList(this)), m_font(new TFont(this)), m_fontRef(m_font)
    {
        m_lines->SetText(QStringLiteral("one\r\ntwo"));
    }
    TStrings *Lines() const { return m_lines; }
    int ReadOnly() const { return 5; }
    TNotifyEvent OnChange() const { return m_onChange; }
    void SetOnChange(const TNotifyEvent &e) { m_onChange = e; }

    QString m_text = QStringLiteral("hello");
    QByteArray m_ansi = "bytes";
    TFontStyles m_style = fsItalic;
    TStrings *m_lines;
    TFont *m_font;
    TFont *m_fontRef;
    TNotifyEvent m_onChange;
    QVariant m_any = 12;
    qint64 m_big = 5000000000LL;
    QRect m_bounds = QRect(1, 2, 3, 4);
    QStringList m_items = {QStringLiteral("x"), QStringLiteral("y")};
};

/// Declares Count again, as a text: it keeps the inherited place.
class SampleRedeclared : public SampleDerived {
    Q_OBJECT
    Q_PROPERTY(QString Count MEMBER m_countText)
    Q_PROPERTY(int Extra MEMBER m_extra)

public:
    using SampleDerived::SampleDerived;
    QString m_countText = QStringLiteral("many");
    int m_extra = 1;
};

} // namespace zel::framework::test
