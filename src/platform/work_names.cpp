#include "platform/work_names.h"

#include <atomic>
#include <charconv>
#include <unistd.h>

namespace mivo {
namespace {

constexpr std::string_view kWorkPrefix = ".mivo-";

// The number before the first `stop`, taken off the text; nothing unless it is all digits.
std::optional<long> TakeNumber(std::string_view& text, char stop) {
    const std::size_t end = text.find(stop);
    if (end == 0 || end == std::string_view::npos) return std::nullopt;
    long value = 0;
    const auto [reached, error] = std::from_chars(text.data(), text.data() + end, value);
    if (error != std::errc() || reached != text.data() + end || value <= 0) return std::nullopt;
    text.remove_prefix(end);
    return value;
}

}  // namespace

std::string NewWorkName(const std::string& folder, const char* suffix) {
    static std::atomic<unsigned> s_next{0};
    return folder + std::string(kWorkPrefix) + std::to_string(::getpid()) + "-" + std::to_string(s_next++) + suffix;
}

std::optional<WorkName> ParseWorkName(std::string_view name) {
    if (!name.starts_with(kWorkPrefix)) return std::nullopt;
    name.remove_prefix(kWorkPrefix.size());
    const std::optional<long> owner = TakeNumber(name, '-');
    if (!owner) return std::nullopt;
    name.remove_prefix(1);
    WorkName work{*owner, name.ends_with(kWorkFileSuffix)};
    if (work.m_bFile) name.remove_suffix(std::string_view(kWorkFileSuffix).size());
    // The number may be 0: only the owner must be a process.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return work;
}

}  // namespace mivo
