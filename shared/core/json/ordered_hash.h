#pragma once
// A hash of what an order-keeping value holds (ordered_value.h), as its written text would tell
// it: kinds (the integer 1 and the real 1.0 apart), numbers, texts and the order of keys count;
// which handles hold the tree does not. Equal trees hash alike, so a caller can tell a tree
// unchanged since it last looked without writing it out: a walk, no text made.

#include "shared/core/json/ordered_value.h"

namespace ojson {

size_t contentHash(const Value &v, size_t seed = 0);

} // namespace ojson
