// GLSL ES 3.0 shaders built into programs, with the driver's message when they fail.
#pragma once
#include <string>

namespace eng {

// Contract: a GLES 3 context is current. Each returns the GL name, or 0 with a one-line error.
unsigned compileShader(unsigned type, const char* source, std::string& error);
unsigned linkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace eng
