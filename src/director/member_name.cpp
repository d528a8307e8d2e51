/*
 * Splits CASt data and takes the name from its info list part.
 */
#include "director/member_name.h"

#include "director/cast_layout.h"
#include "director/info_list.h"

namespace mivo {

std::optional<std::string> NameFromCastData(BlockReader data) {
    return NameFromInfoList(SplitCastData(data).info);
}

}  // namespace mivo
