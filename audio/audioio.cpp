// TAudioIO: channels, memory (owned or borrowed) and the derived sizes.

#include "audio/audioio.h"

#include "audio/channels.h"

#include <algorithm>

namespace zel::audio {

using framework::TCollectionItem;
using framework::TCollectionNotification;

TAudioChannelBase::TAudioChannelBase(framework::TCollection *Collection) : TCollectionItem(Collection) {}

TAudioChannelBase::~TAudioChannelBase() = default;

void TAudioChannelBase::Assign(const TAudioChannelBase *Source)
{
    if (!Source)
        return;
    fname = Source->fname;
    fdefinition = Source->fdefinition;
}

QString TAudioChannelBase::DisplayName() const
{
    return fname.isEmpty() ? TCollectionItem::DisplayName() : fname;
}

TAudioIO::TAudioIO(QObject *AOwner)
    : TCollection(AOwner, [this]() -> TCollectionItem * {
        QObject *o = ChannelClass()->newInstance(Q_ARG(zel::framework::TCollection *, nullptr));
        auto *item = qobject_cast<TAudioChannelBase *>(o);
        if (!item)
            delete o;
        return item;
    })
{
}

TAudioIO::~TAudioIO()
{
    set_buffer_size(0);
    m_destroying = true;
    Clear();
}

const QMetaObject *TAudioIO::ChannelClass() const
{
    return &TAudioChannelBase::staticMetaObject;
}

TAudioChannelBase *TAudioIO::Channels(int index) const
{
    return item<TAudioChannelBase>(index);
}

TAudioChannelBase *TAudioIO::AddChannel(std::uint8_t definition)
{
    auto *ch = static_cast<TAudioChannelBase *>(Add());
    if (!ch)
        return nullptr;
    // Name and definition go in before the buffers are laid, which the
    // addition did already with the channel as it was.
    ch->fdefinition = definition;
    ch->fname = definition < kChannelDefinitions ? QString::fromLatin1(ChannelNames[definition]) : QString();
    return ch;
}

TAudioChannelBase *TAudioIO::ChannelByDefinition(std::uint8_t definition) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Channels(i)->fdefinition == definition)
            return Channels(i);
    }
    return nullptr;
}

void TAudioIO::pointInterleaved(std::uint8_t *base)
{
    const int size = sample_size();
    const int frame = size * Count();
    for (int i = 0; i < Count(); ++i) {
        TAudioChannelBase *ch = Channels(i);
        ch->Fsample_buffer = base ? base + static_cast<std::ptrdiff_t>(i) * size : nullptr;
        ch->Fsample_offset = frame;
    }
}

bool TAudioIO::AllocateBuffers(int n)
{
    if (n < 0)
        return false;
    const std::size_t size = static_cast<std::size_t>(sample_size());
    if (planar()) {
        m_interleaved.clear();
        m_interleaved.shrink_to_fit();
        Finterleaved_audio_data = nullptr;
        for (int i = 0; i < Count(); ++i) {
            TAudioChannelBase *ch = Channels(i);
            ch->m_plane.resize(static_cast<std::size_t>(n) * size);
            if (n == 0)
                ch->m_plane.shrink_to_fit();
            ch->Fsample_buffer = n > 0 ? ch->m_plane.data() : nullptr;
            ch->Fsample_offset = static_cast<std::int32_t>(size);
        }
    } else {
        for (int i = 0; i < Count(); ++i) {
            Channels(i)->m_plane.clear();
            Channels(i)->m_plane.shrink_to_fit();
        }
        m_interleaved.resize(static_cast<std::size_t>(n) * size * static_cast<std::size_t>(Count()));
        if (n == 0)
            m_interleaved.shrink_to_fit();
        Finterleaved_audio_data = m_interleaved.empty() ? nullptr : m_interleaved.data();
        pointInterleaved(Finterleaved_audio_data);
    }
    Fbuffer_size = n;
    Fown_buffer = n > 0;
    // Samples beyond the new capacity are gone.
    Fsample_count = std::min(Fsample_count, n);
    return n > 0;
}

bool TAudioIO::AttachBuffer(std::uint8_t *data, int n)
{
    if (n < 0 || (!data && n > 0))
        return false;
    if (Fown_buffer)
        AllocateBuffers(0);
    const int size = sample_size();
    if (planar()) {
        Finterleaved_audio_data = nullptr;
        for (int i = 0; i < Count(); ++i) {
            TAudioChannelBase *ch = Channels(i);
            ch->Fsample_buffer = data ? data + static_cast<std::ptrdiff_t>(i) * n * size : nullptr;
            ch->Fsample_offset = size;
        }
    } else {
        Finterleaved_audio_data = data;
        pointInterleaved(data);
    }
    Fown_buffer = false;
    Fsample_count = n;
    return true;
}

void TAudioIO::set_format(AUDIO_DATA_FORMAT value)
{
    if (Fown_buffer && value != Fformat)
        AllocateBuffers(0);
    Fformat = value;
}

void TAudioIO::set_buffer_size(int value)
{
    if (Fown_buffer && value != Fbuffer_size)
        AllocateBuffers(value);
    else if (value >= 0)
        Fbuffer_size = value;
}

void TAudioIO::set_own_buffer(bool value)
{
    if (value == Fown_buffer)
        return;
    AllocateBuffers(value ? Fbuffer_size : 0);
    Fown_buffer = value;
}

void TAudioIO::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TCollection::Notify(Item, Action);
    if (m_destroying || !Fown_buffer)
        return;
    if (Action == framework::cnAdded) {
        AllocateBuffers(Fbuffer_size);
        // A description that owns memory keeps owning it, even empty.
        Fown_buffer = true;
    } else if (planar()) {
        if (auto *ch = qobject_cast<TAudioChannelBase *>(Item)) {
            ch->m_plane.clear();
            ch->m_plane.shrink_to_fit();
            ch->Fsample_buffer = nullptr;
        }
    }
}

int TAudioIO::sample_size() const
{
    return zel::audio::sample_size(Fformat);
}

int TAudioIO::one_sample_bytesize() const
{
    return sample_size() * Count();
}

int TAudioIO::sample_bytesize() const
{
    return sample_size() * Count() * Fsample_count;
}

int TAudioIO::buffer_bytesize() const
{
    return sample_size() * Fbuffer_size * Count();
}

bool TAudioIO::planar() const
{
    return zel::audio::planar(Fformat);
}

std::uint32_t TAudioIO::mask() const
{
    std::uint32_t m = 0;
    for (int i = 0; i < Count(); ++i) {
        const std::uint8_t d = Channels(i)->fdefinition;
        if (d < kChannelDefinitions)
            m |= ChannelMaskBits[d];
    }
    return m;
}

void TAudioIO::set_mask(std::uint32_t value)
{
    BeginUpdate();
    Clear();
    for (int d = 0; d < kChannelDefinitions; ++d) {
        if (ChannelMaskBits[d] & value)
            AddChannel(static_cast<std::uint8_t>(d));
    }
    EndUpdate();
}

std::uint8_t TAudioIO::countDefinitions(std::uint8_t a, std::uint8_t b) const
{
    std::uint8_t n = 0;
    for (int i = 0; i < Count(); ++i) {
        const std::uint8_t d = Channels(i)->fdefinition;
        if (d == a || d == b)
            ++n;
    }
    return n;
}

std::uint8_t TAudioIO::front_channel_count() const
{
    return countDefinitions(CH_FRONT_LEFT, CH_FRONT_RIGHT) + countDefinitions(CH_FRONT_CENTER);
}

std::uint8_t TAudioIO::side_channel_count() const
{
    return countDefinitions(CH_SIDE_LEFT, CH_SIDE_RIGHT);
}

std::uint8_t TAudioIO::back_channel_count() const
{
    return countDefinitions(CH_BACK_LEFT, CH_BACK_RIGHT);
}

std::uint8_t TAudioIO::lfe_channel_count() const
{
    return countDefinitions(CH_LOW_FREQUENCY);
}

void TAudioIO::AssignChannelMap(const TAudioIO *Src)
{
    if (!Src || Src == this)
        return;
    BeginUpdate();
    Clear();
    for (int i = 0; i < Src->Count(); ++i) {
        auto *ch = static_cast<TAudioChannelBase *>(Add());
        if (ch)
            ch->Assign(Src->Channels(i));
    }
    EndUpdate();
}

void TAudioIO::Assign(const TAudioIO *Src)
{
    if (!Src || Src == this)
        return;
    AssignChannelMap(Src);
    fname = Src->fname;
    Fformat = Src->Fformat;
    Fsample_rate = Src->Fsample_rate;
    Frelation = Src->Frelation;
    Fbuffer_size = Src->Fbuffer_size;
    Fsample_count = Src->Fsample_count;
    if (Fown_buffer) {
        // The fields were set directly; the owned memory must match the new
        // format and capacity before anything writes into it.
        AllocateBuffers(Fbuffer_size);
        Fown_buffer = true;
    }
}

} // namespace zel::audio
