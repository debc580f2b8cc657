#pragma once
// The browser build links WebGL 2 directly; the renderer keeps its one GL include. Names of
// desktop GL that the renderer uses only on a desktop context get their desktop values.
#include <GLES3/gl3.h>

#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif
