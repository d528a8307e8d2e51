/*
 * Builds JSON by appending to m_out. m_levels is the stack of open arrays and objects, and
 * BeforeValue uses its top to place the comma and line break ahead of a key or value. Calls have
 * to come in document order, with a Key before each value inside an object.
 */
#include "cli/json_writer.h"

#include <algorithm>
#include <cstdio>

namespace mivo::cli {
namespace {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, point = c & 0x07;
        } else {
            return false;
        }
        // The sequence would run past the end of the text.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by the number of continuation bytes. C0 80 decodes to 0, below the
        // 0x80 that two bytes must reach, so it is refused as overlong.
        if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::size_t JsonWriter::ArrayDepth() const {
    return static_cast<std::size_t>(std::count_if(m_levels.begin(), m_levels.end(), [](const Level& l) { return l.isArray; }));
}

void JsonWriter::BeforeValue() {
    // Key has already placed the separator, so the value follows it directly.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty()) return;
    Level& level = m_levels.back();
    if (!level.empty) m_out += level.isArray ? "," : ", ";
    // Arrays alone add indentation: an element of the outermost array gets 2 spaces, one of an
    // array nested inside it 4, however many objects lie between.
    if (level.isArray) m_out.append("\n").append(2 * ArrayDepth(), ' ');
    level.empty = false;
}

void JsonWriter::Close(char bracket) {
    if (m_levels.empty()) return;
    const Level level = m_levels.back();
    m_levels.pop_back();
    // The level is popped first, so the bracket lines up with the array's surroundings. An empty
    // array stays [] on one line.
    if (level.isArray && !level.empty) m_out.append("\n").append(2 * ArrayDepth(), ' ');
    m_out += bracket;
    // Closing the outermost level ends the document with a line break.
    if (m_levels.empty()) m_out += '\n';
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    m_out += '[';
    m_levels.push_back({true});
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    Close(']');
    return *this;
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    m_out += '{';
    m_levels.push_back({false});
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    Close('}');
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    // Passed as UTF-8 without a check, so keys have to be valid UTF-8 themselves.
    Escaped(key, true);
    m_out += ": ";
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    m_out += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    m_out += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Bytes(std::string_view text) {
    BeforeValue();
    Escaped(text, false);
    return *this;
}

JsonWriter& JsonWriter::Path(std::string_view path) {
    BeforeValue();
    Escaped(path, IsUtf8(path));
    return *this;
}

std::string JsonWriter::Take() {
    std::string out;
    out.swap(m_out);
    return out;
}

void JsonWriter::Escaped(std::string_view text, bool utf8) {
    m_out += '"';
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': m_out += "\\\""; continue;
        case '\\': m_out += "\\\\"; continue;
        case '\n': m_out += "\\n"; continue;
        case '\r': m_out += "\\r"; continue;
        case '\t': m_out += "\\t"; continue;
        default: break;
        }
        if (c < 0x20 || (c >= 0x80 && !utf8)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            m_out += escape;
        } else {
            m_out += ch;
        }
    }
    m_out += '"';
}

}  // namespace mivo::cli
