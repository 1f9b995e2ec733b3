/*
 * Runs one clip at a time through a ScreenRecorder: toggle starts or ends it, presented feeds it
 * while it runs, and finish closes it. The generation last recorded is kept between calls, so a
 * screen presented again unchanged adds no frame. Times come from the caller in seconds and must
 * share one clock, because status subtracts the start from the present.
 */
#include "hotkey_recording.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "screen_image.h"

namespace pc::hostlib {

std::string HotkeyRecording::toggle(const ScreenView& view, std::uint64_t generation, double now_s) {
  if (recorder_.recording()) return finish(now_s);
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::filesystem::path directory(directory_);
  // The captures' folder is made when the first capture goes into it.
  std::error_code made;
  if (!directory_.empty()) std::filesystem::create_directories(directory, made);
  // Taken exclusively: a link counts as taken, even one that leads nowhere,
  // and a name another window takes before the clip ends moves it on.
  const auto free_name = [program = program_, local, directory] {
    // The program, time and folder are captured by copy, so the recorder can still call this after
    // toggle has returned. A later name keeps the time at which the recording began.
    return screenshot_name(
        program, local,
        [&directory](const std::string& name) {
          std::error_code error;
          return std::filesystem::exists(std::filesystem::symlink_status(directory / name, error));
        },
        ".gif");
  };
  std::string error;
  name_ = (directory / free_name()).string();
  if (!recorder_.start(name_, view, now_s, error, free_name)) return "could not write " + name_;
  name_ = recorder_.path();
  // start was already given this screen, so presented waits for another generation.
  generation_ = generation;
  return "";
}

void HotkeyRecording::presented(const ScreenView& view, std::uint64_t generation, double now_s) {
  if (!recorder_.recording() || generation == generation_) return;
  generation_ = generation;
  recorder_.add(view, now_s);
}

std::string HotkeyRecording::finish(double now_s) {
  if (!recorder_.recording()) return "";
  std::string error;
  const bool saved = recorder_.stop(now_s, error);
  if (saved) name_ = recorder_.path();
  return saved ? "saved " + name_ : "could not write " + name_;
}

std::string HotkeyRecording::status(double now_s) const {
  if (!recorder_.recording()) return "";
  const long elapsed = static_cast<long>(now_s - recorder_.started_s());
  char text[48];
  // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "recording 1:02:05".
  if (elapsed >= 3600)
    std::snprintf(text, sizeof text, "recording %ld:%02ld:%02ld", elapsed / 3600, elapsed / 60 % 60, elapsed % 60);
  else
    std::snprintf(text, sizeof text, "recording %ld:%02ld", elapsed / 60, elapsed % 60);
  return text;
}

}  // namespace pc::hostlib
