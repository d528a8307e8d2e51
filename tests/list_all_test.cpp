// mivo-cli list --all: the bitmap members a cast lists but cannot show, among the
// others and marked with the reason, in text and in JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

#include "fixture/rifx_builder.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::BigEndianWriter;
using fixture::BitmapDescription;
using fixture::Bytes;

// Returns what the program prints to standard output. The arguments go through the shell unquoted,
// so a path must have no spaces or shell characters. The exit status is not looked at and error
// output is dropped, so a failed run shows up as missing text.
std::string RunList(const std::string& arguments) {
    const std::string command = std::string(MIVO_CLI_PATH) + " list " + arguments + " 2>/dev/null";
    // pclose runs when the function returns, after all output has been read, and waits for the
    // program to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    return out;
}

// Only text ended by a newline counts as a line: "a\nb" gives just "a".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

class ListAll : public ::testing::Test {
protected:
    // Adds the members in the order slot 1, 0, 3, so a listing in cast order cannot come from the
    // order of writing. Slot 2 stays empty and must not be listed.
    void SetUp() override {
        fixture::CastBuilder cast(kLittleEndian);
        BitmapDescription shown;
        shown.name = "shown";
        shown.bitmapData = Bytes(8, 0);
        cast.AddBitmap(0, 1, shown);
        BitmapDescription flat = shown;
        flat.name = "flat";
        // No rows at all makes the rectangle empty. The listing then gives a depth of 0, although
        // the description is a copy of the 8-bit one.
        flat.height = 0;
        cast.AddBitmap(0, 0, flat);
        BitmapDescription linked = shown;
        linked.bitmapData.clear();
        // The name must come from the info list below instead.
        linked.name.reset();
        const auto pascal = [](const char* text) { return BigEndianWriter().PascalString(text).take(); };
        // Item 1 is the name, item 2 the folder and item 3 the file; the listing joins the last
        // two with a backslash.
        linked.info = fixture::InfoList({Bytes{}, pascal("smile"), pascal("C:\\Pics"), pascal("smile.bmp")});
        const std::uint32_t section = cast.AddBitmap(0, 3, linked);
        // The thumbnail belongs to the linked member's section, which is what leads to "thumbnail
        // only" in the reason.
        cast.AddOwnedChunk(section, MakeTag("THUM"), Bytes(20, 0));
        m_path = m_folder.Path("some.cst");
        cast.WriteTo(m_path);
    }

    testing::TempFolder m_folder;
    std::string m_path;
};

TEST_F(ListAll, MarksTheMembersThatCannotBeShownInCastOrder) {
    const std::vector<std::string> text = Lines(RunList("--all " + m_path));
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0], m_path + ": 1 member, 2 not shown");
    EXPECT_EQ(text[1], "   -  0-1  4 x 0  0 bits  not shown: empty rectangle  flat");
    // rfind from position 0 that returns 0 means "starts with"; the rest of the line is not fixed
    // here. The number 1 counts shown members only, while 0-2 is the place in the cast.
    EXPECT_EQ(text[2].rfind("   1  0-2  4 x 2  8 bits  palette -1:-1", 0), 0u) << text[2];
    EXPECT_EQ(text[3], "   -  0-4  4 x 2  8 bits  not shown: linked to an external file, thumbnail only "
                       "(C:\\Pics\\smile.bmp)  smile");
    // Without --all the hidden members disappear from the heading as well as from the list.
    const std::vector<std::string> plain = Lines(RunList(m_path));
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0], m_path + ": 1 member");
    EXPECT_EQ(plain[1].rfind("   1  0-2", 0), 0u);
}

TEST_F(ListAll, AddsASkippedArrayToTheJson) {
    const nlohmann::json json = nlohmann::json::parse(RunList("--all --json " + m_path));
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["members"].size(), 1u);
    EXPECT_EQ(json[0]["members"][0]["member"], 2);
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"member": 1, "cast": 0, "name": "flat", "type": 1, "width": 4, "height": 0, "depth": 0,
         "reason": "empty_rectangle", "reason_text": "empty rectangle", "linked_file": ""},
        {"member": 4, "cast": 0, "name": "smile", "type": 1, "width": 4, "height": 2, "depth": 8,
         "reason": "linked", "reason_text": "linked to an external file, thumbnail only",
         "linked_file": "C:\\Pics\\smile.bmp"}])");
    EXPECT_EQ(json[0]["skipped"], expected);
    // Without --all the key must be absent, not just an empty array.
    EXPECT_FALSE(nlohmann::json::parse(RunList("--json " + m_path))[0].contains("skipped"));
}

}  // namespace
}  // namespace mivo
