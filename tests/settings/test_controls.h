#pragma once

// The controls of a settings window, as the suite's settings program uses
// them: a check box, a radio group, an edit, a combo box and a spin control,
// each a framework control around the matching Qt widget.

#include "framework/control.h"
#include "framework/form.h"
#include "framework/stringlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel::test {

using framework::TComponent;
using framework::TControl;
using framework::TStringList;
using framework::TStrings;

class TCheckBox : public TControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    explicit TCheckBox(TComponent *owner) : TControl(owner, new QCheckBox) {}
    QCheckBox *box() const { return static_cast<QCheckBox *>(widget()); }
    bool Checked() const { return box()->isChecked(); }
    void SetChecked(bool v) { box()->setChecked(v); }
};

class TEdit : public TControl {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    explicit TEdit(TComponent *owner) : TControl(owner, new QLineEdit) {}
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    QString Text() const { return edit()->text(); }
    void SetText(const QString &v) { edit()->setText(v); }
};

class TSpinEdit : public TControl {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)
public:
    explicit TSpinEdit(TComponent *owner) : TControl(owner, new QSpinBox) { spin()->setRange(-1000, 1000); }
    QSpinBox *spin() const { return static_cast<QSpinBox *>(widget()); }
    int Value() const { return spin()->value(); }
    void SetValue(int v) { spin()->setValue(v); }
};

/// A list of captions with one selected (ItemIndex -1: none).
class TComboBox : public TControl {
    Q_OBJECT
    Q_PROPERTY(zel::framework::TStrings *Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    explicit TComboBox(TComponent *owner) : TControl(owner, new QComboBox)
    {
        connect(&m_items, &TStrings::changed, this, [this] {
            combo()->clear();
            for (int i = 0; i < m_items.Count(); ++i)
                combo()->addItem(m_items[i]);
            combo()->setCurrentIndex(-1);
        });
    }
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
    TStrings *Items() const { return const_cast<TStringList *>(&m_items); }
    void SetItems(TStrings *v) { m_items.Assign(v); }
    int ItemIndex() const { return combo()->currentIndex(); }
    void SetItemIndex(int v) { combo()->setCurrentIndex(v); }
    QString Text() const { return combo()->currentText(); }
    void SetText(const QString &v) { combo()->setCurrentText(v); }

private:
    TStringList m_items;
};

/// Radio buttons, one per item, in a group box.
class TRadioGroup : public TControl {
    Q_OBJECT
    Q_PROPERTY(zel::framework::TStrings *Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit TRadioGroup(TComponent *owner) : TControl(owner, new QGroupBox)
    {
        new QVBoxLayout(widget());
        m_group.setExclusive(true);
        connect(&m_items, &TStrings::changed, this, [this] {
            for (QAbstractButton *b : m_group.buttons())
                delete b;
            for (int i = 0; i < m_items.Count(); ++i) {
                auto *b = new QRadioButton(m_items[i], widget());
                widget()->layout()->addWidget(b);
                m_group.addButton(b, i);
            }
        });
    }
    QRadioButton *button(int i) const { return static_cast<QRadioButton *>(m_group.button(i)); }
    TStrings *Items() const { return const_cast<TStringList *>(&m_items); }
    void SetItems(TStrings *v) { m_items.Assign(v); }
    int ItemIndex() const { return m_group.checkedId(); }
    void SetItemIndex(int v)
    {
        if (QAbstractButton *b = m_group.button(v)) {
            b->setChecked(true);
        } else if (QAbstractButton *checked = m_group.checkedButton()) {
            m_group.setExclusive(false);
            checked->setChecked(false);
            m_group.setExclusive(true);
        }
    }

private:
    TStringList m_items;
    QButtonGroup m_group;
};

/// A settings window that publishes one setting itself: that property, not
/// the like-named control inside it, exchanges the value.
class TPollForm : public framework::TForm {
    Q_OBJECT
    Q_PROPERTY(int gen_pollperioddays READ Poll WRITE SetPoll)
public:
    TPollForm() = default;
    int Poll() const { return m_poll; }
    void SetPoll(int v) { m_poll = v; }

private:
    int m_poll = -1;
};

} // namespace zel::test
