#pragma once

namespace calmora::shell {

// Compositing draws every frame of the page with OpenGL. Without a GPU (no DRM render node, as on a
// virtual display or in most virtual machines) that is Mesa's software rasteriser, which costs many
// times what painting only the changed rectangles costs, so there the pages are painted without it.
// WebKit's own WEBKIT_FORCE_COMPOSITING_MODE keeps compositing, for comparing the two.
bool paints_without_compositing();

// Painted without compositing, the pages reach this process as pixels in shared memory and are drawn
// with cairo, so OpenGL only costs memory: Mesa's software driver and the LLVM it loads, about 30 MiB
// a process. GTK's OpenGL is turned off for the app and its web processes; EGL is hidden from this
// process while it starts (call this before any other thread runs) and given back once the web
// context exists, since the web processes it starts cannot run without an EGL display.
void hide_opengl_while_starting();
void give_opengl_back();

}  // namespace calmora::shell
