#pragma once
// A hash of what an order-keeping value holds (ordered_value.h), as its written text would tell
// it: kinds (the integer 1 and the real 1.0 apart), numbers, texts and the order of keys count;
// which handles hold the tree does not. Equal trees hash alike, so a caller can tell a tree
// unchanged since it last looked without writing it out: a walk, no text made.

#include "shared/core/json/ordered_value.h"

namespace ojson {

size_t contentHash(const Value &v, size_t seed = 0);

// How a tree stands as written: which lists and maps it is made of and how many writes each has
// taken. A write anywhere in the tree (a map or list in it written, or put in another's place)
// gives another mark; reading gives the same. Two marks of one tree apart tell whether it was
// written between them, without looking at its texts: a walk of its lists and maps only, far
// cheaper than `contentHash`. A tree written back to what it held has another mark all the same.
size_t writeMark(const Value &v);

} // namespace ojson
