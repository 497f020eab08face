// The channel reorders. A reorder says in which order the channels of a
// stream lie: the slots (interleaved) or planes (planar) stay where they
// are and the channel list is relabelled, so channel i always describes
// slot or plane i.

#include "audio/audioio.h"

#include "audio/channels.h"

#include <utility>

namespace zel::audio {

namespace {

// The quicksort of the channel list: pivot is the channel at (L + R) / 2;
// recursion on the left part, a loop on the right one. Not stable.
void quickSort(std::vector<TAudioChannelBase *> &list, int L, int R, TAudioIoSortCompare Compare)
{
    int i;
    do {
        i = L;
        int j = R;
        TAudioChannelBase *pivot = list[static_cast<std::size_t>((L + R) / 2)];
        do {
            while (Compare(list[static_cast<std::size_t>(i)], pivot) < 0)
                ++i;
            while (Compare(list[static_cast<std::size_t>(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (L < j)
            quickSort(list, L, j, Compare);
        L = i;
    } while (i < R);
}

int byDefinition(const TAudioChannelBase *a, const TAudioChannelBase *b)
{
    return int(a->definition()) - int(b->definition());
}

int rankOf(const std::uint8_t *table, const TAudioChannelBase *ch)
{
    return ch->definition() < kChannelDefinitions ? table[ch->definition()] : 255;
}

int byAc3Rank(const TAudioChannelBase *a, const TAudioChannelBase *b)
{
    return rankOf(AC3ChannelRank, a) - rankOf(AC3ChannelRank, b);
}

int byOggRank(const TAudioChannelBase *a, const TAudioChannelBase *b)
{
    return rankOf(OGGChannelRank, a) - rankOf(OGGChannelRank, b);
}

} // namespace

bool TAudioIO::Apply_Order(const std::vector<std::uint8_t> &order)
{
    if (static_cast<int>(order.size()) != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        Channels(i)->fdefinition = order[static_cast<std::size_t>(i)];
    if (!planar())
        pointInterleaved(Finterleaved_audio_data);
    return true;
}

void TAudioIO::Sort(TAudioIoSortCompare Compare)
{
    if (Count() < 2 || !Compare)
        return;
    std::vector<TAudioChannelBase *> list;
    for (int i = 0; i < Count(); ++i)
        list.push_back(Channels(i));

    // Planes by position before the sort, to hand back by position after it.
    struct TPlane {
        std::vector<std::uint8_t> own;
        std::uint8_t *buffer;
        std::int32_t offset;
    };
    std::vector<TPlane> planes;
    if (planar()) {
        for (TAudioChannelBase *ch : list)
            planes.push_back({std::move(ch->m_plane), ch->Fsample_buffer, ch->Fsample_offset});
    }

    quickSort(list, 0, Count() - 1, Compare);
    BeginUpdate();
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        list[static_cast<std::size_t>(i)]->SetIndex(i);
    EndUpdate();

    if (planar()) {
        // Moving a vector keeps its data where it is, so the pointers stay valid.
        for (int i = 0; i < Count(); ++i) {
            TAudioChannelBase *ch = Channels(i);
            ch->m_plane = std::move(planes[static_cast<std::size_t>(i)].own);
            ch->Fsample_buffer = planes[static_cast<std::size_t>(i)].buffer;
            ch->Fsample_offset = planes[static_cast<std::size_t>(i)].offset;
        }
    } else {
        pointInterleaved(Finterleaved_audio_data);
    }
}

void TAudioIO::MCI_Reorder()
{
    Sort(byDefinition);
}

void TAudioIO::AC3_Reorder()
{
    Sort(byAc3Rank);
}

void TAudioIO::OGG_Reorder()
{
    Sort(byOggRank);
}

void TAudioIO::DTS_Reorder() {}

} // namespace zel::audio
