/*
 * Checks how a program's settings become text and come back, how they merge with command-line
 * options, and how the file that holds them is read, saved and forgotten. The KeptSettings tests
 * work on strings and structs alone, while the SettingsFile tests build real files in temporary
 * folders. Expected file contents come from format_settings, so the tests pin the round trip more
 * than the exact layout. Two cases need a child process: one to give up root rights, one to die in
 * the middle of a write.
 */
#include "kept_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "pc_writer/file_writer.h"
#include "temp_dir.h"

namespace pc::hostlib {
namespace {

// 8000 is the program's own pace: a run with nothing kept and nothing named on the command line
// must end up with it as polls_per_second.
const ProgramInfo kProgram{"zolt", 8000};

// A file that is missing or cannot be opened gives an empty string, the same as an empty file, so
// tests that care about the difference ask exists() as well.
std::string contents(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// caller goes on. Inside this namespace the name hides the system call, which is why the pipe code
// spells out ::write.
void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(KeptSettings, WhatIsWrittenReadsBackTheSame) {
  KeptSettings paced;
  paced.window_width = 960;
  paced.window_height = 720;
  paced.fullscreen = true;
  paced.polls_per_second = 250;
  paced.sound = false;
  KeptSettings flat_out;
  flat_out.unthrottled = true;
  for (const KeptSettings& settings : {paced, flat_out, KeptSettings{}}) {
    // Fresh for each round, so a value left over from the settings before cannot hide one that the
    // text failed to carry.
    KeptSettings read;
    std::string why;
    const std::string text = format_settings(settings, "zolt");
    ASSERT_TRUE(parse_settings(text, read, why)) << why << "\n" << text;
    EXPECT_EQ(read, settings) << text;
  }
  // The round trip would pass with any spelling the two functions agree on; this pins the one a
  // user would type.
  EXPECT_NE(format_settings(flat_out, "zolt").find("pace = \"max\""), std::string::npos);
}

TEST(KeptSettings, AFileOfAnotherKindIsRefusedInOneLineSayingWhere) {
  struct Case {
    const char* text;
    const char* said;
  };
  const Case cases[] = {
      {"version = 1\nfullscreen = yes\n", "line 2"},
      {"version = 1\n\nfullscreen = 1\n", "line 3: fullscreen must be true or false"},
      {"version = 1\npace = 0\n", "line 2: pace must be"},
      {"version = 1\npace = \"fast\"\n", "pace must be"},
      {"version = 1\nwindow = [640]\n", "line 2: window must be [width, height]"},
      {"version = 1\nwindow = [640, -1]\n", "window must be"},
      {"version = 1\nsound = \"on\"\n", "sound must be true or false"},
      {"fullscreen = true\n", "it has no version"},
      {"version = \"1\"\n", "line 1: version must be a whole number"},
      {"version = 2\nfullscreen = true\n", "newer version"},
      {"\x89PNG\r\n", "line 1"},
  };
  for (const Case& c : cases) {
    KeptSettings read;
    read.fullscreen = true;
    std::string why;
    EXPECT_FALSE(parse_settings(c.text, read, why)) << c.text;
    EXPECT_NE(why.find(c.said), std::string::npos) << c.text << " gave: " << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  }
  KeptSettings read;
  std::string why;
  // The word max is taken in any case, and a key the parser does not know is passed over rather
  // than refused.
  EXPECT_TRUE(parse_settings("version = 1\npace = \"MAX\"\nlater_setting = 3\n", read, why)) << why;
  EXPECT_TRUE(read.unthrottled);
}

TEST(KeptSettings, WhatReachesTheParserIsBoundedAndTheReasonIsOneLine) {
  // Both deep texts stay below the size limit, so it is the nesting that refuses them: this one
  // comes to about 50,000 bytes, and dotted to 2 + 30000 * 2 + 2 = 60,004, against 65,536 in 64
  // KiB.
  const std::string deep(50000, '[');
  std::string dotted = "[a";
  for (int level = 0; level < 30000; ++level) dotted += ".a";
  dotted += "]\n";
  struct Case {
    std::string text;
    const char* said;
  };
  // Here said must open the reason, not just occur in it. The zero byte is added as a separate
  // char because a literal converted to std::string ends at its first zero. The oversized text is
  // 12 bytes over the limit: the version line on top of kMaxSettingsBytes.
  const Case cases[] = {
      {"version = 1\n" + dotted, "line 2: nested more than"},
      {"version = 1\nwindow = " + deep, "line 2: nested more than"},
      {"version = 1\na.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r = 1\n", "line 2: nested more than"},
      {"version = 1\n\xcf\xbb\n", "line 2: a character outside ASCII"},
      {"version = 1\nx = \"\xcf\xbb\"\n", "line 2: a character outside ASCII"},
      {std::string("[= [640-") + '\0' + "480]\n", "line 1: a control character (0x00)"},
      {"version = 1 # \xff\n", "line 1: not UTF-8 text"},
      {"version = 1\n" + std::string(kMaxSettingsBytes, '#'), "larger than 64 KiB"},
      {"version = 1\npace = n\n", "line 2"},  // toml++ quotes what it saw: "saw 'n<newline>'"
      {"version = 1\nx = \"open\n", "line 2"},
      {"version = 1\nx = 'open\n", "line 2"},
      {"version = 1\nx = \"\"\"\nopen\n", "line"},
  };
  for (const Case& c : cases) {
    KeptSettings read;
    std::string why;
    EXPECT_FALSE(parse_settings(c.text, read, why)) << c.text.substr(0, 60);
    EXPECT_EQ(why.rfind(c.said, 0), 0u) << c.text.substr(0, 60) << " gave: " << why;
    // Where char is signed, a byte such as 0xCF would compare as negative and fail, so the cast
    // leaves only real control characters, newline among them, to be caught.
    for (const char ch : why) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << why;
  }
  // Comments are the user's, in any language; strings of many lines, and
  // dots and brackets inside strings, are no nesting.
  KeptSettings read;
  std::string why;
  // The first literal is split after \x9f because the e that follows would be read as one more hex
  // digit. The note ends in four quotes, one of text and three that close it, and the last comment
  // holds a lone quote that must not open a string.
  EXPECT_TRUE(
      parse_settings("# Fenstergr\xc3\xb6\xc3\x9f"
                     "e \xe2\x80\x94 ok\nversion = 1 # \xcf\xbb\nsound = false\n"
                     "note = \"\"\"a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r [[[[[[[[[[[[[[[[[[\n\"\"\"\"\n"
                     "other = '[[[[[[[[[[[[[[[[[[[[' # \"\n",
                     read, why))
      << why;
  EXPECT_FALSE(read.sound);
}

TEST(KeptSettings, TheCommandLineWinsForWhatItNames) {
  KeptSettings kept;
  kept.window_width = 800;
  kept.window_height = 600;
  kept.fullscreen = true;
  kept.polls_per_second = 100;
  kept.sound = false;

  // Nothing is marked as chosen here, so every kept value moves over. Sound is stored the other
  // way round in the options: sound = false becomes mute = true.
  HostOptions plain = HostOptions::defaults(kProgram);
  apply_kept(kept, plain);
  EXPECT_EQ(plain.window_width, 800);
  EXPECT_EQ(plain.window_height, 600);
  EXPECT_TRUE(plain.fullscreen);
  EXPECT_EQ(plain.polls_per_second, 100);
  EXPECT_TRUE(plain.mute);

  HostOptions named = HostOptions::defaults(kProgram);
  named.scale = 2;
  named.polls_per_second = 40;
  // With all four marks set nothing kept may get through, even where the option still has its
  // default, as fullscreen and mute do.
  named.chosen = {true, true, true, true};
  apply_kept(kept, named);
  // The width stays 0 because a scale was named: kept 800 x 600 must not compete with it for the
  // window's size.
  EXPECT_EQ(named.window_width, 0);
  EXPECT_EQ(named.scale, 2);
  EXPECT_FALSE(named.fullscreen);
  EXPECT_EQ(named.polls_per_second, 40);
  EXPECT_FALSE(named.mute);

  // Settings that hold nothing must leave the defaults alone, above all the pace, which has to
  // stay the program's own 8000.
  HostOptions nothing_kept = HostOptions::defaults(kProgram);
  apply_kept(KeptSettings{}, nothing_kept);
  EXPECT_EQ(nothing_kept.polls_per_second, 8000);
  EXPECT_FALSE(nothing_kept.unthrottled || nothing_kept.fullscreen || nothing_kept.mute);
}

TEST(SettingsFile, IsWrittenWhenAChangeComesAndForgotten) {
  testsupport::TempDir dir("settings");
  const std::string path = settings_path((dir / "config").string(), "zolt");
  EXPECT_EQ(path, (dir / "config/dospc/zolt.toml").string());
  SettingsFile file(path);
  std::string message;
  // A missing file is the normal first run: default settings and no message.
  EXPECT_EQ(file.read(message), KeptSettings{});
  EXPECT_EQ(message, "");
  std::string error;
  // Nothing changed: nothing written.
  EXPECT_TRUE(file.save(KeptSettings{}, error));
  EXPECT_FALSE(std::filesystem::exists(path));

  KeptSettings changed;
  changed.fullscreen = true;
  // The test has not made config or dospc itself, so the code under test has to create both
  // folders.
  ASSERT_TRUE(file.save(changed, error)) << error;
  EXPECT_EQ(contents(path), format_settings(changed, "zolt"));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // 0044 picks the read bits of group and others; one of them is enough. A temporary created for
  // its owner alone and then renamed into place would fail here.
  EXPECT_NE(info.st_mode & 0044, 0u) << "readable like any other settings file";
  // Only the file itself is in its folder: no temporary left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "config/dospc"),
                          std::filesystem::directory_iterator()), 1);

  // A second object stands for the next start of the program, so what it reads can only come from
  // the disk.
  SettingsFile next_run(path);
  EXPECT_EQ(next_run.read(message), changed);
  ASSERT_TRUE(next_run.forget(error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(next_run.forget(error)) << "forgetting nothing is no failure";
}

TEST(SettingsFile, ABrokenOrNewerFileIsNotUsedNorWrittenOver) {
  // The first text has a value that is no TOML, the second is well formed but carries a version
  // too high to understand. Both must be treated alike.
  for (const char* text : {"version = 1\nfullscreen = maybe\n", "version = 9\nfuture = true\n"}) {
    testsupport::TempDir dir("settings");
    const std::filesystem::path path = dir / "dospc/zolt.toml";
    write(path, text);
    SettingsFile file(path.string());
    std::string message;
    EXPECT_EQ(file.read(message), KeptSettings{});
    EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find("left as it is"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    KeptSettings changed;
    changed.sound = false;
    std::string error;
    // True means there is no failure to report, not that something was written: after a refused
    // read the save does nothing, and the text must stay byte for byte.
    EXPECT_TRUE(file.save(changed, error));
    EXPECT_EQ(contents(path), text);
    // Forgotten on purpose, it is written afresh.
    ASSERT_TRUE(file.forget(error)) << error;
    // The same object saves now, so forget() has to lift the refusal left by read() as well as
    // remove the file.
    ASSERT_TRUE(file.save(changed, error)) << error;
    EXPECT_EQ(contents(path), format_settings(changed, "zolt"));
  }
}

// What read() says of the file, and that a save after it leaves the file
// as it was; run as an unprivileged user (nobody) when the test runs as
// root, so that a mode of 000 keeps the file from it.
std::string read_then_save(const std::string& path, bool as_nobody) {
  // The change differs from the defaults, so the save has a reason to write. A failed save is
  // added to the message, and callers that compare the whole message thereby check the save too.
  const auto attempt = [&path] {
    SettingsFile file(path);
    std::string message, error;
    file.read(message);
    KeptSettings changed;
    changed.fullscreen = true;
    if (!file.save(changed, error)) message += " / save: " + error;
    return message;
  };
  // Root ignores permission bits, so only root needs the detour; for other users mode 000 already
  // works. The switch happens in a child because a process that gives up root this way cannot take
  // it back.
  if (!as_nobody || geteuid() != 0) return attempt();
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    // The group goes first: once the user is no longer root, setgid would be refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    const std::string said = attempt();
    if (::write(ends[1], said.data(), said.size()) < 0) _exit(1);
    // _exit skips destructors and the rest of the test run, which belong to the parent.
    _exit(0);
  }
  // Without this the parent would hold a write end itself, and the loop below would never see the
  // end of the pipe.
  close(ends[1]);
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(ends[0]);
  int status = 0;
  // Waiting comes after the pipe is drained, so a child with much to say cannot block on a full
  // one. A child that gave up early leaves said empty, which fails the caller's comparison.
  waitpid(child, &status, 0);
  return said;
}

TEST(SettingsFile, WhatCannotBeASettingsFileIsSaidInOneLineAndLeftAsItIs) {
  const std::string kept = "version = 1\nfullscreen = false\n";
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* said;
    bool as_nobody;
  };
  // The order to get right is looking before reading: opening a FIFO with no writer blocks, and
  // /dev/zero never ends. The read-only case runs as root too when the test does, so its message
  // cannot depend on a write being denied.
  const Case cases[] = {
      {"a folder", [](const auto& path) { std::filesystem::create_directories(path); }, "is a folder, not a file",
       false},
      {"a FIFO", [](const auto& path) { mkfifo(path.c_str(), 0644); }, "is a FIFO, not a file", false},
      {"a link to /dev/zero", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
       "is a device, not a file", false},
      {"a file of 100 MiB",
       [](const auto& path) {
         std::ofstream(path) << "version = 1\n";
         // Growing the file this way writes no data, so 100 MiB costs next to no time and, on most
         // file systems, no space.
         std::filesystem::resize_file(path, 100 << 20);
       },
       "is larger than 64 KiB", false},
      {"a file the user cannot read",
       [&kept](const auto& path) {
         write(path, kept);
         chmod(path.c_str(), 0);
       },
       "cannot be read (Permission denied)", true},
      {"a read-only file",
       [&kept](const auto& path) {
         write(path, kept);
         chmod(path.c_str(), 0444);
       },
       "read-only, so what changes in this run is not kept", false},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir("settings");
    // Reachable by the unprivileged user, whatever TMPDIR's mode.
    chmod(dir.path().c_str(), 0755);
    const std::filesystem::path path = dir / "dospc/zolt.toml";
    std::filesystem::create_directories(path.parent_path());
    // Anyone may create and rename files in this folder, so if the file survives, it is because
    // the save held back and not because the folder stopped it.
    chmod(path.parent_path().c_str(), 0777);
    c.make(path);
    struct stat before {};
    // lstat looks at the link itself; stat would describe /dev/zero instead.
    lstat(path.c_str(), &before);
    const std::string said = read_then_save(path.string(), c.as_nobody);
    // A read-only file is in use all the same, so its message lacks the ending the others share.
    EXPECT_EQ(said, path.string() + ": " + c.said +
                        (std::string(c.said).rfind("read-only", 0) == 0 ? "" : "; not used, and left as it is"))
        << c.name;
    struct stat after {};
    lstat(path.c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    // A file replaced by a renamed copy could match in mode and size, but not in inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    EXPECT_EQ(after.st_size, before.st_size) << c.name;
    // Only the two cases that hold the 31 bytes of kept pass this test. The mode was compared
    // above, so it can now be opened up to read the text.
    if (S_ISREG(after.st_mode) && after.st_size < 100) {
      chmod(path.c_str(), 0644);
      EXPECT_EQ(contents(path), kept) << c.name;
    }
  }
}

TEST(SettingsFile, AReadOnlyFileIsStillUsed) {
  testsupport::TempDir dir("settings");
  const std::filesystem::path path = dir / "dospc/zolt.toml";
  write(path, "version = 1\nfullscreen = true\n");
  chmod(path.c_str(), 0444);
  SettingsFile file(path.string());
  std::string message;
  // Fullscreen is off by default, so true can only come from the file.
  EXPECT_TRUE(file.read(message).fullscreen) << message;
}

// Settings kept in a dotfiles folder stay there: the save writes through
// the link. A save killed outright leaves its temporary, and the next save
// removes it: nothing but the settings file is left in the folder.
TEST(SettingsFile, IsWrittenThroughItsLinkAndLeavesNoTemporaryAfterAKill) {
  testsupport::TempDir dir("settings");
  const std::filesystem::path kept = dir / "dotfiles/zolt.toml";
  write(kept, "version = 1\nsound = true\n");
  // An unusual mode on purpose: a file created afresh with common defaults would not have it.
  chmod(kept.c_str(), 0640);
  const std::string path = settings_path((dir / "config").string(), "zolt");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::create_symlink(kept, path);

  // A save killed halfway through its write.
  const pid_t child = fork();
  if (child == 0) {
    writer::FileWriter killed;
    // SIGKILL cannot be caught, so no destructor gets to tidy up. If opening or writing fails the
    // child exits normally instead, and the check on the signal reports it.
    if (killed.open(path) && killed.write("version = 1\nsou", 16)) raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the killed save got to its write";
  // Counts the entries beside the real file, not beside the link: a temporary found there shows
  // that the writer followed the link before creating it.
  const auto beside = [&kept] {
    return std::distance(std::filesystem::directory_iterator(kept.parent_path()),
                         std::filesystem::directory_iterator());
  };
  ASSERT_EQ(beside(), 2) << "the killed save left its temporary";
  EXPECT_EQ(contents(kept), "version = 1\nsound = true\n");

  SettingsFile file(path);
  std::string message, error;
  EXPECT_TRUE(file.read(message).sound) << message;
  KeptSettings changed;
  changed.sound = false;
  ASSERT_TRUE(file.save(changed, error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
  EXPECT_EQ(contents(kept), format_settings(changed, "zolt"));
  struct stat info {};
  ASSERT_EQ(stat(kept.c_str(), &info), 0);
  // 07777 keeps the permission bits and drops the file type that st_mode also carries.
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "and the file keeps its mode";
  EXPECT_EQ(beside(), 1) << "the temporary is gone";
}

TEST(SettingsFile, AFolderThatCannotBeMadeIsAReasonNotACrash) {
  testsupport::TempDir dir("settings");
  // A plain file in the folder's place stops even root, which a folder without write permission
  // would not.
  write(dir / "config", "a file where the folder would go");
  SettingsFile file(settings_path((dir / "config").string(), "zolt"));
  KeptSettings changed;
  // Needed to get as far as the folder: saving unchanged settings writes nothing and succeeds.
  changed.fullscreen = true;
  std::string error;
  EXPECT_FALSE(file.save(changed, error));
  EXPECT_NE(error.find("config"), std::string::npos) << error;
}

}  // namespace
}  // namespace pc::hostlib
