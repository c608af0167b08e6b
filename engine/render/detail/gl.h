// Internal: the OpenGL declarations of the render module. Only engine/render and
// engine/window sources include this; game code never sees GL.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
