// A GLES 3 window that clears and presents for a number of frames: the memory yardstick.
#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

// Opens a 1280 x 720 window and draws nothing but cleared colour and depth, 120 times unless the
// first argument gives another count. Closing the window ends the loop early. It returns 1 if GLFW
// or both window attempts fail.
int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 120;
  if (!glfwInit()) {
    std::fprintf(stderr, "empty_gles_window: no display\n");
    return 1;
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  GLFWwindow* w = glfwCreateWindow(1280, 720, "empty", nullptr, nullptr);
  if (!w) {
    // GLFW keeps its hints between calls, so the second try changes only the context API, to EGL.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    w = glfwCreateWindow(1280, 720, "empty", nullptr, nullptr);
  }
  if (!w) return 1;
  glfwMakeContextCurrent(w);
  // Interval 0 keeps swaps from waiting for the display's refresh.
  glfwSwapInterval(0);
  for (int i = 0; i < frames && !glfwWindowShouldClose(w); ++i) {
    glfwPollEvents();
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(w);
  }
  glfwDestroyWindow(w);
  glfwTerminate();
  return 0;
}
