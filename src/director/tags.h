#pragma once
// Chunk tags and form types: four characters read as one 32-bit number in the
// container's byte order.

#include <cstdint>
#include <string>

namespace mivo {

constexpr std::uint32_t MakeTag(const char (&text)[5]) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// The four characters of a tag, as a text ("BITD").
inline std::string TagText(std::uint32_t tag) {
    return {char(tag >> 24), char((tag >> 16) & 0xFF), char((tag >> 8) & 0xFF), char(tag & 0xFF)};
}

inline constexpr std::uint32_t kTagRIFX = MakeTag("RIFX");
inline constexpr std::uint32_t kTagXFIR = MakeTag("XFIR");  // RIFX as a little-endian file stores it
inline constexpr std::uint32_t kTagMV93 = MakeTag("MV93");
inline constexpr std::uint32_t kTagMC95 = MakeTag("MC95");
inline constexpr std::uint32_t kTagImap = MakeTag("imap");
inline constexpr std::uint32_t kTagMmap = MakeTag("mmap");
inline constexpr std::uint32_t kTagKeys = MakeTag("KEY*");
inline constexpr std::uint32_t kTagCastTable = MakeTag("CAS*");
inline constexpr std::uint32_t kTagNameTable = MakeTag("ccl ");
inline constexpr std::uint32_t kTagSord = MakeTag("Sord");
inline constexpr std::uint32_t kTagCASt = MakeTag("CASt");
inline constexpr std::uint32_t kTagBITD = MakeTag("BITD");
inline constexpr std::uint32_t kTagCLUT = MakeTag("CLUT");
inline constexpr std::uint32_t kTagAlpha = MakeTag("ALFA");
inline constexpr std::uint32_t kTagMedia = MakeTag("ediM");  // a JPEG picture in later files
inline constexpr std::uint32_t kTagTHUM = MakeTag("THUM");   // thumbnail in older files
inline constexpr std::uint32_t kTagThum = MakeTag("Thum");   // thumbnail in newer files
inline constexpr std::uint32_t kTagVWCF = MakeTag("VWCF");
inline constexpr std::uint32_t kTagDRCF = MakeTag("DRCF");
inline constexpr std::uint32_t kTagMCsL = MakeTag("MCsL");
inline constexpr std::uint32_t kTagFree = MakeTag("free");

}  // namespace mivo
