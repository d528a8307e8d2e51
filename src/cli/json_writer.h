#pragma once
// A small JSON writer for mivo-cli's machine-readable output. Commas and nesting
// are tracked by the writer; each element of an array starts on a line of its
// own, objects stay on one line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mivo::cli {

class JsonWriter {
public:
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& Key(std::string_view key);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Bool(bool value);
    // 8-bit text whose bytes are each the character of the same code, so bytes
    // 0x80 to 0xFF become \u0080 to \u00FF and nothing is lost.
    JsonWriter& Bytes(std::string_view text);
    // A path: as it is when it is valid UTF-8, otherwise like Bytes.
    JsonWriter& Path(std::string_view path);

    // What has been written so far; Take() hands it over and starts afresh (the
    // nesting is kept, so a document can be written out piece by piece).
    const std::string& text() const { return m_out; }
    std::string Take();

private:
    struct Level {
        bool isArray;
        bool empty = true;
    };
    std::size_t ArrayDepth() const;  // arrays open, for the indentation
    void BeforeValue();
    void Close(char bracket);
    void Escaped(std::string_view text, bool utf8);

    std::string m_out;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};

}  // namespace mivo::cli
