#pragma once
// A bounded walk over one tagged item of any type, for readers that pass over what they do not
// know: every length is checked against what is left before it is skipped, and nesting deeper
// than kMaxItemNesting is refused rather than followed down the stack, so hostile bytes end the
// walk with the reader's error, never overrun it.
#include "store/itemio.h"

namespace velmix {

inline constexpr int kMaxItemNesting = 16;

// Skips the item at the reader's position, its tag included; on bad input the reader fails.
void skipItem(ItemReader& r);

// A string of up to 255 bytes after its one-byte length (names, identifiers).
QByteArray readShortString(ItemReader& r);
// A little-endian 32-bit length; 0 when the bytes are not there (the reader then fails).
uint32_t readLength32(ItemReader& r);

} // namespace velmix
