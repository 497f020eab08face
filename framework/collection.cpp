#include "framework/collection.h"

#include <QMetaObject>

namespace zel::framework {

TCollectionItem::TCollectionItem(TCollection *Collection)
{
    if (Collection)
        Collection->insertItem(this, Collection->Count());
}

TCollectionItem::~TCollectionItem()
{
    if (m_collection)
        m_collection->removeItem(this);
}

void TCollectionItem::SetCollection(TCollection *collection)
{
    if (collection == m_collection)
        return;
    if (m_collection)
        m_collection->removeItem(this);
    if (collection)
        collection->insertItem(this, collection->Count());
}

int TCollectionItem::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void TCollectionItem::SetIndex(int index)
{
    const int current = Index();
    if (current < 0 || index == current || index < 0 || index >= m_collection->Count())
        return;
    m_collection->m_items.move(current, index);
    Changed(true);
}

QString TCollectionItem::DisplayName() const
{
    return QString::fromLatin1(metaObject()->className()).section(QLatin1String("::"), -1);
}

void TCollectionItem::Changed(bool AllItems)
{
    if (m_collection)
        m_collection->itemChanged(AllItems ? nullptr : this);
}

TCollection::TCollection(QObject *Owner, ItemFactory factory) : QObject(Owner), m_factory(std::move(factory)) {}

TCollection::TCollection(QObject *Owner, const QMetaObject *ItemClass) : QObject(Owner), m_itemClass(ItemClass) {}

TCollection::~TCollection()
{
    Clear();
}

TCollectionItem *TCollection::create()
{
    if (m_factory)
        return m_factory();
    if (!m_itemClass)
        return nullptr;
    QObject *o = m_itemClass->newInstance(Q_ARG(zel::framework::TCollection *, nullptr));
    auto *item = qobject_cast<TCollectionItem *>(o);
    if (!item)
        delete o;
    return item;
}

TCollectionItem *TCollection::Add()
{
    return Insert(Count());
}

TCollectionItem *TCollection::Insert(int index)
{
    TCollectionItem *item = create();
    if (!item)
        return nullptr;
    insertItem(item, std::clamp(index, 0, Count()));
    return item;
}

void TCollection::insertItem(TCollectionItem *item, int index)
{
    item->m_collection = this;
    item->m_id = m_nextId++;
    item->setParent(this);
    m_items.insert(index, item);
    Notify(item, cnAdded);
    Changed();
}

void TCollection::removeItem(TCollectionItem *item)
{
    Notify(item, cnExtracting);
    m_items.removeOne(item);
    item->m_collection = nullptr;
    // An extracted item belongs to the caller: it must not go with the
    // collection.
    item->setParent(nullptr);
    Changed();
}

void TCollection::Delete(int index)
{
    TCollectionItem *item = Items(index);
    if (!item)
        return;
    Notify(item, cnDeleting);
    delete item;
}

TCollectionItem *TCollection::Extract(int index)
{
    TCollectionItem *item = Items(index);
    if (item)
        removeItem(item);
    return item;
}

void TCollection::Clear()
{
    if (m_items.isEmpty())
        return;
    BeginUpdate();
    while (!m_items.isEmpty())
        Delete(Count() - 1);
    EndUpdate();
}

TCollectionItem *TCollection::FindItemID(int id) const
{
    for (TCollectionItem *item : m_items) {
        if (item->m_id == id)
            return item;
    }
    return nullptr;
}

void TCollection::BeginUpdate()
{
    ++m_updateCount;
}

void TCollection::EndUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0 && m_pendingChange) {
        m_pendingChange = false;
        Update(nullptr);
    }
}

void TCollection::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    emit notified(Item, Action);
}

void TCollection::Update(TCollectionItem *Item)
{
    emit updated(Item);
}

void TCollection::Changed()
{
    itemChanged(nullptr);
}

void TCollection::itemChanged(TCollectionItem *item)
{
    if (m_updateCount > 0) {
        m_pendingChange = true;
        return;
    }
    Update(item);
}

} // namespace zel::framework
