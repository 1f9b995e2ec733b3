#include "renderer_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pc::sdl {
namespace {

// A device a graphics card's driver would open: DRM render nodes, and the
// proprietary driver's own nodes.
bool graphics_device_present() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
}

// True when the current OpenGL context is drawn by the processor (Mesa's
// llvmpipe and softpipe, as under Xvfb or in a virtual machine).
bool opengl_is_software() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  if (!SDL_GL_GetCurrentContext()) return false;
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (!name) return false;
  const std::string renderer = name;
  for (const char* software : {"llvmpipe", "softpipe", "Software", "swrast"}) {
    if (renderer.find(software) != std::string::npos) return true;
  }
  return false;
}

// In the child: '1' when an accelerated renderer exists and is not OpenGL
// drawn by the processor, '0' otherwise.
[[noreturn]] void probe_in_child(int answer_fd) {
  char answer = '0';
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
               : nullptr;
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
      const bool gl = std::string(info.name).rfind("opengl", 0) == 0;
      answer = gl && opengl_is_software() ? '0' : '1';
    }
  }
  if (write(answer_fd, &answer, 1) != 1) _exit(1);
  // Nothing of SDL is taken down: the process ends here and the display's
  // connection with it.
  _exit(0);
}

}  // namespace

RendererChoice choose_renderer(int timeout_ms) {
  if (std::getenv("SDL_RENDER_DRIVER")) return RendererChoice::as_asked;
  if (!graphics_device_present()) return RendererChoice::processor;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return RendererChoice::processor;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return RendererChoice::processor;
  }
  if (child == 0) {
    close(fds[0]);
    probe_in_child(fds[1]);
  }
  close(fds[1]);
  pollfd wait{fds[0], POLLIN, 0};
  char answer = '0';
  const bool answered = poll(&wait, 1, timeout_ms) == 1 && read(fds[0], &answer, 1) == 1;
  close(fds[0]);
  if (!answered) kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return answered && answer == '1' ? RendererChoice::card : RendererChoice::processor;
}

}  // namespace pc::sdl
