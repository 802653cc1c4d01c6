/*
 * Raises the error TNestingLevel's constructor reports before it counts a level.
 */
#include "formstream/NestingDepth.h"

#include "base/Exceptions.h"

namespace vorlith {

void ThrowNestingTooDeep(const char* failure) {
    throw EReadError(failure);
}

} // namespace vorlith
