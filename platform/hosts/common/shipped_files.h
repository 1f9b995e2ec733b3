// Where a window program finds what was installed with it (its icon, the
// example files) and the folder of its own it works in when the desktop's
// menu starts it. Found from the executable's own place, like the help
// texts: in a build tree beside it, installed in the data folder and the
// icon theme's folder relative to it.
#pragma once

#include <string>
#include <vector>

namespace pc::hostlib {

// The directory the running executable is in, with a trailing slash; empty
// when it cannot be told.
std::string executable_dir();

// The name the desktop knows the program by: its desktop entry's, its
// icon's, and its window's class (org.dospc.zolt).
std::string app_id(const std::string& program_name);

// The program's icon of the given size (a square PNG), installed or built;
// empty when there is none.
std::string find_icon(const std::string& executable_dir, const std::string& program_name, int size);

// The shipped files named by a ProgramInfo's examples ("zolt.prm",
// "gallery/*"), as paths: each from the first place that has it.
std::vector<std::string> shipped_examples(const std::string& executable_dir, const std::string& patterns);

// The program's own folder, <documents>/dospc/<program>. prepare_work_folder
// makes it when it is missing, and then (only then) copies the examples
// into it, so what the user deleted or changed stays so. False, with the
// reason, when it is not there and cannot be made.
std::string work_folder(const std::string& documents_dir, const std::string& program_name);
bool prepare_work_folder(const std::string& folder, const std::vector<std::string>& examples, std::string& error);

// A path under the home directory written as ~/..., for titles and notes.
std::string home_relative(const std::string& path, const std::string& home);

}  // namespace pc::hostlib
