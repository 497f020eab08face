#pragma once

#include "framework/types.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zel::framework {

/// What a sorted list does with a string it already holds.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

/// Raised for an index out of range, or a duplicate with dupError.
class EStringListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A list of strings, each with an optional object: lines, whole text with
/// line breaks, comma text with quoting, name=value pairs, and a sorted mode
/// (letter case ignored unless CaseSensitive, duplicates by Duplicates).
/// Every change runs OnChanging before and OnChange after it (and the
/// matching signals), except inside BeginUpdate / EndUpdate, which reports
/// one change at the end.
class TStrings : public QObject
{
    Q_OBJECT

public:
    explicit TStrings(QObject *parent = nullptr);
    ~TStrings() override;

    int Count() const { return static_cast<int>(m_items.size()); }
    /// Line index; raises EStringListError when out of range.
    QString Strings(int index) const;
    void SetStrings(int index, const QString &value);
    QString operator[](int index) const { return Strings(index); }
    /// The object of line index (null when none).
    QObject *Objects(int index) const;
    void SetObjects(int index, QObject *object);

    /// Adds a line (at its sorted place when Sorted); answers its index, or
    /// the existing line's index when a duplicate is ignored.
    int Add(const QString &s);
    int AddObject(const QString &s, QObject *object);
    void AddStrings(const TStrings *other);
    void AddStrings(const QStringList &lines);
    /// Inserts at index; not allowed on a sorted list (raises).
    void Insert(int index, const QString &s);
    void InsertObject(int index, const QString &s, QObject *object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    /// Copies lines and objects of source (and its sort settings when it
    /// is unsorted here: only the lines are copied).
    void Assign(const TStrings *source);
    bool Equals(const TStrings *other) const;

    /// Index of the line equal to s (letter case by CaseSensitive), or -1.
    int IndexOf(const QString &s) const;
    int IndexOfObject(const QObject *object) const;
    /// Index of the first line whose name part is name, or -1.
    int IndexOfName(const QString &name) const;
    /// Binary search of a sorted list: answers whether s is present; index is
    /// where it is or would be inserted.
    bool Find(const QString &s, int &index) const;

    /// Every line followed by LineBreak; setting splits at CR, LF or CR LF.
    QString Text() const;
    void SetText(const QString &text);
    /// Lines joined by ",", quoted with '"' when they hold blanks, quotes or
    /// commas; setting splits the same way (blanks also separate).
    QString CommaText() const;
    void SetCommaText(const QString &text);
    /// As CommaText with Delimiter and QuoteChar (StrictDelimiter: only the
    /// delimiter separates).
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);

    /// The part before the first NameValueSeparator of line index.
    QString Names(int index) const;
    /// The part after the separator of the line named name ("" if none).
    QString Values(const QString &name) const;
    /// Sets name's value; an empty value deletes the line.
    void SetValues(const QString &name, const QString &value);
    QString ValueFromIndex(int index) const;

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool value);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates value) { m_duplicates = value; }
    /// Whether the list frees the objects it holds when lines go.
    bool OwnsObjects() const { return m_ownsObjects; }
    void SetOwnsObjects(bool value) { m_ownsObjects = value; }
    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }
    QChar QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(QChar c) { m_quoteChar = c; }
    bool StrictDelimiter() const { return m_strictDelimiter; }
    void SetStrictDelimiter(bool value) { m_strictDelimiter = value; }
    QChar NameValueSeparator() const { return m_nameValueSeparator; }
    void SetNameValueSeparator(QChar c) { m_nameValueSeparator = c; }
    /// The platform's line break, CR LF.
    QString LineBreak() const { return m_lineBreak; }
    void SetLineBreak(const QString &value) { m_lineBreak = value; }

    /// Sorts the lines (stable, by the list's comparison).
    void Sort();
    /// Compares two strings as the list does (case by CaseSensitive).
    int CompareStrings(const QString &a, const QString &b) const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    TNotifyEvent OnChange() const { return m_onChange; }
    void SetOnChange(const TNotifyEvent &e) { m_onChange = e; }
    TNotifyEvent OnChanging() const { return m_onChanging; }
    void SetOnChanging(const TNotifyEvent &e) { m_onChanging = e; }

    QStringList toStringList() const;

signals:
    void changing();
    void changed();

protected:
    virtual void Changing();
    virtual void Changed();

private:
    struct Item
    {
        QString text;
        QObject *object = nullptr;
    };
    void checkIndex(int index) const;
    void insertItem(int index, const QString &s, QObject *object);
    void freeObject(QObject *object);
    QString delimitedText(QChar delimiter, QChar quote, bool strict) const;
    void setDelimitedText(const QString &text, QChar delimiter, QChar quote, bool strict);

    QList<Item> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    bool m_ownsObjects = false;
    bool m_strictDelimiter = false;
    TDuplicates m_duplicates = TDuplicates::dupIgnore;
    QChar m_delimiter = QLatin1Char(',');
    QChar m_quoteChar = QLatin1Char('"');
    QChar m_nameValueSeparator = QLatin1Char('=');
    QString m_lineBreak = QStringLiteral("\r\n");
    int m_updateCount = 0;
    TNotifyEvent m_onChange, m_onChanging;
};

/// The ordinary string list.
class TStringList : public TStrings
{
    Q_OBJECT

public:
    explicit TStringList(QObject *parent = nullptr) : TStrings(parent) {}
};

} // namespace zel::framework
