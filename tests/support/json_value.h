#pragma once
// A small JSON reader for checking the command line's machine-readable output.
// Strings come back as bytes: \u0000 to \u00FF as the byte of that code, other
// escapes as UTF-8, unescaped characters as they stand.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mivo::testing {

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    std::int64_t number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // Defined below, where JsonValue is complete: clang would otherwise instantiate the
    // members' constexpr destructor while std::pair<std::string, JsonValue> is incomplete.
    JsonValue();
    JsonValue(const JsonValue&);
    JsonValue(JsonValue&&) noexcept;
    JsonValue& operator=(const JsonValue&);
    JsonValue& operator=(JsonValue&&) noexcept;
    ~JsonValue();

    bool Has(const std::string& key) const {
        for (const auto& member : members) {
            if (member.first == key) return true;
        }
        return false;
    }
    const JsonValue& operator[](const std::string& key) const {
        for (const auto& member : members) {
            if (member.first == key) return member.second;
        }
        throw std::out_of_range("no key " + key);
    }
    const JsonValue& operator[](std::size_t index) const { return items.at(index); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& member : members) keys.push_back(member.first);
        return keys;
    }
};

inline JsonValue::JsonValue() = default;
inline JsonValue::JsonValue(const JsonValue&) = default;
inline JsonValue::JsonValue(JsonValue&&) noexcept = default;
inline JsonValue& JsonValue::operator=(const JsonValue&) = default;
inline JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
inline JsonValue::~JsonValue() = default;

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    // The document, or nothing when it is not exactly one well-formed value.
    std::optional<JsonValue> Parse() {
        JsonValue value;
        if (!ParseValue(value)) return std::nullopt;
        SkipSpace();
        if (m_pos != m_text.size()) return std::nullopt;
        return value;
    }

private:
    void SkipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' ||
                                         m_text[m_pos] == '\t')) {
            ++m_pos;
        }
    }
    bool Consume(char c) {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool Word(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }
    bool ParseValue(JsonValue& value) {
        SkipSpace();
        if (m_pos >= m_text.size()) return false;
        const char c = m_text[m_pos];
        if (c == '{') return ParseObject(value);
        if (c == '[') return ParseArray(value);
        if (c == '"') {
            value.kind = JsonValue::String;
            return ParseString(value.text);
        }
        if (Word("true")) return value.kind = JsonValue::Bool, value.boolean = true, true;
        if (Word("false")) return value.kind = JsonValue::Bool, value.boolean = false, true;
        if (Word("null")) return value.kind = JsonValue::Null, true;
        return ParseNumber(value);
    }
    bool ParseNumber(JsonValue& value) {
        const std::size_t start = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-') ++m_pos;
        const std::size_t digits = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
        if (m_pos == digits) return false;
        value.kind = JsonValue::Number;
        value.number = std::strtoll(std::string(m_text.substr(start, m_pos - start)).c_str(), nullptr, 10);
        return true;
    }
    bool ParseString(std::string& out) {
        if (m_text[m_pos] != '"') return false;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (m_pos + 4 > m_text.size()) return false;
                const std::string hex(m_text.substr(m_pos, 4));
                char* end = nullptr;
                const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
                if (end != hex.c_str() + 4) return false;
                m_pos += 4;
                if (code < 0x100) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool ParseArray(JsonValue& value) {
        value.kind = JsonValue::Array;
        ++m_pos;
        if (Consume(']')) return true;
        do {
            JsonValue item;
            if (!ParseValue(item)) return false;
            value.items.push_back(std::move(item));
        } while (Consume(','));
        return Consume(']');
    }
    bool ParseObject(JsonValue& value) {
        value.kind = JsonValue::Object;
        ++m_pos;
        if (Consume('}')) return true;
        do {
            SkipSpace();
            std::string key;
            if (m_pos >= m_text.size() || !ParseString(key) || !Consume(':')) return false;
            JsonValue member;
            if (!ParseValue(member)) return false;
            value.members.emplace_back(std::move(key), std::move(member));
        } while (Consume(','));
        return Consume('}');
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

inline std::optional<JsonValue> ParseJson(std::string_view text) { return JsonParser(text).Parse(); }

}  // namespace mivo::testing
