#pragma once
// The viewer's reader of members other than bitmaps: the batch run's member kinds.

#include "viewer/member_content.h"

namespace mivo {

const MemberKindReader& BatchMemberKindReader();

}  // namespace mivo
