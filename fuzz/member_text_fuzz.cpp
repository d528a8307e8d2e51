// Arbitrary bytes as the data of a field's text chunk (STXT) or, when the first byte
// is odd, of a text Xtra member (XMED). A text read lies inside the data, its style
// runs are in order and within it, it always becomes UTF-8 without a CR, and runs
// placed over the UTF-8 text are in order and within that.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "director/byte_reader.h"
#include "director/member_text.h"
#include "output/text_encoding.h"
#include "output/text_runs.h"
#include "fuzz_checks.h"

using mivo::fuzzing::Check;
using mivo::fuzzing::Inside;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> chunk(data + 1, size - 1);
    mivo::MemberText text;
    std::string why;
    const int code = data[0] & 1 ? mivo::ReadXmedText(chunk, text, why) : mivo::ReadFieldText(chunk, text, why);
    if (code != 0) {
        Check(!why.empty());
        return 0;
    }
    Check(Inside(text.bytes, chunk));
    for (std::size_t i = 0; i < text.runs.size(); ++i) {
        Check(text.runs[i].offset <= text.bytes.size());
        Check(i == 0 || text.runs[i - 1].offset <= text.runs[i].offset);
    }
    const int order = data[0] & 2 ? mivo::kLittleEndian : mivo::kBigEndian;
    const std::optional<mivo::DecodedText> decoded = mivo::DecodeMemberText(text.bytes, order);
    Check(decoded && decoded->utf8.find('\r') == std::string::npos);
    // The runs placed over the UTF-8 text stay in order and within it.
    if (const auto placed = mivo::RunsOverUtf8(text.bytes, text.runs, order, *decoded)) {
        Check(placed->size() == text.runs.size());
        for (std::size_t i = 0; i < placed->size(); ++i) {
            Check((*placed)[i].offset <= decoded->utf8.size());
            Check(i == 0 || (*placed)[i - 1].offset <= (*placed)[i].offset);
        }
    }
    return 0;
}
