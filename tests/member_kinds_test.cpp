// Every member of a cast, whatever its kind: the cast reader's list of them, list --kind,
// and convert --members with its names, outputs and metadata, in both byte orders and
// both container forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/member_kind.h"
#include "director/cast.h"
#include "fixture/afterburner_builder.h"
#include "fixture/rifx_builder.h"
#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::CastBuilder;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

constexpr std::uint32_t kOleType = 13;
const std::string kLongName = "a bitmap whose name runs past thirty-two characters";

struct Form {
    const char* name;
    int order;
    bool compressed;
};
const Form kForms[] = {
    {"BigEndian", kBigEndian, false},
    {"LittleEndian", kLittleEndian, false},
    {"CompressedBigEndian", kBigEndian, true},
    {"CompressedLittleEndian", kLittleEndian, true},
};

// A cast with a bitmap of a long name, two palettes, and a member of a type no kind takes.
void WriteMixedCast(const std::string& path, const Form& form) {
    CastBuilder cast(form.order);
    fixture::BitmapDescription bitmap = testing::PlainBitmap(8, Bytes(8, 3));
    bitmap.name = kLongName;
    cast.AddBitmap(0, 0, bitmap);
    cast.AddPalette(0, 1, {0xFF0000, 0x00FF00, 0x0000FF}, "warm");
    const std::uint32_t ole = cast.AddMember(0, 3, fixture::OtherCastData(kOleType, std::string("object")));
    cast.AddOwnedChunk(ole, MakeTag("OLED"), Bytes(4, 0));
    cast.AddPalette(0, 4, {0x102030});
    const Bytes bytes = cast.Build();
    if (form.compressed) {
        fixture::WriteFile(path, fixture::CompressedLikeRealFiles(bytes));
    } else {
        fixture::WriteFile(path, bytes);
    }
}

class MemberKinds : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        m_cast = m_temp.Path(std::string("mixed") + (GetParam().compressed ? ".cct" : ".cst"));
        WriteMixedCast(m_cast, GetParam());
    }
    testing::CliResult Cli(Strings args) const {
        return testing::RunCli(args, m_temp.Path("MIVO.INI"), m_temp.path().string());
    }
    std::string Out(const std::string& name) const { return m_temp.Path("out/" + name); }

    testing::TempFolder m_temp;
    std::string m_cast;
};

TEST_P(MemberKinds, TheCastReaderListsEveryMemberWithItsKindNameAndChunks) {
    CFile file(m_cast, CFile::modeRead);
    Container container;
    ASSERT_EQ(OpenContainer(file, container), 0);
    std::vector<BitmapMember> bitmaps;
    std::vector<CastMember> members;
    int order = -1;
    ASSERT_EQ(ReadCast(container, 0, "zero", bitmaps, order, {}, nullptr, &members), 0);
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(Strings({KindKey(members[0]), KindKey(members[1]), KindKey(members[2]), KindKey(members[3])}),
              Strings({"bitmap", "palette", "other", "palette"}));
    EXPECT_EQ(members[0].m_strName, kLongName);
    EXPECT_EQ(std::string(bitmaps.at(0).m_szName), kLongName.substr(0, 32));
    EXPECT_EQ(FullName(bitmaps.at(0)), kLongName);
    EXPECT_EQ(members[2].m_nMemberNumber, 4);
    EXPECT_EQ(members[2].m_nType, kOleType);
    ASSERT_EQ(members[1].m_Chunks.size(), 1u);
    EXPECT_EQ(members[1].m_Chunks[0].m_nTag, kTagCLUT);
    EXPECT_EQ(members[1].m_Chunks[0].m_nLength, 18u);
}

TEST_P(MemberKinds, ListKindShowsTheMembersOfThoseKinds) {
    const testing::CliResult text = Cli({"list", "--kind", "palette,other", m_cast});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(": 3 members\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("   1  0-2  palette    warm\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("   2  0-4  other:13   object\n"), std::string::npos) << text.out;

    const testing::CliResult all = Cli({"list", "--kind", "all", "--json", m_cast});
    ASSERT_EQ(all.status, 0) << all.err;
    const Json members = Json::parse(all.out).at(0).at("members");
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0]["kind"], "bitmap");
    EXPECT_EQ(members[0]["name"], kLongName);
    EXPECT_EQ(members[0]["bitmap"]["width"], 4);
    EXPECT_EQ(members[2]["kind"], "other");
    EXPECT_EQ(members[2]["type"], kOleType);
    EXPECT_EQ(members[2]["chunks"][0]["tag"], "OLED");

    // Without --kind: the bitmap records as before, with their kind and whole name.
    const testing::CliResult plain = Cli({"list", "--json", m_cast});
    const Json records = Json::parse(plain.out).at(0).at("members");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["kind"], "bitmap");
    EXPECT_EQ(records[0]["name"], kLongName);
}

TEST_P(MemberKinds, ConvertMembersWritesEachKindUnderItsNameAndListsEveryMember) {
    const testing::CliResult run =
        Cli({"convert", "-o", m_temp.Path("out"), "--members", "bitmap,palette", "--metadata", "-j", "1", m_cast});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing::FileNames(m_temp.Path("out")),
              Strings({"mixed.bmp", "mixed.json", "mixed_palette_001.gpl", "mixed_palette_002.gpl"}));
    EXPECT_EQ(testing::ReadFileText(Out("mixed_palette_001.gpl")),
              "GIMP Palette\nName: warm\nColumns: 16\n#\n"
              "255   0   0\tIndex 0\n  0 255   0\tIndex 1\n  0   0 255\tIndex 2\n");

    const Json members = Json::parse(testing::ReadFileText(Out("mixed.json"))).at("members");
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0]["files"], Json::array({"mixed.bmp"}));
    EXPECT_EQ(members[0]["name"], kLongName);
    EXPECT_EQ(members[1]["files"], Json::array({"mixed_palette_001.gpl"}));
    EXPECT_EQ(members[1]["data"]["colours"], 3);
    EXPECT_EQ(members[2]["kind"], "other");
    EXPECT_EQ(members[2]["reason"], "kind_not_supported");

    // The default writes the bitmaps alone, as it always did; a kind left out says so.
    const testing::CliResult bitmaps = Cli({"convert", "-o", m_temp.Path("bitmaps"), "--metadata", m_cast});
    EXPECT_EQ(bitmaps.status, 0) << bitmaps.err;
    EXPECT_EQ(testing::FileNames(m_temp.Path("bitmaps")), Strings({"mixed.bmp", "mixed.json"}));
    const Json left = Json::parse(testing::ReadFileText(m_temp.Path("bitmaps/mixed.json"))).at("members");
    EXPECT_EQ(left[1]["reason"], "kind_not_chosen");
}

INSTANTIATE_TEST_SUITE_P(Forms, MemberKinds, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

TEST(MemberKindOptions, UnknownKindsAreUsageErrors) {
    testing::TempFolder temp;
    const testing::CliResult convert =
        testing::RunCli({"convert", "-o", temp.Path("out"), "--members", "bitmap,noise", "x.cst"},
                        temp.Path("MIVO.INI"), temp.path().string());
    EXPECT_EQ(convert.status, 2);
    EXPECT_NE(convert.err.find("not 'noise'"), std::string::npos) << convert.err;
    const testing::CliResult list =
        testing::RunCli({"list", "--kind", "sounds", "x.cst"}, temp.Path("MIVO.INI"), temp.path().string());
    EXPECT_EQ(list.status, 2);
}

}  // namespace
}  // namespace mivo
