#include "output/text_encoding.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include "director/byte_reader.h"
#include "output/western_reading.h"
#include "platform/paths.h"

namespace mivo {
namespace {

struct EncodingEntry {
    TextEncoding encoding;
    std::array<const char*, 3> otherNames;  // nullptr where there are fewer
    // What uchardet calls texts it finds to be in this set. It has no Mac Roman model and
    // is unreliable on a few words of Windows-1252, so the Western sets are told apart
    // by the bytes instead (western_reading.h).
    std::array<const char*, 3> detectorNames;
};

const std::array<EncodingEntry, 6> kEncodings{{
    {{"windows-1252"}, {"cp1252", nullptr, nullptr}, {nullptr, nullptr, nullptr}},
    {{"macintosh"}, {"mac-roman", "macroman", nullptr}, {nullptr, nullptr, nullptr}},
    {{"cp932"}, {"shift_jis", "sjis", "windows-31j"}, {"SHIFT_JIS", nullptr, nullptr}},
    {{"cp936"}, {"gbk", "gb2312", nullptr}, {"GB18030", nullptr, nullptr}},
    {{"cp950"}, {"big5", nullptr, nullptr}, {"BIG5", nullptr, nullptr}},
    {{"cp949"}, {"euc-kr", "uhc", nullptr}, {"EUC-KR", nullptr, nullptr}},
}};
constexpr std::size_t kMacRoman = 1;
constexpr std::size_t kWindows1252 = 0;

const TextEncoding& Entry(std::size_t index) { return kEncodings[index].encoding; }

// iconv loads a set's module when a converter opens and unloads it when the last one
// closes; threads that convert texts at once take turns at both, so that no thread
// loads a module while another unloads it.
std::mutex g_openingMutex;

int CloseConverter(iconv_t converter) {
    const std::lock_guard<std::mutex> lock(g_openingMutex);
    return iconv_close(converter);
}

// iconv's conversion of all of `in`; nothing when a byte sequence has no place in
// either set.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
    iconv_t converter = nullptr;
    {
        const std::lock_guard<std::mutex> lock(g_openingMutex);
        converter = iconv_open(to, from);
    }
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::unique_ptr<void, int (*)(iconv_t)> closer(converter, CloseConverter);
    std::string out(in.size() * 4 + 16, '\0');
    std::vector<char> source(in.begin(), in.end());
    char* input = source.data();
    std::size_t inLeft = source.size();
    std::size_t done = 0;
    for (;;) {
        char* output = out.data() + done;
        std::size_t outLeft = out.size() - done;
        const std::size_t result = iconv(converter, &input, &inLeft, &output, &outLeft);
        done = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno != E2BIG) return std::nullopt;
        out.resize(out.size() * 2);
    }
    char* output = out.data() + done;
    std::size_t outLeft = out.size() - done;
    if (iconv(converter, nullptr, nullptr, &output, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// The UTF-8 text when the bytes convert and the conversion gives them back.
std::optional<std::string> RoundTrip(std::string_view bytes, const TextEncoding& encoding) {
    std::optional<std::string> utf8 = Convert("UTF-8", encoding.name, bytes);
    if (!utf8) return std::nullopt;
    const std::optional<std::string> back = Convert(encoding.name, "UTF-8", *utf8);
    if (!back || *back != bytes) return std::nullopt;
    return utf8;
}

// CR LF and lone CR become LF.
std::string UnixLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return out;
}

// The East Asian set uchardet finds, among Director's; nothing when it is unsure or
// names another.
std::optional<std::size_t> Detect(std::string_view bytes) {
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return std::nullopt;
    uchardet_data_end(detector.get());
    const std::string found = uchardet_get_charset(detector.get());
    for (std::size_t i = 0; i < kEncodings.size(); ++i) {
        for (const char* name : kEncodings[i].detectorNames) {
            if (name && found == name) return i;
        }
    }
    return std::nullopt;
}

// The character iconv gives each byte above ASCII in a single-byte set; 0 where it gives none.
HighByteReading ReadingOf(const char* set) {
    HighByteReading reading{};
    for (std::size_t i = 0; i < reading.size(); ++i) {
        const char byte = static_cast<char>(kFirstHighByte + i);
        const std::optional<std::string> utf32 = Convert("UTF-32BE", set, std::string_view(&byte, 1));
        if (!utf32 || utf32->size() != sizeof(std::uint32_t)) continue;
        reading[i] = GetBigLong(std::span<const std::uint8_t, 4>(reinterpret_cast<const std::uint8_t*>(utf32->data()), 4));
    }
    return reading;
}

bool Holds(const HighByteReading& reading, std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [&](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        return byte < kFirstHighByte || reading[byte - kFirstHighByte] != 0;
    });
}

// Windows-1252 or Mac Roman, for a text the detector did not find in an East Asian set:
// Mac Roman when Windows-1252 cannot hold the bytes, else the one whose reading scores
// better; nothing on a tie.
std::optional<std::size_t> WesternSet(std::string_view bytes) {
    static const HighByteReading windows = ReadingOf(kEncodings[kWindows1252].encoding.name);
    static const HighByteReading mac = ReadingOf(kEncodings[kMacRoman].encoding.name);
    if (!Holds(windows, bytes)) return kMacRoman;
    const int windowsScore = WesternReadingScore(bytes, windows);
    const int macScore = WesternReadingScore(bytes, mac);
    if (windowsScore != macScore) return windowsScore > macScore ? kWindows1252 : kMacRoman;
    return std::nullopt;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

const TextEncoding* FindTextEncoding(std::string_view name) {
    const std::string text(name);
    for (std::size_t i = 0; i < kEncodings.size(); ++i) {
        if (EqualIgnoringCase(text, kEncodings[i].encoding.name)) return &Entry(i);
        for (const char* other : kEncodings[i].otherNames) {
            if (other && EqualIgnoringCase(text, other)) return &Entry(i);
        }
    }
    return nullptr;
}

std::string TextEncodingNames() {
    std::string names;
    for (const EncodingEntry& entry : kEncodings) names += (names.empty() ? "" : ", ") + std::string(entry.encoding.name);
    return names;
}

const char* EncodingChoiceKey(EncodingChoice choice) {
    switch (choice) {
    case EncodingChoice::kDetected: return "detected";
    case EncodingChoice::kByteOrder: return "byte_order";
    case EncodingChoice::kOption: break;
    }
    return "option";
}

std::optional<DecodedText> DecodeMemberText(std::span<const std::uint8_t> bytes, int byteOrder,
                                            const TextEncoding* forced) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto decoded = [&](const TextEncoding& encoding, EncodingChoice choice) -> std::optional<DecodedText> {
        std::optional<std::string> utf8 = RoundTrip(text, encoding);
        if (!utf8) return std::nullopt;
        return DecodedText{UnixLineEnds(*utf8), &encoding, choice};
    };
    if (forced) return decoded(*forced, EncodingChoice::kOption);
    const std::size_t platform = byteOrder == kLittleEndian ? kWindows1252 : kMacRoman;
    // Every set here holds ASCII as ASCII: nothing to detect or convert.
    if (IsAscii(text)) return DecodedText{UnixLineEnds(std::string(text)), &Entry(platform), EncodingChoice::kByteOrder};
    if (const std::optional<std::size_t> found = Detect(text)) {
        if (std::optional<DecodedText> result = decoded(Entry(*found), EncodingChoice::kDetected)) return result;
    }
    if (const std::optional<std::size_t> western = WesternSet(text)) {
        if (std::optional<DecodedText> result = decoded(Entry(*western), EncodingChoice::kDetected)) return result;
    }
    if (std::optional<DecodedText> result = decoded(Entry(platform), EncodingChoice::kByteOrder)) return result;
    // Mac Roman has a character for every byte.
    return decoded(Entry(kMacRoman), EncodingChoice::kByteOrder);
}

}  // namespace mivo
