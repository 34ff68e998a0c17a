// Shader building shared by the renderer and the render benchmark's reference frame.
#include "engine/render/gles/gles_shader.h"

#include <GLES3/gl3.h>

namespace eng {

// Turns GLSL source into GL names. linkProgram() builds both stages through compileShader() and
// hands its error on, so a failure at any step deletes what was made so far and returns 0. On
// success `error` is left untouched, so test the returned name, not the string.
unsigned compileShader(unsigned type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    for (char* c = log; *c; ++c)
      if (*c == '\n') *c = ' ';
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned linkProgram(const char* vs, const char* fs, std::string& error) {
  GLuint v = compileShader(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = compileShader(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here. GL frees them along with the program, so
  // neither path below has to.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace eng
