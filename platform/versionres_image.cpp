// Finding the version record inside executable images.
//
// PE: DOS header -> "PE\0\0" -> optional header (PE32 or PE32+) -> data
// directory 2 (resources) -> resource tree type 16 (RT_VERSION) -> name ID 1
// (VS_VERSION_INFO) -> the language the system's own version query takes ->
// data entry (an RVA mapped through the section table).
// ELF: the section header table -> the section named kElfVersionSection.
// Every offset comes from the file, so each is checked before use; entry
// counts are bounded by the bytes that could hold them.
#include "platform/versionres.h"

#include "platform/bytereader_p.h"

#include <functional>

namespace zel::platform {

namespace {

constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kSubdirectoryFlag = 0x80000000u;

struct PeSection {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

/// Maps an RVA of `length` bytes to a file offset; nullopt when no section
/// holds all of it in its raw data.
std::optional<uint64_t> rvaToOffset(const QList<PeSection> &sections, uint32_t rva, uint32_t length)
{
    for (const PeSection &s : sections) {
        // Only the raw part of a section is in the file; the rest is zero-filled at load.
        const uint64_t start = s.virtualAddress;
        if (rva >= start && static_cast<uint64_t>(rva) + length <= start + s.rawSize)
            return static_cast<uint64_t>(s.rawOffset) + (rva - start);
    }
    return std::nullopt;
}

/// The entries (id, OffsetToData) of a resource directory; empty when the
/// table runs past the file.
QList<QPair<uint32_t, uint32_t>> resourceEntries(const ByteReader &r, uint64_t base, uint64_t dirOffset)
{
    QList<QPair<uint32_t, uint32_t>> entries;
    const auto named = r.u16(base + dirOffset + 12);
    const auto ids = r.u16(base + dirOffset + 14);
    if (!named || !ids)
        return entries;
    const uint32_t count = static_cast<uint32_t>(*named) + *ids;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = base + dirOffset + 16 + static_cast<uint64_t>(i) * 8;
        const auto name = r.u32(entry);
        const auto data = r.u32(entry + 4);
        if (!name || !data)
            return {};
        entries.append({*name, *data});
    }
    return entries;
}

/// The OffsetToData of the entry of resource directory `dirOffset` whose
/// numeric id is `id`; nullopt when missing.
std::optional<uint32_t> resourceEntry(const ByteReader &r, uint64_t base, uint64_t dirOffset, uint32_t id)
{
    for (const auto &[name, data] : resourceEntries(r, base, dirOffset)) {
        if (!(name & kSubdirectoryFlag) && name == id)
            return data;
    }
    return std::nullopt;
}

/// The language entry that the system's version query loads: the user's
/// language, then another sub-language of it, then a neutral one, then US
/// English, then any English, then the first in the table.
std::optional<uint32_t> preferredLanguage(const QList<QPair<uint32_t, uint32_t>> &entries, uint16_t userLanguage)
{
    const auto primary = [](uint32_t id) { return id & 0x3FF; };
    const std::function<bool(uint32_t)> rules[] = {
        [&](uint32_t id) { return id == userLanguage; },
        [&](uint32_t id) { return primary(id) == primary(userLanguage) && primary(userLanguage) != 0; },
        [&](uint32_t id) { return primary(id) == 0; },
        [](uint32_t id) { return id == 0x0409; },
        [&](uint32_t id) { return primary(id) == 0x09; },
        [](uint32_t) { return true; },
    };
    for (const auto &rule : rules) {
        for (const auto &[id, data] : entries) {
            if (!(id & kSubdirectoryFlag) && rule(id))
                return data;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> versionRecordFromPe(QByteArrayView file, uint16_t userLanguage)
{
    const ByteReader r(file);
    if (r.u16(0) != uint16_t(0x5A4D)) // "MZ"
        return std::nullopt;
    const auto peOffset = r.u32(0x3C);
    if (!peOffset || r.u32(*peOffset) != uint32_t(0x00004550)) // "PE\0\0"
        return std::nullopt;
    const uint64_t coff = static_cast<uint64_t>(*peOffset) + 4;
    const auto sectionCount = r.u16(coff + 2);
    const auto optionalSize = r.u16(coff + 16);
    if (!sectionCount || !optionalSize)
        return std::nullopt;
    const uint64_t optional = coff + 20;
    const auto magic = r.u16(optional);
    if (!magic)
        return std::nullopt;
    uint64_t dirCountAt = 0;
    if (*magic == 0x10B)
        dirCountAt = 92;
    else if (*magic == 0x20B)
        dirCountAt = 108;
    else
        return std::nullopt;
    const auto dirCount = r.u32(optional + dirCountAt);
    if (!dirCount || *dirCount < 3 || dirCountAt + 4 + 3 * 8 > *optionalSize)
        return std::nullopt;
    const auto resourceRva = r.u32(optional + dirCountAt + 4 + 2 * 8);
    const auto resourceSize = r.u32(optional + dirCountAt + 4 + 2 * 8 + 4);
    if (!resourceRva || !resourceSize || *resourceRva == 0)
        return std::nullopt;

    QList<PeSection> sections;
    const uint64_t table = optional + *optionalSize;
    for (uint32_t i = 0; i < *sectionCount; ++i) {
        const uint64_t at = table + static_cast<uint64_t>(i) * 40;
        const auto vaddr = r.u32(at + 12), rsize = r.u32(at + 16), roff = r.u32(at + 20);
        if (!vaddr || !rsize || !roff)
            return std::nullopt;
        sections.append({*vaddr, *rsize, *roff});
    }

    // The resource tree's own offsets are relative to its start.
    const auto base = rvaToOffset(sections, *resourceRva, 16);
    if (!base)
        return std::nullopt;
    const auto type = resourceEntry(r, *base, 0, kRtVersion);
    if (!type || !(*type & kSubdirectoryFlag))
        return std::nullopt;
    // Only the resource with ID 1 is the version record.
    constexpr uint32_t kVersionRecordId = 1;
    const auto name = resourceEntry(r, *base, *type & ~kSubdirectoryFlag, kVersionRecordId);
    if (!name || !(*name & kSubdirectoryFlag))
        return std::nullopt;
    const auto language = preferredLanguage(resourceEntries(r, *base, *name & ~kSubdirectoryFlag), userLanguage);
    if (!language || (*language & kSubdirectoryFlag))
        return std::nullopt;
    const auto dataRva = r.u32(*base + *language);
    const auto dataSize = r.u32(*base + *language + 4);
    if (!dataRva || !dataSize || *dataSize == 0)
        return std::nullopt;
    const auto dataOffset = rvaToOffset(sections, *dataRva, *dataSize);
    if (!dataOffset)
        return std::nullopt;
    const auto bytes = r.slice(*dataOffset, *dataSize);
    if (!bytes)
        return std::nullopt;
    return bytes->toByteArray();
}

std::optional<QByteArray> versionRecordFromElf(QByteArrayView file)
{
    if (file.size() < 16
        || !file.startsWith("\x7F"
                            "ELF"))
        return std::nullopt;
    const int elfClass = static_cast<uint8_t>(file[4]);
    const int encoding = static_cast<uint8_t>(file[5]);
    if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2))
        return std::nullopt;
    const bool is64 = elfClass == 2;
    const ByteReader r(file, encoding == 2);
    const int word = is64 ? 8 : 4;

    const auto shoff = r.read(is64 ? 0x28 : 0x20, word);
    const auto shentsize = r.u16(is64 ? 0x3A : 0x2E);
    const auto shnum = r.u16(is64 ? 0x3C : 0x30);
    const auto shstrndx = r.u16(is64 ? 0x3E : 0x32);
    if (!shoff || !shentsize || !shnum || !shstrndx || *shnum == 0 || *shstrndx >= *shnum
        || *shentsize < (is64 ? 64 : 40))
        return std::nullopt;

    struct Section {
        uint32_t name;
        uint32_t type;
        uint64_t offset;
        uint64_t size;
    };
    auto section = [&](uint32_t index) -> std::optional<Section> {
        const uint64_t at = *shoff + static_cast<uint64_t>(index) * *shentsize;
        const auto name = r.u32(at);
        const auto type = r.u32(at + 4);
        const auto offset = r.read(at + (is64 ? 24 : 16), word);
        const auto size = r.read(at + (is64 ? 32 : 20), word);
        if (!name || !type || !offset || !size)
            return std::nullopt;
        return Section{*name, *type, *offset, *size};
    };

    const auto names = section(*shstrndx);
    if (!names || !r.contains(names->offset, names->size))
        return std::nullopt;
    const QByteArrayView wanted(kElfVersionSection);
    constexpr uint32_t kNoBits = 8;
    for (uint32_t i = 0; i < *shnum; ++i) {
        const auto s = section(i);
        if (!s)
            return std::nullopt;
        if (s->name >= names->size || s->type == kNoBits)
            continue;
        const auto tail = *r.slice(names->offset + s->name, names->size - s->name);
        const qsizetype nul = tail.indexOf('\0');
        if (nul < 0 || tail.first(nul) != wanted)
            continue;
        const auto bytes = r.slice(s->offset, s->size);
        if (!bytes || bytes->isEmpty())
            return std::nullopt;
        return bytes->toByteArray();
    }
    return std::nullopt;
}

} // namespace zel::platform
