#include "textures/interior.h"

namespace halcyra {

Shared<Interior> Copy_Interior(const Shared<Interior>& interior)
{
    return interior ? tracked_share<Interior>("interior", *interior) : nullptr;
}

void Transform_Interior(Interior&, const Transform&) {}

} // namespace halcyra
