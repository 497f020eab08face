#pragma once
// What the filters share: the kernels' view of a description's channels.

#include "audio/audioio.h"
#include "audio/samples.h"

#include <vector>

namespace zel::audio::detail {

/// Each channel's sample `first` and its sample offset.
std::vector<TChannelRef> channelRefs(const TAudioIO *io, int first);
std::vector<TConstChannelRef> constChannelRefs(const TAudioIO *io, int first);
/// The channel definitions in channel order.
std::vector<std::uint8_t> channelDefinitions(const TAudioIO *io);
/// Whether every channel of io has memory.
bool channelsHaveMemory(const TAudioIO *io);

} // namespace zel::audio::detail
