// The process's entry for every program in a window. The command line is
// read first: --help, --version and a refused option answer on the
// terminal and never open a window. Then the settings kept from earlier
// runs fill in what the command line did not name, and a program started
// from the menu moves into its own folder.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "command_line.h"
#include "kept_settings.h"
#include "pc/host.h"
#include "sdl_host.h"
#include "shipped_files.h"
#include "user_dirs.h"

namespace {

// Moves into the program's own folder, made and seeded on the first start;
// says in one line why not, and stays where it is, when that cannot be.
std::string enter_work_folder(const pc::hostlib::UserDirs& dirs) {
  using namespace pc::hostlib;
  const std::string folder = work_folder(dirs.documents, program_info.name);
  std::string error;
  if (!prepare_work_folder(folder, shipped_examples(executable_dir(), program_info.examples), error) ||
      chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot work in %s%s; files go to the current directory\n", program_info.name,
                 folder.c_str(), error.empty() ? "" : (": " + error).c_str());
    return "";
  }
  return home_relative(folder, dirs.home);
}

// What is wrong with a capture folder the user named, or empty: it is made
// on the first capture, but only it, in a folder that is there; a path
// mistyped is not made from the root down.
std::string capture_folder_problem(const std::filesystem::path& folder) {
  std::error_code error;
  const auto status = std::filesystem::status(folder, error);
  if (std::filesystem::is_directory(status)) return "";
  if (std::filesystem::exists(status)) return "it is not a folder";
  const std::filesystem::path parent = folder.parent_path();
  if (std::filesystem::is_directory(parent, error)) return "";
  return parent.string() + " is no folder (only the last folder of the path is made)";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pc::hostlib;
  CommandLine line = parse_command_line(program_info, program_usage, HostKind::Window, argc, argv);
  if (line.action != CommandLine::Action::Run) {
    std::fputs(line.text.c_str(), line.action == CommandLine::Action::Refuse ? stderr : stdout);
    return line.exit_status();
  }
  HostOptions& options = line.options;
  const UserDirs dirs = user_dirs();
  // Captures go to the pictures folder's dospc/, or where asked (from the
  // directory the program was started in, before it moves).
  std::error_code error;
  if (options.capture_dir.empty()) {
    options.capture_dir = capture_folder(dirs);
  } else {
    const std::string asked = options.capture_dir;
    options.capture_dir = std::filesystem::absolute(asked, error).lexically_normal().string();
    if (options.capture_dir.size() > 1 && options.capture_dir.back() == '/') options.capture_dir.pop_back();
    if (const std::string problem = capture_folder_problem(options.capture_dir); !problem.empty()) {
      std::fprintf(stderr, "%s: --capture-dir %s: %s\n", program_info.name, asked.c_str(), problem.c_str());
      return 2;
    }
  }

  SettingsFile settings(settings_path(dirs.config_home, program_info.name));
  KeptSettings kept;
  if (!options.screensaver) {
    std::string said;
    if (options.reset_settings) {
      if (!settings.forget(said)) std::fprintf(stderr, "%s: cannot forget the settings: %s\n", program_info.name, said.c_str());
    } else {
      kept = settings.read(said);
      if (!said.empty()) std::fprintf(stderr, "%s: %s\n", program_info.name, said.c_str());
      apply_kept(kept, options);
    }
    if (options.from_menu && program_info.uses_files) options.title_place = enter_work_folder(dirs);
  }

  pc::sdl::SdlHost host(options, program_info.screensaver, &settings, kept);
  std::string reason;
  if (!host.open(reason)) {
    std::fprintf(stderr, "%s: %s: %s\n", program_info.name,
                 options.screensaver ? "cannot draw" : "cannot open a window", reason.c_str());
    return 1;
  }
  if (!host.size_note().empty()) std::fprintf(stderr, "%s: %s\n", program_info.name, host.size_note().c_str());
  pc::attach_host(&host, options.mouse_present);
  pc::set_adapter(options.adapter);
  return pc::run_program();
}
