#pragma once
// A block of audio: its sample format, rate and channel map, and the sample
// memory it owns or borrows. Channels are collection items; each points at
// its first sample and knows the bytes to its next one, so planar formats
// (one buffer per channel) and interleaved ones (one buffer of frames) are
// read the same way.
//
//     TAudioIO io;
//     io.set_format(AD_PCM16LE);
//     io.set_mask(0x3);                  // front left, front right
//     io.set_own_buffer(true);
//     io.Submit_buffer(nullptr, frames, 100);   // appends 100 frames, posts

#include "audio/audioformat.h"
#include "framework/collection.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace zel::audio {

class TAudioIO;

/// The event raised when data has been posted: (Sender, Src).
struct TPostAudioDataEvent {
    std::function<void(QObject *Sender, TAudioIO *Src)> handler;
    explicit operator bool() const { return static_cast<bool>(handler); }
    void operator()(QObject *sender, TAudioIO *src) const
    {
        if (handler)
            handler(sender, src);
    }
};

/// One channel of a TAudioIO: display name, definition (its channel-mask bit
/// number), and where its samples are.
class TAudioChannelBase : public framework::TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE set_name)

public:
    Q_INVOKABLE explicit TAudioChannelBase(zel::framework::TCollection *Collection = nullptr);
    ~TAudioChannelBase() override;

    QString name() const { return fname; }
    void set_name(const QString &value) { fname = value; }
    std::uint8_t definition() const { return fdefinition; }
    std::int32_t sample_offset() const { return Fsample_offset; }
    void set_sample_offset(std::int32_t value) { Fsample_offset = value; }
    std::uint8_t *sample_buffer() const { return Fsample_buffer; }
    void set_sample_buffer(std::uint8_t *value) { Fsample_buffer = value; }

    /// Copies the name and the definition only.
    virtual void Assign(const TAudioChannelBase *Source);
    QString DisplayName() const override;

protected:
    QString fname;
    std::uint8_t fdefinition = 0;
    std::int32_t Fsample_offset = 0;
    std::uint8_t *Fsample_buffer = nullptr;

private:
    friend class TAudioIO;
    /// The channel's own buffer in a planar description that owns its memory.
    std::vector<std::uint8_t> m_plane;
};

/// The compare function of TAudioIO::Sort: negative, zero or positive for A
/// before, equal to or after B.
using TAudioIoSortCompare = int (*)(const TAudioChannelBase *A, const TAudioChannelBase *B);

/// A block of audio: an owned collection of channels of class ChannelClass().
class TAudioIO : public framework::TCollection
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(zel::audio::AUDIO_DATA_FORMAT format READ format WRITE set_format)
    Q_PROPERTY(int sample_rate READ sample_rate WRITE set_sample_rate)
    Q_PROPERTY(zel::audio::CHANNEL_RELATION relation READ relation WRITE set_relation)
    Q_PROPERTY(bool own_buffer READ own_buffer WRITE set_own_buffer)

public:
    /// An empty description owned by AOwner (its QObject parent).
    explicit TAudioIO(QObject *AOwner = nullptr);
    /// Sets buffer_size to 0 (freeing owned memory), then destroys the channels.
    ~TAudioIO() override;

    /// The class of the channels this description creates.
    virtual const QMetaObject *ChannelClass() const;
    /// Sizes the owned memory for n samples per channel (keeping existing
    /// bytes) and points the channels into it; n = 0 frees it. Then
    /// buffer_size = n and own_buffer = (n > 0). A negative n is refused.
    virtual bool AllocateBuffers(int n);
    /// Borrows `data` holding n samples per channel (planes back to back when
    /// planar, frames when interleaved), releasing owned memory first; then
    /// own_buffer is false and sample_count is n. The caller keeps the memory
    /// alive. Refused for a negative n or null data with n > 0.
    virtual bool AttachBuffer(std::uint8_t *data, int n);

    QString name() const { return fname; }
    void set_name(const QString &value) { fname = value; }
    AUDIO_DATA_FORMAT format() const { return Fformat; }
    /// With owned memory and a new format, the memory is released first.
    void set_format(AUDIO_DATA_FORMAT value);
    int sample_rate() const { return Fsample_rate; }
    void set_sample_rate(int value) { Fsample_rate = value; }
    CHANNEL_RELATION relation() const { return Frelation; }
    void set_relation(CHANNEL_RELATION value) { Frelation = value; }
    /// Capacity in samples per channel. With owned memory a new value
    /// reallocates; otherwise it only records the capacity of borrowed memory.
    int buffer_size() const { return Fbuffer_size; }
    void set_buffer_size(int value);
    /// Valid samples per channel.
    int sample_count() const { return Fsample_count; }
    void set_sample_count(int value) { Fsample_count = value; }
    bool own_buffer() const { return Fown_buffer; }
    /// Allocates buffer_size samples (true) or frees the memory (false).
    void set_own_buffer(bool value);
    std::uint8_t *interleaved_audio_data() const { return Finterleaved_audio_data; }
    TPostAudioDataEvent PostData() const { return FPostData; }
    void SetPostData(const TPostAudioDataEvent &value) { FPostData = value; }

    int ChannelCount() const { return Count(); }
    TAudioChannelBase *Channels(int index) const;
    /// Adds a channel with `definition` and its name from ChannelNames.
    TAudioChannelBase *AddChannel(std::uint8_t definition);
    /// The first channel with `definition`, or null.
    TAudioChannelBase *ChannelByDefinition(std::uint8_t definition) const;

    int sample_size() const;
    int one_sample_bytesize() const;
    int sample_bytesize() const;
    int buffer_bytesize() const;
    bool planar() const;
    /// OR of the mask bits of all channels. Setting it replaces the channels
    /// by one per set bit of a defined position, in ascending bit order.
    std::uint32_t mask() const;
    void set_mask(std::uint32_t value);
    std::uint8_t front_channel_count() const;
    std::uint8_t side_channel_count() const;
    std::uint8_t back_channel_count() const;
    std::uint8_t lfe_channel_count() const;

    /// Replaces the channels by copies (name, definition) of Src's, in order.
    void AssignChannelMap(const TAudioIO *Src);
    /// Copies the channel list, then name, format, sample_rate, relation,
    /// buffer_size and sample_count. Owned memory is re-laid for the new
    /// format and capacity (its bytes are not copied from Src).
    virtual void Assign(const TAudioIO *Src);

    /// Channel i takes definition order[i]; refused (false, no change) when
    /// the order does not have one entry per channel. Interleaved channels
    /// are pointed at slot i; planar ones keep plane i.
    bool Apply_Order(const std::vector<std::uint8_t> &order);
    /// Sorts the channels with Compare (the quicksort of the channel list),
    /// then points channel i at interleave slot i, or, when planar, at the
    /// plane that position i held before (fewer than 2 channels: nothing).
    void Sort(TAudioIoSortCompare Compare);
    void MCI_Reorder();
    void AC3_Reorder();
    void OGG_Reorder();
    void DTS_Reorder();

    /// Appends n_samples zero samples per channel, growing owned memory to
    /// exactly sample_count + n_samples; answers the new sample_count.
    /// Without owned memory the zeros must fit buffer_size, else nothing is
    /// written and the count is unchanged.
    int FillSamples(int n_samples);
    /// Appends n_samples from audio_data (planar: n_samples of channel 0,
    /// then of channel 1, ...; interleaved: whole frames) to owned memory, or
    /// attaches audio_data without it; raises PostData; answers n_samples (0
    /// when refused: a negative count or null data).
    int Submit_buffer(QObject *Sender, std::uint8_t *audio_data, int n_samples);
    /// Moves Src's samples in by channel definition (copied into owned
    /// memory, else borrowed), sets Src's sample_count to 0 and posts.
    void Submit(QObject *Sender, TAudioIO *Src);
    /// Submit's copy without the post: appends Src's valid samples to owned
    /// memory by channel definition (growing it by Src's count rounded up to
    /// a multiple of 8) and answers the index of the first appended sample;
    /// -1 without owned memory. Src is left as it is.
    int AppendFrom(const TAudioIO *Src);
    /// Drops the first nsamples samples (0 < nsamples <= sample_count),
    /// moving the rest to the start; false and no change otherwise.
    bool SetConsumedSamples(int nsamples);
    /// Raises PostData(sender, this) when assigned and sample_count > 0.
    void Post(QObject *sender);

protected:
    void Notify(framework::TCollectionItem *Item, framework::TCollectionNotification Action) override;

    QString fname;
    AUDIO_DATA_FORMAT Fformat = AD_RAWDATA;
    std::int32_t Fsample_rate = 0;
    CHANNEL_RELATION Frelation = CHR_NONE;
    std::uint8_t *Finterleaved_audio_data = nullptr;
    std::int32_t Fbuffer_size = 0;
    std::int32_t Fsample_count = 0;
    bool Fown_buffer = false;
    TPostAudioDataEvent FPostData;

private:
    void pointInterleaved(std::uint8_t *base);
    void growTo(int samples);
    bool slotInterleaved() const;
    std::uint8_t countDefinitions(std::uint8_t a, std::uint8_t b = 0xFF) const;

    std::vector<std::uint8_t> m_interleaved;
    bool m_destroying = false;
};

} // namespace zel::audio
