#pragma once
// A fixture file read and rendered as the batch run and the document read it: the
// container opened, the cast listed, every member rendered with the palette choice.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "director/container.h"
#include "director/member_image.h"
#include "director/rejection.h"
#include "support/fixture_file.h"

namespace mivo::testing {

struct Listing {
    int code = -1;
    bool inMemory = false;
    ContainerForm form = ContainerForm::kRifx;
    std::vector<BitmapMember> members;
    std::vector<fixture::Bytes> images;
    std::vector<fixture::Bytes> alphas;  // each image's alpha plane, empty when it has none
    std::vector<std::string> labels;
    std::string rejection;  // the explanation of a code other than 0
};

inline Listing ListAndRender(const fixture::Bytes& bytes, const std::string& name,
                             CastFormPolicy policy = CastFormPolicy{true}) {
    FixtureFile fixture(bytes, name);
    Listing listing;
    Container container;
    listing.code = OpenContainer(fixture.file(), container);
    listing.inMemory = container.InMemory();
    listing.form = container.Form();
    const bool opened = listing.code == 0;
    int order = 0;
    if (opened) listing.code = ReadCast(container, 0, "zero", listing.members, order, policy);
    if (listing.code != 0) {
        listing.rejection = DescribeRejection(opened ? container : Container(fixture.file()), listing.code).text;
        return listing;
    }
    MemberRenderState state;
    for (const BitmapMember& member : listing.members) {
        char label[kNameSize] = {};
        BmpImage image;
        EXPECT_EQ(RenderMemberImage(container, "zero", order, member, fixture.path(), state, label, image), 0);
        listing.images.emplace_back(image.data(), image.data() + image.m_nSize);
        listing.alphas.push_back(image.m_alpha);
        listing.labels.emplace_back(label);
    }
    return listing;
}

}  // namespace mivo::testing
