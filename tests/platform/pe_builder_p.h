#pragma once

// Builds small PE images for the version-resource tests: a DOS stub, the PE
// headers (PE32 or PE32+), one ".rsrc" section and a resource tree
// type -> name -> languages -> data entries. Offsets inside the tree are laid
// out here by hand, the way a linker lays them out.

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>

namespace zel::test {

struct PeImageLayout {
    bool pe32Plus = false;
    uint32_t resourceType = 16; // RT_VERSION
    uint32_t resourceName = 1;  // VS_VERSION_INFO
    uint16_t language = 0x040C;
    QByteArray resourceData; // the version record
    /// When not empty, the record in several languages (in table order)
    /// instead of `language` and `resourceData`.
    QList<QPair<uint16_t, QByteArray>> languages;
    bool withResourceDirectory = true;
};

inline void putLe(QByteArray &out, qsizetype at, uint64_t value, int width)
{
    if (out.size() < at + width)
        out.resize(at + width, '\0');
    for (int i = 0; i < width; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline QByteArray buildPeImage(const PeImageLayout &layout)
{
    constexpr uint32_t kPeOffset = 0x40;
    constexpr uint32_t kSectionRva = 0x1000;
    constexpr uint32_t kSectionFileOffset = 0x200;
    const uint16_t optionalSize = layout.pe32Plus ? 240 : 224;

    QByteArray image(kSectionFileOffset, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    putLe(image, 0x3C, kPeOffset, 4);
    putLe(image, kPeOffset, 0x00004550, 4); // "PE\0\0"
    const qsizetype coff = kPeOffset + 4;
    putLe(image, coff, layout.pe32Plus ? 0x8664 : 0x14C, 2); // machine
    putLe(image, coff + 2, 1, 2);                            // one section
    putLe(image, coff + 16, optionalSize, 2);
    putLe(image, coff + 18, 0x0102, 2);
    const qsizetype optional = coff + 20;
    putLe(image, optional, layout.pe32Plus ? 0x20B : 0x10B, 2);
    const qsizetype dirCount = optional + (layout.pe32Plus ? 108 : 92);
    putLe(image, dirCount, 16, 4);

    // Resource tree: root (type) at 0, name directory at 0x18, language
    // directory at 0x30 with one entry per language, then the data entries,
    // then the data itself, each on a 4-byte boundary.
    QList<QPair<uint16_t, QByteArray>> languages = layout.languages;
    if (languages.isEmpty())
        languages.append({layout.language, layout.resourceData});
    const qsizetype count = languages.size();
    const qsizetype dataEntries = 0x30 + 16 + 8 * count;
    QByteArray rsrc(dataEntries + 16 * count, '\0');
    putLe(rsrc, 14, 1, 2);
    putLe(rsrc, 16, layout.resourceType, 4);
    putLe(rsrc, 20, 0x80000000u | 0x18, 4);
    putLe(rsrc, 0x18 + 14, 1, 2);
    putLe(rsrc, 0x18 + 16, layout.resourceName, 4);
    putLe(rsrc, 0x18 + 20, 0x80000000u | 0x30, 4);
    putLe(rsrc, 0x30 + 14, static_cast<uint64_t>(count), 2);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = dataEntries + 16 * i;
        putLe(rsrc, 0x30 + 16 + 8 * i, languages[i].first, 4);
        putLe(rsrc, 0x30 + 20 + 8 * i, static_cast<uint64_t>(entry), 4);
        while (rsrc.size() % 4)
            rsrc.append('\0');
        putLe(rsrc, entry, kSectionRva + static_cast<uint64_t>(rsrc.size()), 4);
        putLe(rsrc, entry + 4, static_cast<uint64_t>(languages[i].second.size()), 4);
        rsrc += languages[i].second;
    }
    while (rsrc.size() % 0x200)
        rsrc.append('\0');

    if (layout.withResourceDirectory) {
        putLe(image, dirCount + 4 + 2 * 8, kSectionRva, 4);
        putLe(image, dirCount + 4 + 2 * 8 + 4, static_cast<uint64_t>(rsrc.size()), 4);
    }
    const qsizetype section = optional + optionalSize;
    image.replace(section, 6, ".rsrc\0", 6);
    putLe(image, section + 8, static_cast<uint64_t>(rsrc.size()), 4); // virtual size
    putLe(image, section + 12, kSectionRva, 4);
    putLe(image, section + 16, static_cast<uint64_t>(rsrc.size()), 4); // raw size
    putLe(image, section + 20, kSectionFileOffset, 4);
    putLe(image, section + 36, 0x40000040, 4);
    image.resize(kSectionFileOffset, '\0');
    image += rsrc;
    return image;
}

} // namespace zel::test
