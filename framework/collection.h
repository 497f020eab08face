#pragma once

#include "framework/enums.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace zel::framework {

class TCollection;

/// An item of a collection; its published properties are the item's
/// streamed fields. Creating one with a collection adds it there (the
/// collection is told from this base constructor, before a subclass part
/// exists; TCollection::Add tells about the finished item); destroying it
/// takes it out.
class TCollectionItem : public QObject
{
    Q_OBJECT

public:
    explicit TCollectionItem(TCollection *Collection = nullptr);
    ~TCollectionItem() override;

    TCollection *Collection() const { return m_collection; }
    /// Moves the item to another collection (none: out of any).
    void SetCollection(TCollection *collection);
    /// Place in the collection (-1 when in none); setting it moves the item.
    int Index() const;
    void SetIndex(int index);
    /// A number unique within the collection, never reused.
    int ID() const { return m_id; }
    /// A name for lists: the class name unless a subclass says better.
    virtual QString DisplayName() const;

protected:
    /// Tells the collection that this item changed (AllItems: every item).
    void Changed(bool AllItems = false);

private:
    friend class TCollection;
    TCollection *m_collection = nullptr;
    int m_id = -1;
};

/// An owned list of items of one class. Adding runs Notify(item, cnAdded);
/// taking an item out runs cnExtracting; deleting runs cnDeleting and then,
/// as the item is freed, cnExtracting. Each runs the notified signal too.
class TCollection : public QObject
{
    Q_OBJECT

public:
    /// Makes a new item of the collection's class, not yet in a collection.
    using ItemFactory = std::function<TCollectionItem *()>;

    /// A collection whose items are made by factory, owned by Owner (the
    /// QObject parent; may be null).
    TCollection(QObject *Owner, ItemFactory factory);
    /// A collection of ItemClass, which must have a Q_INVOKABLE constructor
    /// taking a TCollection* (called with null).
    TCollection(QObject *Owner, const QMetaObject *ItemClass);
    ~TCollection() override;

    QObject *Owner() const { return parent(); }
    const QMetaObject *ItemClass() const { return m_itemClass; }

    int Count() const { return static_cast<int>(m_items.size()); }
    /// Item index; null when out of range.
    TCollectionItem *Items(int index) const { return m_items.value(index); }
    template <class T>
    T *item(int index) const
    {
        return qobject_cast<T *>(Items(index));
    }
    /// A new item of the collection's class at the end.
    TCollectionItem *Add();
    /// A new item at index.
    TCollectionItem *Insert(int index);
    /// Frees item index.
    void Delete(int index);
    /// Takes item index out without freeing it; the caller owns it.
    TCollectionItem *Extract(int index);
    /// Frees every item, last first.
    void Clear();
    TCollectionItem *FindItemID(int id) const;
    int IndexOf(const TCollectionItem *item) const
    {
        return static_cast<int>(m_items.indexOf(const_cast<TCollectionItem *>(item)));
    }

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

signals:
    void notified(zel::framework::TCollectionItem *item, zel::framework::TCollectionNotification action);
    /// An item changed (null: the collection as a whole).
    void updated(zel::framework::TCollectionItem *item);

protected:
    /// Called for each addition, extraction and deletion.
    virtual void Notify(TCollectionItem *Item, TCollectionNotification Action);
    /// Called when item (null: several) changed, outside updates.
    virtual void Update(TCollectionItem *Item);
    void Changed();

private:
    friend class TCollectionItem;
    void insertItem(TCollectionItem *item, int index);
    void removeItem(TCollectionItem *item);
    TCollectionItem *create();
    void itemChanged(TCollectionItem *item);

    ItemFactory m_factory;
    const QMetaObject *m_itemClass = nullptr;
    QList<TCollectionItem *> m_items;
    int m_nextId = 0;
    int m_updateCount = 0;
    bool m_pendingChange = false;
};

} // namespace zel::framework
