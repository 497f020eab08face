#include "audio/filter_io_p.h"

namespace zel::audio::detail {

std::vector<TChannelRef> channelRefs(const TAudioIO *io, int first)
{
    std::vector<TChannelRef> refs;
    for (int i = 0; i < io->ChannelCount(); ++i) {
        const TAudioChannelBase *ch = io->Channels(i);
        refs.push_back(
            {ch->sample_buffer() + static_cast<std::ptrdiff_t>(first) * ch->sample_offset(), ch->sample_offset()});
    }
    return refs;
}

std::vector<TConstChannelRef> constChannelRefs(const TAudioIO *io, int first)
{
    std::vector<TConstChannelRef> refs;
    for (const TChannelRef &r : channelRefs(io, first))
        refs.push_back({r.data, r.stride});
    return refs;
}

std::vector<std::uint8_t> channelDefinitions(const TAudioIO *io)
{
    std::vector<std::uint8_t> defs;
    for (int i = 0; i < io->ChannelCount(); ++i)
        defs.push_back(io->Channels(i)->definition());
    return defs;
}

bool channelsHaveMemory(const TAudioIO *io)
{
    for (int i = 0; i < io->ChannelCount(); ++i) {
        if (!io->Channels(i)->sample_buffer())
            return false;
    }
    return true;
}

} // namespace zel::audio::detail
