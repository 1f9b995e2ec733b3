/*
 * Refuses options that cannot stand together, with --pyramid and without it, by returning the
 * message of the first conflict found.
 */
#include "pyramid_options.h"

namespace quorimax::render {

std::string check_pyramid_options(RenderOptions& o) {
  if (o.pyramid_dir.empty()) {
    // A size error is reported only without --pyramid.
    if (!o.size_error.empty()) return o.size_error;
    if (o.tasks > 0 || o.task >= 0 || o.finish)
      return std::string(o.finish ? "--finish" : o.tasks > 0 ? "--tasks" : "--task") + " is for --pyramid DIR";
    return "";
  }
  if (!o.output.empty()) return "give -o or --pyramid, not both";
  if (!o.to.empty() || o.zoom_to || o.frames > 0 || !o.frames_dir.empty() || o.crf >= 0 || o.fps_given)
    return "a pyramid is one picture: --to, --zoom-to, --frames, --frames-dir, --fps and --crf are for movies";
  if (o.task >= 0 && o.tasks == 0) return "--task needs --tasks N";
  // Past the test above, a task given has a positive --tasks, so for --tasks 4 the range is 0 to
  // 3. --tasks without --task passes, as resolve_task can take the index from the environment.
  if (o.task >= o.tasks && o.task >= 0)
    return "bad --task " + std::to_string(o.task) + ": give 0 to " + std::to_string(o.tasks - 1) + " for --tasks " +
           std::to_string(o.tasks);
  if (o.finish && o.task >= 0) return "give --task or --finish, not both";
  // A pyramid is zoomed into: its finest pixels show the finest lines.
  if (o.point_size == 0) o.point_size = 1;
  return "";
}

}  // namespace quorimax::render
