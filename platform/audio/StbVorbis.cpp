// The browser build has no libstb to link: there, stb_vorbis's implementation is compiled from its
// header. Elsewhere this file is empty and Debian's libstb provides it.
#ifdef __EMSCRIPTEN__
#include <stb/stb_vorbis.h>
#endif
