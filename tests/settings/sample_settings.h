#pragma once

// A settings class with one published property of every stored type, for the
// persistence tests.

#include "settings/zelsettings.h"

#include <QChar>
#include <QObject>
#include <QPoint>

namespace zel::test {

class SampleSettings : public zel::settings::TZelSettings {
    Q_OBJECT
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(QChar Letter READ Letter WRITE SetLetter)
    Q_PROPERTY(char Byte READ Byte WRITE SetByte)
    Q_PROPERTY(Mode Choice READ Choice WRITE SetChoice)
    Q_PROPERTY(Options Extras READ Extras WRITE SetExtras)
    Q_PROPERTY(qlonglong Big READ Big WRITE SetBig)
    Q_PROPERTY(float Speed READ Speed WRITE SetSpeed)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(QString Label READ Label WRITE SetLabel)
    Q_PROPERTY(QObject *Child READ Child WRITE SetChild)

public:
    enum Mode { MD_FIRST, MD_SECOND, MD_THIRD };
    Q_ENUM(Mode)
    enum Option { OP_A = 1, OP_B = 2, OP_C = 4 };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    explicit SampleSettings(const QString &key = QStringLiteral("\\Software\\Zel\\Sample\\1.0")) : TZelSettings(key)
    {
        SetDefaults();
    }

    void SetDefaults() override
    {
        m_flag = true;
        m_count = 7;
        m_letter = QLatin1Char('D');
        m_byte = 'E';
        m_choice = MD_SECOND;
        m_extras = OP_A;
        m_big = 8;
        m_speed = 4.0f;
        m_ratio = 0.5;
        m_label = QStringLiteral("MY_BACKUP");
    }

    bool Flag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }
    int Count() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    QChar Letter() const { return m_letter; }
    void SetLetter(QChar v) { m_letter = v; }
    char Byte() const { return m_byte; }
    void SetByte(char v) { m_byte = v; }
    Mode Choice() const { return m_choice; }
    void SetChoice(Mode v) { m_choice = v; }
    Options Extras() const { return m_extras; }
    void SetExtras(Options v) { m_extras = v; }
    qlonglong Big() const { return m_big; }
    void SetBig(qlonglong v) { m_big = v; }
    float Speed() const { return m_speed; }
    void SetSpeed(float v) { m_speed = v; }
    double Ratio() const { return m_ratio; }
    void SetRatio(double v) { m_ratio = v; }
    QString Label() const { return m_label; }
    void SetLabel(const QString &v) { m_label = v; }
    QObject *Child() const { return m_child; }
    void SetChild(QObject *v) { m_child = v; }

private:
    bool m_flag = false;
    int m_count = 0;
    QChar m_letter;
    char m_byte = 0;
    Mode m_choice = MD_FIRST;
    Options m_extras;
    qlonglong m_big = 0;
    float m_speed = 0;
    double m_ratio = 0;
    QString m_label;
    QObject *m_child = nullptr;
};

/// Every integer type other than int, each at 0 until set.
class IntegerSettings : public zel::settings::TZelSettings {
    Q_OBJECT
    Q_PROPERTY(short Small MEMBER m_small)
    Q_PROPERTY(ushort Word MEMBER m_word)
    Q_PROPERTY(uint Unsigned MEMBER m_unsigned)
    Q_PROPERTY(uchar Octet MEMBER m_octet)
    Q_PROPERTY(long Wide MEMBER m_wide)
    Q_PROPERTY(qulonglong Huge MEMBER m_huge)

public:
    explicit IntegerSettings(const QString &key = QStringLiteral("\\Software\\Zel\\Integers\\1.0")) : TZelSettings(key)
    {
        SetDefaults();
    }
    void SetDefaults() override {}

    short m_small = 0;
    ushort m_word = 0;
    uint m_unsigned = 0;
    uchar m_octet = 0;
    long m_wide = 0;
    qulonglong m_huge = 0;
};

/// A class with a published property of a type no storage can hold.
class UnstorableSettings : public zel::settings::TZelSettings {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER m_count)
    Q_PROPERTY(QPoint Where MEMBER m_where)

public:
    explicit UnstorableSettings(const QString &key = QStringLiteral("\\Software\\Zel\\Unstorable\\1.0"))
        : TZelSettings(key)
    {
        SetDefaults();
    }
    void SetDefaults() override { m_count = 3; }

    int m_count = 0;
    QPoint m_where;
};

} // namespace zel::test
