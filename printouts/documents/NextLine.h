// Handing out a printout's lines, for the callers inside the library that
// need more of a line than pr_getNextLine gives: the Java binding sends each
// line's text with the width of its font.
#pragma once

#include <cstdint>

#include "zumbra_printout.h"

namespace zq::app::printouts {

// pr_getNextLine, which it is. When it answers PRINTOUT_OK and fontWidth is
// not NULL, *fontWidth is the context's line length of the line's font
// (small, big, else normal) as it stands when the line is handed out: read
// under the same claim as the line, since once the claim is let go another
// thread's width setter, or a fiscal report for its duration, may change it.
uint32_t getNextLine(PrintoutCtx_s* ctx, pr_Line* line, uint32_t* fontWidth) noexcept;

}  // namespace zq::app::printouts
