#pragma once

namespace zembora::memory_trim {

// Gives the heap's free pages back to the system a second after the last call. Building a page and the
// helper threads' start-up work (fonts, sprites, pictures) free much of what they allocate between blocks
// that stay; the allocator keeps such pages for the whole run unless asked. Call on the UI thread after
// such a burst of work; each call moves the trim a second on, so a burst trims once.
void settleSoon();

} // namespace zembora::memory_trim
