#pragma once
// The command line's machine-readable output parsed with nlohmann-json, as a tree
// the tests walk by key and index. Strings are UTF-8 as the document holds them.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace mivo::testing {

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    std::int64_t number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // in the document's order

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

inline JsonValue FromJson(const nlohmann::ordered_json& json) {
    JsonValue value;
    if (json.is_boolean()) {
        value.kind = JsonValue::Bool;
        value.boolean = json.get<bool>();
    } else if (json.is_number()) {
        value.kind = JsonValue::Number;
        value.number = json.get<std::int64_t>();
    } else if (json.is_string()) {
        value.kind = JsonValue::String;
        value.text = json.get<std::string>();
    } else if (json.is_array()) {
        value.kind = JsonValue::Array;
        for (const auto& item : json) value.items.push_back(FromJson(item));
    } else if (json.is_object()) {
        value.kind = JsonValue::Object;
        for (const auto& [key, item] : json.items()) value.members.emplace_back(key, FromJson(item));
    }
    return value;
}

// The document, or nothing when it is not exactly one well-formed value.
inline std::optional<JsonValue> ParseJson(std::string_view text) {
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return FromJson(json);
}

}  // namespace mivo::testing
