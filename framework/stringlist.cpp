#include "framework/stringlist.h"

#include <algorithm>

namespace zel::framework {

namespace {

// The blanks that end an unquoted word of comma text: controls and space.
bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

QString quoted(const QString &s, QChar quote)
{
    QString out(quote);
    for (QChar c : s) {
        out += c;
        if (c == quote)
            out += c;
    }
    out += quote;
    return out;
}

} // namespace

TStrings::TStrings(QObject *parent) : QObject(parent) {}

TStrings::~TStrings()
{
    if (m_ownsObjects) {
        for (const Item &it : std::as_const(m_items))
            delete it.object;
    }
}

void TStrings::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

QString TStrings::Strings(int index) const
{
    checkIndex(index);
    return m_items[index].text;
}

void TStrings::SetStrings(int index, const QString &value)
{
    checkIndex(index);
    if (m_sorted)
        throw EStringListError("Operation not allowed on sorted list");
    Changing();
    m_items[index].text = value;
    Changed();
}

QObject *TStrings::Objects(int index) const
{
    checkIndex(index);
    return m_items[index].object;
}

void TStrings::SetObjects(int index, QObject *object)
{
    checkIndex(index);
    Changing();
    if (m_items[index].object != object)
        freeObject(m_items[index].object);
    m_items[index].object = object;
    Changed();
}

void TStrings::freeObject(QObject *object)
{
    if (m_ownsObjects)
        delete object;
}

int TStrings::Add(const QString &s)
{
    return AddObject(s, nullptr);
}

int TStrings::AddObject(const QString &s, QObject *object)
{
    int index = Count();
    if (m_sorted) {
        if (Find(s, index)) {
            switch (m_duplicates) {
            case TDuplicates::dupIgnore:
                return index;
            case TDuplicates::dupError:
                throw EStringListError("String list does not allow duplicates");
            case TDuplicates::dupAccept:
                break;
            }
        }
    }
    insertItem(index, s, object);
    return index;
}

void TStrings::AddStrings(const TStrings *other)
{
    if (!other)
        return;
    BeginUpdate();
    for (const Item &it : std::as_const(other->m_items))
        AddObject(it.text, it.object);
    EndUpdate();
}

void TStrings::AddStrings(const QStringList &lines)
{
    BeginUpdate();
    for (const QString &s : lines)
        Add(s);
    EndUpdate();
}

void TStrings::Insert(int index, const QString &s)
{
    InsertObject(index, s, nullptr);
}

void TStrings::InsertObject(int index, const QString &s, QObject *object)
{
    if (m_sorted)
        throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    insertItem(index, s, object);
}

void TStrings::insertItem(int index, const QString &s, QObject *object)
{
    Changing();
    m_items.insert(index, Item{s, object});
    Changed();
}

void TStrings::Delete(int index)
{
    checkIndex(index);
    Changing();
    QObject *object = m_items[index].object;
    m_items.removeAt(index);
    freeObject(object);
    Changed();
}

void TStrings::Clear()
{
    if (m_items.isEmpty())
        return;
    Changing();
    const QList<Item> old = std::exchange(m_items, {});
    for (const Item &it : old)
        freeObject(it.object);
    Changed();
}

void TStrings::Exchange(int a, int b)
{
    checkIndex(a);
    checkIndex(b);
    Changing();
    m_items.swapItemsAt(a, b);
    Changed();
}

void TStrings::Move(int from, int to)
{
    checkIndex(from);
    checkIndex(to);
    if (from == to)
        return;
    Changing();
    m_items.move(from, to);
    Changed();
}

void TStrings::Assign(const TStrings *source)
{
    if (!source || source == this)
        return;
    BeginUpdate();
    Clear();
    for (const Item &it : std::as_const(source->m_items))
        AddObject(it.text, it.object);
    EndUpdate();
}

bool TStrings::Equals(const TStrings *other) const
{
    if (!other || other->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (m_items[i].text != other->m_items[i].text)
            return false;
    }
    return true;
}

int TStrings::CompareStrings(const QString &a, const QString &b) const
{
    return a.compare(b, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int TStrings::IndexOf(const QString &s) const
{
    if (m_sorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(m_items[i].text, s) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const QObject *object) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[i].object == object)
            return i;
    }
    return -1;
}

int TStrings::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString &t = m_items[i].text;
        const qsizetype p = t.indexOf(m_nameValueSeparator);
        if (p >= 0 && CompareStrings(t.left(p), name) == 0)
            return i;
    }
    return -1;
}

bool TStrings::Find(const QString &s, int &index) const
{
    // Lower bound, so that the first of equal lines is found and a new one
    // goes before its equals.
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(m_items[mid].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (m_duplicates != TDuplicates::dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

QString TStrings::Text() const
{
    QString out;
    for (const Item &it : std::as_const(m_items))
        out += it.text + m_lineBreak;
    return out;
}

void TStrings::SetText(const QString &text)
{
    BeginUpdate();
    Clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            Add(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        Add(text.mid(start));
    EndUpdate();
}

QString TStrings::delimitedText(QChar delimiter, QChar quote, bool strict) const
{
    if (Count() == 1 && m_items[0].text.isEmpty())
        return QString(2, quote);
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString &s = m_items[i].text;
        bool needsQuotes = false;
        for (QChar c : s) {
            if (c == quote || c == delimiter || (!strict && c.unicode() <= u' ')) {
                needsQuotes = true;
                break;
            }
        }
        if (i > 0)
            out += delimiter;
        out += needsQuotes ? quoted(s, quote) : s;
    }
    return out;
}

void TStrings::setDelimitedText(const QString &text, QChar delimiter, QChar quote, bool strict)
{
    BeginUpdate();
    Clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        if (!strict)
            while (p < n && isBlank(text[p]))
                ++p;
    };
    skipBlanks();
    while (p < n) {
        QString s;
        if (text[p] == quote) {
            // A quoted word: doubled quotes stand for one; an unclosed quote
            // takes the rest of the text.
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        s += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p] != delimiter && (strict || !isBlank(text[p])))
                ++p;
            s = text.mid(start, p - start);
        }
        Add(s);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            // A delimiter at the very end stands for one more empty line.
            if (p + 1 == n)
                Add(QString());
            ++p;
            skipBlanks();
        }
    }
    EndUpdate();
}

QString TStrings::CommaText() const
{
    return delimitedText(QLatin1Char(','), QLatin1Char('"'), false);
}

void TStrings::SetCommaText(const QString &text)
{
    setDelimitedText(text, QLatin1Char(','), QLatin1Char('"'), false);
}

QString TStrings::DelimitedText() const
{
    return delimitedText(m_delimiter, m_quoteChar, m_strictDelimiter);
}

void TStrings::SetDelimitedText(const QString &text)
{
    setDelimitedText(text, m_delimiter, m_quoteChar, m_strictDelimiter);
}

QString TStrings::Names(int index) const
{
    const QString t = Strings(index);
    const qsizetype p = t.indexOf(m_nameValueSeparator);
    return p >= 0 ? t.left(p) : QString();
}

QString TStrings::ValueFromIndex(int index) const
{
    const QString t = Strings(index);
    const qsizetype p = t.indexOf(m_nameValueSeparator);
    return p >= 0 ? t.mid(p + 1) : QString();
}

QString TStrings::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStrings::SetValues(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString line = name + m_nameValueSeparator + value;
    if (i < 0) {
        Add(line);
    } else if (m_sorted) {
        // A sorted list keeps its order: the new line may sort elsewhere.
        BeginUpdate();
        QObject *object = m_items[i].object;
        m_items.removeAt(i);
        AddObject(line, object);
        EndUpdate();
    } else {
        SetStrings(i, line);
    }
}

void TStrings::SetSorted(bool value)
{
    if (m_sorted == value)
        return;
    if (value)
        Sort();
    m_sorted = value;
}

void TStrings::SetCaseSensitive(bool value)
{
    if (m_caseSensitive == value)
        return;
    m_caseSensitive = value;
    if (m_sorted)
        Sort();
}

void TStrings::Sort()
{
    Changing();
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const Item &a, const Item &b) { return CompareStrings(a.text, b.text) < 0; });
    Changed();
}

void TStrings::BeginUpdate()
{
    if (m_updateCount == 0)
        Changing();
    ++m_updateCount;
}

void TStrings::EndUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0)
        Changed();
}

void TStrings::Changing()
{
    if (m_updateCount > 0)
        return;
    m_onChanging(this);
    emit changing();
}

void TStrings::Changed()
{
    if (m_updateCount > 0)
        return;
    m_onChange(this);
    emit changed();
}

QStringList TStrings::toStringList() const
{
    QStringList out;
    out.reserve(Count());
    for (const Item &it : std::as_const(m_items))
        out << it.text;
    return out;
}

} // namespace zel::framework
