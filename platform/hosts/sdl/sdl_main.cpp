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
  options.capture_dir = options.capture_dir.empty() ? dirs.pictures + "/dospc"
                                                    : std::filesystem::absolute(options.capture_dir, error).string();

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
    if (options.from_menu) options.title_place = enter_work_folder(dirs);
  }

  pc::sdl::SdlHost host(options, program_info.screensaver, &settings, kept);
  std::string reason;
  if (!host.open(reason)) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_info.name, reason.c_str());
    return 1;
  }
  if (!host.size_note().empty()) std::fprintf(stderr, "%s: %s\n", program_info.name, host.size_note().c_str());
  pc::attach_host(&host, options.mouse_present);
  pc::set_adapter(options.adapter);
  return pc::run_program();
}
