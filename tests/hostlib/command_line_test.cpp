/*
 * Feeds argument lists to parse_command_line and checks the CommandLine that comes back: the
 * action to take, the host's options, the operands, the text to print and the exit status. Most
 * cases go through the parse helpers, which put the program's name in front as argv[0]; cases kept
 * in tables, or made for another program, build argv themselves. HostKind selects between the
 * window build's rules and the headless build's, and the last test covers where they differ. The
 * tests share only constants, so they can run in any order.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pc::hostlib {
namespace {

// The 8000 comes back as the default pace and in the help's "instead of 8000". The third member
// matters to the screensaver tests: the explorer program further down leaves it out, and --root is
// refused there.
const ProgramInfo kProgram{"zolt", 8000, {"\r", "m", 20}};
// The help test expects the first line straight after "Usage: ..." and the Keys block word for
// word, so a change here has to be made there too.
constexpr const char* kUsage =
    "Trails of a map of the plane.\n"
    "\n"
    "Keys:\n"
    "  q    quit\n";

// The vector has no null pointer after the last argument, so the parser must stop at the count it
// is given.
CommandLine parse(HostKind kind, std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv = {"zolt"};
  argv.insert(argv.end(), arguments);
  return parse_command_line(kProgram, kUsage, kind, static_cast<int>(argv.size()), argv.data());
}

CommandLine parse(std::initializer_list<const char*> arguments) { return parse(HostKind::Window, arguments); }

TEST(CommandLine, NothingAskedRunsWithTheProgramsOwnSettings) {
  const CommandLine line = parse({});
  EXPECT_EQ(line.action, CommandLine::Action::Run);
  EXPECT_EQ(line.options.program_name, "zolt");
  EXPECT_EQ(line.options.polls_per_second, 8000);
  EXPECT_FALSE(line.options.unthrottled);
  EXPECT_FALSE(line.options.fullscreen);
  // Zero stands for no scale asked for; it cannot be confused with a request, since --scale 0 is
  // refused.
  EXPECT_EQ(line.options.scale, 0);
  EXPECT_FALSE(line.options.mute);
  EXPECT_TRUE(line.options.mouse_present);
  EXPECT_EQ(line.options.adapter, Adapter::VGA);
}

TEST(CommandLine, EveryOptionReachesTheSettings) {
  // Values are given both as a separate argument (--scale 3) and joined with an equals sign
  // (--pace=250), so both ways of reading one are covered.
  const CommandLine line = parse({"--fullscreen", "--scale", "3", "--pace=250", "--mute", "--no-mouse",
                                  "--adapter", "cga"});
  ASSERT_EQ(line.action, CommandLine::Action::Run) << line.text;
  EXPECT_TRUE(line.options.fullscreen);
  EXPECT_EQ(line.options.scale, 3);
  EXPECT_EQ(line.options.polls_per_second, 250);
  EXPECT_TRUE(line.options.mute);
  EXPECT_FALSE(line.options.mouse_present);
  EXPECT_EQ(line.options.adapter, Adapter::CGA);
  EXPECT_EQ(parse({"--adapter=ega"}).options.adapter, Adapter::EGA);
  EXPECT_EQ(parse({"--adapter", "vga"}).options.adapter, Adapter::VGA);
}

TEST(CommandLine, ValuesAreTakenInAnyCase) {
  EXPECT_EQ(parse({"--adapter", "VGA"}).options.adapter, Adapter::VGA);
  EXPECT_EQ(parse({"--adapter=Ega"}).options.adapter, Adapter::EGA);
  EXPECT_TRUE(parse({"--pace", "MAX"}).options.unthrottled);
  EXPECT_TRUE(parse({"--pace=Max"}).options.unthrottled);
}

TEST(CommandLine, ShortHIsHelpForEveryBuild) {
  EXPECT_EQ(parse({"-h"}).action, CommandLine::Action::ShowHelp);
  EXPECT_EQ(parse({"-h"}).text, parse({"--help"}).text);
  EXPECT_EQ(parse(HostKind::Headless, {"-h"}).action, CommandLine::Action::ShowHelp);
  // A value joined to a flag that takes none turns the line into a refusal; it is not dropped in
  // favour of showing the help.
  EXPECT_EQ(parse({"-h=x"}).action, CommandLine::Action::Refuse);
}

// What kept settings may fill in depends on what the line named itself.
TEST(CommandLine, TheLineSaysWhichSettingsItChose) {
  const HostOptions none = parse({}).options;
  EXPECT_FALSE(none.chosen.size || none.chosen.fullscreen || none.chosen.pace || none.chosen.sound);
  // --windowed and --sound ask for what is already the default, so fullscreen and mute stay false.
  // Only the chosen flags tell this line from an empty one.
  const HostOptions all = parse({"--scale", "2", "--windowed", "--pace", "max", "--sound"}).options;
  EXPECT_TRUE(all.chosen.size && all.chosen.fullscreen && all.chosen.pace && all.chosen.sound);
  EXPECT_FALSE(all.fullscreen);
  EXPECT_FALSE(all.mute);
  // --mute and --sound set the same flag: it records that the line settled the sound, not which
  // way.
  EXPECT_TRUE(parse({"--mute"}).options.chosen.sound);
  EXPECT_TRUE(parse({"--fullscreen"}).options.chosen.fullscreen);
}

TEST(CommandLine, DesktopOptions) {
  const HostOptions options = parse({"--capture-dir", "shots", "--from-menu", "--reset-settings"}).options;
  EXPECT_EQ(options.capture_dir, "shots");
  EXPECT_TRUE(options.from_menu);
  EXPECT_TRUE(options.reset_settings);
  EXPECT_EQ(parse({}).options.capture_dir, "");
}

TEST(CommandLine, ScreensaverOptionsAsBothDashFormsWrite) {
  struct Case {
    std::vector<const char*> arguments;
    std::uint64_t window;
  };
  // Hexadecimal and decimal name the same window here: 0x1a00003 is 26 * 1048576 + 3 = 27262979,
  // and 0X2A is 2 * 16 + 10 = 42. With --root the window stays 0, a value --window-id itself
  // refuses, so 0 can mean that no window was named.
  const Case cases[] = {{{"--root"}, 0},
                        {{"-root"}, 0},
                        {{"--window-id", "0x1a00003"}, 0x1a00003},
                        {{"-window-id", "27262979"}, 27262979},
                        {{"--window-id=0X2A"}, 42}};
  for (const Case& c : cases) {
    // Built by hand because parse takes an initializer_list, which cannot be made from the vector
    // in the table.
    std::vector<const char*> argv = {"zolt"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine line =
        parse_command_line(kProgram, kUsage, HostKind::Window, static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.text;
    EXPECT_TRUE(line.options.screensaver);
    EXPECT_EQ(line.options.saver_window, c.window);
  }
  EXPECT_FALSE(parse({}).options.screensaver);
}

TEST(CommandLine, OnlyAProgramMadeForWatchingIsAScreensaver) {
  // No third member here, unlike kProgram: the --root that zolt accepts becomes an unknown option.
  const ProgramInfo explorer{"quorimax", 100};
  const char* argv[] = {"quorimax", "--root"};
  const CommandLine line = parse_command_line(explorer, kUsage, HostKind::Window, 2, argv);
  EXPECT_EQ(line.action, CommandLine::Action::Refuse);
  EXPECT_NE(line.text.find("unknown option '--root'"), std::string::npos) << line.text;
  const char* help_argv[] = {"quorimax", "--help"};
  const std::string help = parse_command_line(explorer, kUsage, HostKind::Window, 2, help_argv).text;
  EXPECT_EQ(help.find("--root"), std::string::npos);
  // The counterpart for zolt: its help does list a screensaver option, so the absence above comes
  // from the program and not from a help text that never mentions them.
  EXPECT_NE(parse({"--help"}).text.find("--window-id ID"), std::string::npos);
}

TEST(CommandLine, PaceMaxIsUnthrottledAndALaterNumberPacesAgain) {
  EXPECT_TRUE(parse({"--pace", "max"}).options.unthrottled);
  // The last --pace wins as a whole: 40 must also clear the unthrottled flag that max set, or the
  // number would have no effect.
  const CommandLine line = parse({"--pace", "max", "--pace", "40"});
  EXPECT_FALSE(line.options.unthrottled);
  EXPECT_EQ(line.options.polls_per_second, 40);
}

TEST(CommandLine, RefusalsAreOneLineNamingTheOptionOrValue) {
  struct Case {
    std::vector<const char*> arguments;
    std::string named;  // what the line must name
  };
  // Numbers and words must match to their last character, hence 2x, 12z, VGAX and MAXI. A missing
  // value (--scale at the end) and an empty one (--pace=) are told apart: the first is reported as
  // missing, the second quoted as ''. The message repeats the option as typed, so -root=1 is
  // answered with one dash.
  const Case cases[] = {
      {{"--bogus"}, "'--bogus'"},
      {{"-x"}, "'-x'"},
      {{"--scale", "0"}, "'0'"},
      {{"--scale", "17"}, "'17'"},
      {{"--scale", "2x"}, "'2x'"},
      {{"--scale"}, "--scale needs a value"},
      {{"--pace", "fast"}, "'fast'"},
      {{"--pace", "0"}, "'0'"},
      {{"--pace", "-5"}, "'-5'"},
      {{"--pace="}, "''"},
      {{"--adapter", "hercules"}, "'hercules'"},
      {{"--adapter", "VGAX"}, "'VGAX'"},
      {{"--pace", "MAXI"}, "'MAXI'"},
      {{"--capture-dir="}, "--capture-dir wants a directory"},
      {{"--reset-settings=1"}, "--reset-settings takes no value"},
      {{"--window-id", "0x"}, "'0x'"},
      {{"--window-id", "12z"}, "'12z'"},
      {{"--window-id", "0"}, "'0'"},
      {{"-root=1"}, "-root takes no value"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"picture.prm"}, "'picture.prm'"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"zolt"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine line =
        parse_command_line(kProgram, kUsage, HostKind::Window, static_cast<int>(argv.size()), argv.data());
    const std::string shown = line.text;
    EXPECT_EQ(line.action, CommandLine::Action::Refuse) << shown;
    EXPECT_EQ(line.exit_status(), 2) << shown;
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(shown.rfind("zolt: ", 0), 0u) << shown;
    EXPECT_NE(shown.find(c.named), std::string::npos) << shown;
    // The first line break must also be the last character. Text without one gives npos, which
    // differs from size() - 1 for any text that is not empty, and the prefix check above rules out
    // empty text.
    EXPECT_EQ(shown.find('\n'), shown.size() - 1) << "not one line: " << shown;
  }
}

TEST(CommandLine, HelpListsUsageOptionsTheProgramsKeysTheWindowKeysAndTheManual) {
  // The unknown option after --help does not turn the answer into a refusal, and the valid one
  // before it does not get in the way.
  const CommandLine line = parse({"--scale", "2", "--help", "--bogus"});
  ASSERT_EQ(line.action, CommandLine::Action::ShowHelp);
  EXPECT_EQ(line.exit_status(), 0);
  const std::string& help = line.text;
  EXPECT_EQ(help.rfind("Usage: zolt [OPTION]...\nTrails of a map of the plane.\n", 0), 0u) << help;
  for (const char* part : {"--fullscreen", "--scale N", "--pace N|max", "instead of 8000", "--mute", "--no-mouse",
                           "--adapter vga|ega|cga", "--capture-dir DIR", "--reset-settings", "-h, --help", "--version",
                           "dospc/zolt.toml", "Keys:\n  q    quit\n", "Alt+Enter", "Ctrl+F11", "man 6 zolt"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  // The program's own usage text follows the table of options; the loop above has already checked
  // that both strings are there.
  EXPECT_LT(help.find("--adapter"), help.find("Keys:"));
}

TEST(CommandLine, VersionNamesTheProgram) {
  const CommandLine line = parse({"--version"});
  EXPECT_EQ(line.action, CommandLine::Action::ShowVersion);
  EXPECT_EQ(line.text.rfind("zolt ", 0), 0u);
  EXPECT_EQ(line.text.back(), '\n');
}

TEST(CommandLine, HeadlessTakesOneScriptAndOnlyHelpAndVersion) {
  const CommandLine line = parse(HostKind::Headless, {"run.txt"});
  ASSERT_EQ(line.action, CommandLine::Action::Run);
  EXPECT_EQ(line.operands, std::vector<std::string>{"run.txt"});
  // After a bare -- the next argument is an operand even if it starts with dashes, which lets a
  // script have such a name.
  EXPECT_EQ(parse(HostKind::Headless, {"--", "--odd-name"}).operands, std::vector<std::string>{"--odd-name"});

  EXPECT_EQ(parse(HostKind::Headless, {}).text, "usage: zolt SCRIPT\n");
  EXPECT_EQ(parse(HostKind::Headless, {"a", "b"}).action, CommandLine::Action::Refuse);
  // The script is present and the option is valid for a window, so the refusal can come only from
  // the headless build's own set of options.
  const CommandLine window_option = parse(HostKind::Headless, {"--scale", "2", "run.txt"});
  EXPECT_EQ(window_option.action, CommandLine::Action::Refuse);
  EXPECT_NE(window_option.text.find("zolt-headless: unknown option '--scale'"), std::string::npos);

  const CommandLine help = parse(HostKind::Headless, {"--help"});
  ASSERT_EQ(help.action, CommandLine::Action::ShowHelp);
  EXPECT_EQ(help.text.rfind("Usage: zolt-headless SCRIPT\n", 0), 0u) << help.text;
  // The window's options must stay out of this help, since the headless build would refuse them.
  EXPECT_EQ(help.text.find("--fullscreen"), std::string::npos);
  EXPECT_NE(help.text.find("headless.md"), std::string::npos);
  EXPECT_EQ(parse(HostKind::Headless, {"--version"}).text.rfind("zolt-headless ", 0), 0u);
}

}  // namespace
}  // namespace pc::hostlib
