#pragma once
// Names of parameterised test cases: a table row's name and the byte order.

#include <string>
#include <tuple>

#include "director/byte_reader.h"

namespace mivo::testing {

inline std::string OrderName(int order) { return order == kLittleEndian ? "Little" : "Big"; }

// For TEST_P over std::tuple<Case, int order> where Case has a `name`.
struct CaseAndOrderName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return std::string(std::get<0>(info.param).name) + "_" + OrderName(std::get<1>(info.param));
    }
};

}  // namespace mivo::testing
