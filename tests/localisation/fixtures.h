#pragma once

// Components with published properties of every kind the localisation
// rules read, for the localiser's tests.

#include "framework/collection.h"
#include "framework/component.h"
#include "framework/font.h"
#include "framework/stringlist.h"
#include "localisation/localiser.h"

#include <QStringList>

namespace zel::test {

/// An item with two published texts, for collection rules.
class Column : public framework::TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    Column() = default;
    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }
    int Width() const { return m_width; }
    void SetWidth(int v) { m_width = v; }

private:
    QString m_title;
    int m_width = 0;
};

/// A component with texts, lists, a font, a collection and gates.
class Widgetish : public framework::TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(zel::framework::TStrings *Items READ Items)
    Q_PROPERTY(zel::framework::TStrings *HTMLText READ HTMLText)
    Q_PROPERTY(zel::framework::TFont *Font READ Font)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(zel::framework::TCollection *Columns READ Columns)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(QString Gate READ Gate WRITE SetGate)
public:
    explicit Widgetish(framework::TComponent *owner = nullptr, const QString &name = QString())
        : TComponent(owner)
        , m_items(new framework::TStringList(this))
        , m_html(new framework::TStringList(this))
        , m_font(new framework::TFont(this))
        , m_columns(new framework::TCollection(this, [] { return new Column(); }))
    {
        SetName(name);
    }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v)
    {
        m_caption = v;
        ++captionWrites;
    }
    QString Hint() const { return m_hint; }
    void SetHint(const QString &v) { m_hint = v; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool v) { m_showHint = v; }
    framework::TStrings *Items() const { return m_items; }
    framework::TStrings *HTMLText() const { return m_html; }
    framework::TFont *Font() const { return m_font; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v) { m_parentFont = v; }
    framework::TCollection *Columns() const { return m_columns; }
    qint64 Big() const { return m_big; }
    void SetBig(qint64 v) { m_big = v; }
    double Ratio() const { return m_ratio; }
    void SetRatio(double v) { m_ratio = v; }
    QString Gate() const { return m_gate; }
    void SetGate(const QString &v) { m_gate = v; }

    int captionWrites = 0;

private:
    QString m_caption, m_hint, m_gate;
    bool m_showHint = false;
    bool m_parentFont = true;
    framework::TStringList *m_items;
    framework::TStringList *m_html;
    framework::TFont *m_font;
    framework::TCollection *m_columns;
    qint64 m_big = 0;
    double m_ratio = 0;
};

/// A component that exposes its own strings (not published properties).
class Exposing : public framework::TComponent, public localisation::ILocalisedStrings {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    Exposing(framework::TComponent *owner, const QString &name, QStringList texts)
        : TComponent(owner), texts(std::move(texts))
    {
        SetName(name);
    }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v) { m_caption = v; }
    bool LocaliseProperties() override { return properties; }
    bool LocaliseChildren() override { return children; }
    int StringCount() override { return static_cast<int>(texts.size()); }
    QString GetString(int i) override { return texts.value(i); }
    void SetString(int i, const QString &v) override { texts[i] = v; }

    QStringList texts;
    bool properties = false;
    bool children = false;

private:
    QString m_caption;
};

/// A language-choice control that records its entries.
class LanguageList : public framework::TComponent, public localisation::ILanguageChoice {
    Q_OBJECT
public:
    explicit LanguageList(framework::TComponent *owner = nullptr) : TComponent(owner) {}
    void AddLanguage(const QString &text, localisation::TLocale_file *file) override { entries.append({text, file}); }
    int IndexOfLanguage(const localisation::TLocale_file *file) const override
    {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].second == file)
                return i;
        return -1;
    }
    void DeleteLanguage(int i) override { entries.removeAt(i); }
    void ClearLanguages() override { entries.clear(); }
    void SetSelectedLanguage(int i) override { selectedIndex = i; }

    QList<QPair<QString, localisation::TLocale_file *>> entries;
    int selectedIndex = -2;
};

} // namespace zel::test
