// TAudioIO's data flow: filling, submitting, consuming and posting samples.
// Every copy goes channel by channel through the channel's pointer and
// sample offset, so it is right for planar and interleaved memory alike;
// whole frames are moved at once where the channels sit in slot order.

#include "audio/audioio.h"

#include <cstring>

namespace zel::audio {

namespace {

void copySamples(std::uint8_t *dst, std::ptrdiff_t dstStride, const std::uint8_t *src, std::ptrdiff_t srcStride,
                 int count, int size)
{
    if (dstStride == size && srcStride == size) {
        std::memmove(dst, src, static_cast<std::size_t>(count) * size);
        return;
    }
    for (int k = 0; k < count; ++k)
        std::memmove(dst + k * dstStride, src + k * srcStride, static_cast<std::size_t>(size));
}

void zeroSamples(std::uint8_t *dst, std::ptrdiff_t stride, int count, int size)
{
    if (stride == size) {
        std::memset(dst, 0, static_cast<std::size_t>(count) * size);
        return;
    }
    for (int k = 0; k < count; ++k)
        std::memset(dst + k * stride, 0, static_cast<std::size_t>(size));
}

} // namespace

bool TAudioIO::slotInterleaved() const
{
    if (planar() || !Finterleaved_audio_data)
        return false;
    const int size = sample_size();
    for (int i = 0; i < Count(); ++i) {
        const TAudioChannelBase *ch = Channels(i);
        if (ch->Fsample_buffer != Finterleaved_audio_data + static_cast<std::ptrdiff_t>(i) * size ||
            ch->Fsample_offset != size * Count())
            return false;
    }
    return true;
}

void TAudioIO::growTo(int samples)
{
    if (Fown_buffer && Fbuffer_size < samples) {
        AllocateBuffers(samples);
        Fown_buffer = true;
    }
}

int TAudioIO::FillSamples(int n_samples)
{
    if (n_samples <= 0)
        return Fsample_count;
    const int need = Fsample_count + n_samples;
    if (Fown_buffer)
        growTo(need);
    else if (need > Fbuffer_size)
        return Fsample_count; // borrowed memory of unknown size: nothing is written past it
    const int size = sample_size();
    for (int i = 0; i < Count(); ++i) {
        TAudioChannelBase *ch = Channels(i);
        if (ch->Fsample_buffer)
            zeroSamples(ch->Fsample_buffer + static_cast<std::ptrdiff_t>(Fsample_count) * ch->Fsample_offset,
                        ch->Fsample_offset, n_samples, size);
    }
    Fsample_count = need;
    return Fsample_count;
}

int TAudioIO::Submit_buffer(QObject *Sender, std::uint8_t *audio_data, int n_samples)
{
    if (n_samples < 0 || (!audio_data && n_samples > 0))
        return 0;
    if (Fown_buffer) {
        growTo(Fsample_count + n_samples);
        const int size = sample_size();
        const int frame = size * Count();
        if (n_samples > 0 && slotInterleaved()) {
            std::memcpy(Finterleaved_audio_data + static_cast<std::ptrdiff_t>(Fsample_count) * frame, audio_data,
                        static_cast<std::size_t>(n_samples) * frame);
        } else if (n_samples > 0) {
            for (int i = 0; i < Count(); ++i) {
                TAudioChannelBase *ch = Channels(i);
                if (!ch->Fsample_buffer)
                    continue;
                const std::uint8_t *src = planar() ? audio_data + static_cast<std::ptrdiff_t>(i) * n_samples * size
                                                   : audio_data + static_cast<std::ptrdiff_t>(i) * size;
                copySamples(ch->Fsample_buffer + static_cast<std::ptrdiff_t>(Fsample_count) * ch->Fsample_offset,
                            ch->Fsample_offset, src, planar() ? size : frame, n_samples, size);
            }
        }
        Fsample_count += n_samples;
    } else {
        AttachBuffer(audio_data, n_samples);
    }
    if (FPostData)
        FPostData(Sender, this);
    return n_samples;
}

int TAudioIO::AppendFrom(const TAudioIO *Src)
{
    if (!Fown_buffer || !Src || Src == this)
        return -1;
    const int first = Fsample_count;
    const int n = Src->Fsample_count;
    growTo(Fsample_count + (n + 7) / 8 * 8);
    const int size = sample_size();
    for (int i = 0; i < Src->Count(); ++i) {
        const TAudioChannelBase *from = Src->Channels(i);
        TAudioChannelBase *to = ChannelByDefinition(from->fdefinition);
        if (!to || !to->Fsample_buffer)
            continue;
        std::uint8_t *dst = to->Fsample_buffer + static_cast<std::ptrdiff_t>(first) * to->Fsample_offset;
        if (from->Fsample_buffer && Src->sample_size() == size)
            copySamples(dst, to->Fsample_offset, from->Fsample_buffer, from->Fsample_offset, n, size);
        else
            zeroSamples(dst, to->Fsample_offset, n, size); // another sample size is not this data
    }
    Fsample_count += n;
    return first;
}

void TAudioIO::Submit(QObject *Sender, TAudioIO *Src)
{
    if (!Src || Src == this)
        return;
    if (Fown_buffer) {
        AppendFrom(Src);
    } else {
        Fsample_count = Src->Fsample_count;
        for (int i = 0; i < Src->Count(); ++i) {
            const TAudioChannelBase *from = Src->Channels(i);
            if (TAudioChannelBase *to = ChannelByDefinition(from->fdefinition)) {
                to->Fsample_buffer = from->Fsample_buffer;
                to->Fsample_offset = from->Fsample_offset;
            }
        }
    }
    Src->Fsample_count = 0;
    Post(Sender);
}

bool TAudioIO::SetConsumedSamples(int nsamples)
{
    if (nsamples <= 0 || nsamples > Fsample_count)
        return false;
    const int remain = Fsample_count - nsamples;
    const int size = sample_size();
    if (remain > 0 && slotInterleaved()) {
        const std::size_t frame = static_cast<std::size_t>(size) * Count();
        std::memmove(Finterleaved_audio_data, Finterleaved_audio_data + nsamples * frame, remain * frame);
    } else if (remain > 0) {
        for (int i = 0; i < Count(); ++i) {
            TAudioChannelBase *ch = Channels(i);
            if (ch->Fsample_buffer)
                copySamples(ch->Fsample_buffer, ch->Fsample_offset,
                            ch->Fsample_buffer + static_cast<std::ptrdiff_t>(nsamples) * ch->Fsample_offset,
                            ch->Fsample_offset, remain, size);
        }
    }
    Fsample_count = remain;
    return true;
}

void TAudioIO::Post(QObject *sender)
{
    if (FPostData && Fsample_count > 0)
        FPostData(sender, this);
}

} // namespace zel::audio
