// The explorer's entry: title screen, start-up, and the polling main loop
// that turns keys and the grid's command codes into commands.
#include "button.h"
#include "cursor.h"
#include "files.h"
#include "julia_array.h"
#include "keycode.h"
#include "pc/console.h"
#include "pc/program.h"
#include "pc/system.h"
#include "screen_drivers.h"

// Passes of the main loop per second at normal pace (readkey tests the
// keyboard once a pass). At 100 a grid panel gains 2000 points a second: the
// nine outlines come out of the dark within the first second, fill in over
// the next three or four, and their colours settle after some eight, slow
// enough to watch each set grow. Keys and clicks still answer within a pass,
// a hundredth of a second.
// Started from the menu, its folder begins with the gallery's parameter sets.
const pc::ProgramInfo program_info{"quorimax", 100, {}, "gallery/*"};

namespace quorimax {

void randomize() { pc::srand15(static_cast<unsigned>(pc::time_of_day())); }

namespace {

enum class Command {
  quit,
  help,
  load,
  save,
  redraw,
  pan,
  zoom,
  layout,
  random,
  degree,
  flockcount,
  step,
  bump_c,
  bump_k,
  bump_q,
  use_focus,
};

// One command with its arguments: pan and bump take (a, b), zoom, flock and
// step factors take a, the degree change takes a as +1 or -1.
struct Action {
  int value;
  Command command;
  double a;
  double b;
};

constexpr Action KEY_TABLE[] = {
    {KEY_ESC, Command::quit, 0, 0},
    {'Q', Command::quit, 0, 0},
    {'q', Command::quit, 0, 0},
    {'h', Command::help, 0, 0},
    {'l', Command::load, 0, 0},
    {'s', Command::save, 0, 0},
    {'z', Command::redraw, 0, 0},
    {KEY_UP, Command::pan, 0, 0.25},
    {KEY_LEFT, Command::pan, -0.25, 0},
    {KEY_RIGHT, Command::pan, 0.25, 0},
    {KEY_DOWN, Command::pan, 0, -0.25},
    {KEY_END, Command::layout, 0, 0},
    {KEY_INS, Command::zoom, 0.9, 0},
    // The double nearest to 1 / 0.9, so that Del undoes Ins.
    {KEY_DEL, Command::zoom, 1.1111111111111112, 0},
};

// Growth is by exactly 1.5; shrinking is by the double just below two
// thirds, so that one step up and one down can lose a point (30 -> 19).
constexpr double GROW = 1.5;
constexpr double SHRINK = 0.6666666666666666;

// The codes JuliaArray::Update reports: the buttons' codes (ButtonBox::Hit)
// and PANEL_CLICK for a click on a panel.
constexpr Action CODE_TABLE[] = {
    {QUIT_BUTTON, Command::quit, 0, 0},
    {HELP_BUTTON, Command::help, 0, 0},
    {RANDOM_BUTTON, Command::random, 0, 0},
    {LOAD_BUTTON, Command::load, 0, 0},
    {SAVE_BUTTON, Command::save, 0, 0},
    {SHOW_ALL_BUTTON, Command::layout, 0, 0},
    {SHOW_ONE_BUTTON, Command::layout, 0, 0},
    {left_click_code(DEGREE_BUTTON), Command::degree, 1, 0},
    {left_click_code(FLOCKCOUNT_BUTTON), Command::flockcount, GROW, 0},
    {left_click_code(STEP_BUTTON), Command::step, GROW, 0},
    {left_click_code(CRE_BUTTON), Command::bump_c, 1, 0},
    {left_click_code(CIM_BUTTON), Command::bump_c, 0, 1},
    {left_click_code(KRE_BUTTON), Command::bump_k, 1, 0},
    {left_click_code(KIM_BUTTON), Command::bump_k, 0, 1},
    {left_click_code(QRE_BUTTON), Command::bump_q, 1, 0},
    {left_click_code(QIM_BUTTON), Command::bump_q, 0, 1},
    {right_click_code(DEGREE_BUTTON), Command::degree, -1, 0},
    {right_click_code(FLOCKCOUNT_BUTTON), Command::flockcount, SHRINK, 0},
    {right_click_code(STEP_BUTTON), Command::step, SHRINK, 0},
    {right_click_code(CRE_BUTTON), Command::bump_c, -1, 0},
    {right_click_code(CIM_BUTTON), Command::bump_c, 0, -1},
    {right_click_code(KRE_BUTTON), Command::bump_k, -1, 0},
    {right_click_code(KIM_BUTTON), Command::bump_k, 0, -1},
    {right_click_code(QRE_BUTTON), Command::bump_q, -1, 0},
    {right_click_code(QIM_BUTTON), Command::bump_q, 0, -1},
    {PANEL_CLICK, Command::use_focus, 0, 0},
};

template <std::size_t N>
const Action* find_action(const Action (&table)[N], int value) {
  for (const Action& action : table) {
    if (action.value == value) return &action;
  }
  return nullptr;
}

constexpr const char* HELP_FILE = "quorimax.hlp";

void show_title() {
  pc::clrscr();
  pc::printf("\n\n\n         QUORIMAX     (version " PC_VERSION " for the emulated PC, built %s)", __DATE__);
  pc::printf("\n\n\nQuadratic, Cubic, and *Quartic* Julia sets computed by the inverse");
  pc::printf("\niteration method.  The quartics have never before been seen by human eye!");
  pc::printf("\n\n\nWritten by the quorimax authors.");
  pc::printf("\nMouse, buttons and keys; press h in the program for help.");
  pc::printf("\n\n\nThis program is free: copy it and give it away as you like,");
  pc::printf("\nas long as it is passed on whole and unchanged");
  pc::printf("\nand no money is asked for it.");
  pc::printf("\n\n\nPRESS ENTER TO BEGIN!");
}

class Explorer {
 public:
  Explorer(BGIdisplay& disp, JuliaArray& jularray, Cursor& cur, ButtonBox& buttons)
      : disp_(disp), jularray_(jularray), cur_(cur), buttons_(buttons) {}

  bool quit() const { return quitflag_ != 0; }

  void carry_out(const Action* action) {
    if (action == nullptr) return;
    const double a = action->a;
    const double b = action->b;
    switch (action->command) {
      case Command::quit: quitflag_ = 1; break;
      case Command::help: interlude([] { inform(HELP_FILE); }); break;
      case Command::load: interlude([this] { jularray_.Load(); }); break;
      case Command::save: interlude([this] { jularray_.Save(); }); break;
      case Command::redraw:
        disp_.clear();
        jularray_.Draw_boxes();
        buttons_.Show();
        break;
      case Command::pan: jularray_.Pan(a, b); break;
      case Command::zoom: jularray_.Zoom(a); break;
      case Command::layout: jularray_.Set_count(jularray_.Get_oneflag() ? 9 : 1); break;
      case Command::random: jularray_.Randomize(); break;
      case Command::degree:
        jularray_.Set_degree(jularray_.Get_degree() + static_cast<int>(a));
        break;
      case Command::flockcount:
        jularray_.Mult_flockcount(a);
        jularray_.Reset();
        break;
      case Command::step:
        jularray_.Mult_step(a);
        if (jularray_.Get_oneflag() == 0) jularray_.Normalize();
        jularray_.Reset();
        break;
      case Command::bump_c: jularray_.Bump_c(a, b); break;
      case Command::bump_k: jularray_.Bump_k(a, b); break;
      case Command::bump_q: jularray_.Bump_q(a, b); break;
      case Command::use_focus: jularray_.Use_focus(); break;
    }
  }

 private:
  // Help, load and save talk on the text screen; the panels wait meanwhile
  // and go on from where they stood.
  template <typename Dialogue>
  void interlude(Dialogue dialogue) {
    cur_.Hidecursor();
    disp_.textmode();
    dialogue();
    disp_.graphicsmode();
    jularray_.Draw_boxes();
    buttons_.Show();
    cur_.Showcursor();
  }

  BGIdisplay& disp_;
  JuliaArray& jularray_;
  Cursor& cur_;
  ButtonBox& buttons_;
  unsigned char quitflag_ = 0;
};

}  // namespace

int main() {
  BGIdisplay disp;
  JuliaArray jularray(9);
  show_title();
  waitkey();
  randomize();
  disp.open();
  Cursor cur(disp);
  jularray.InstallDisplay(&disp);
  ButtonBox Buttons(disp);
  jularray.Set_buttons(&Buttons);
  jularray.Set_cursor(&cur);
  jularray.Locate(3, 3);
  jularray.Randomize();
  Buttons.Show();
  cur.Hidecursor();

  Explorer explorer(disp, jularray, cur, Buttons);
  while (!explorer.quit()) {
    const int key = readkey();
    explorer.carry_out(find_action(KEY_TABLE, key));
    if (explorer.quit()) break;
    const int cursorcode = jularray.Update();
    if (cursorcode < 0) continue;
    explorer.carry_out(find_action(CODE_TABLE, cursorcode));
  }
  disp.close();
  return 0;
}

}  // namespace quorimax

int program_main() { return quorimax::main(); }
