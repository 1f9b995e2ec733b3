// BGI-style graphics on the emulated display adapter.
//
// The framebuffer holds colour numbers; the palette is applied only when a
// host presents, so getpixel returns exactly what was written and palette
// effects cost nothing. Every drawing call clips to the screen.
#pragma once

namespace pc {

// Driver numbers, as the detection routine reports them.
inline constexpr int DETECT = 0;
inline constexpr int CGA = 1;
inline constexpr int EGA = 3;
inline constexpr int VGA = 9;

// Modes. CGA 0-3 are 320x200x4 with palettes 0-3, CGA 4 is 640x200x2.
inline constexpr int CGAC0 = 0, CGAC1 = 1, CGAC2 = 2, CGAC3 = 3, CGAHI = 4;
inline constexpr int EGALO = 0;  // 640x200x16
inline constexpr int EGAHI = 1;  // 640x350x16
inline constexpr int VGALO = 0;  // 640x200x16
inline constexpr int VGAMED = 1;  // 640x350x16
inline constexpr int VGAHI = 2;  // 640x480x16

// graphresult() codes.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grError = -11;
inline constexpr int grInvalidMode = -10;

// The drivers built into the program, for registerbgidriver.
enum BgiDriver { CGA_driver, EGAVGA_driver };

// Line and fill styles, write modes, text settings.
inline constexpr int SOLID_LINE = 0;
inline constexpr int NORM_WIDTH = 1;
inline constexpr int THICK_WIDTH = 3;
inline constexpr int COPY_PUT = 0;
inline constexpr int XOR_PUT = 1;
inline constexpr int EMPTY_FILL = 0;
inline constexpr int SOLID_FILL = 1;
inline constexpr int DEFAULT_FONT = 0;
inline constexpr int HORIZ_DIR = 0;

// A palette record: entry i holds the hardware colour number shown for
// colour i (EGA: 0-63; VGA: an index into the 256-entry DAC).
struct palettetype {
  unsigned char size;
  signed char colors[16];
};

// Always succeeds: the drivers are part of the program. Returns the driver
// number (>= 0).
int registerbgidriver(BgiDriver driver);
void detectgraph(int* graphdriver, int* graphmode);
// path is ignored (no driver files); *graphdriver == DETECT detects.
void initgraph(int* graphdriver, int* graphmode, const char* path);
int graphresult();  // result of the last initgraph/setgraphmode, then reset to grOk
void closegraph();
void restorecrtmode();  // back to the 80x25 text mode
void setgraphmode(int mode);  // defaults restored, screen cleared
int getgraphmode();
int getmaxx();
int getmaxy();
int getmaxcolor();

void cleardevice();
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);  // 0 outside the screen
// For programs that read and paint thousands of single pixels a frame.
// putpixels paints numpixels pixels given as (x, y, colour) triples in
// pixelpoints, in order, as that many putpixel calls would (clipped, the
// colour cut to the mode's), and reports them as one change of the screen.
void putpixels(int numpixels, const int* pixelpoints);
// The graphics screen's colour numbers, row after row: *width to a row,
// *height rows, pixel (x, y) at y * *width + x; exactly what getpixel reads.
// For reading only: a write here would not reach the host (paint with
// putpixel or putpixels). Null, and 0 x 0, in text mode; the view holds
// until the next mode change.
const unsigned char* screenpixels(int* width, int* height);
void setcolor(int color);
int getcolor();
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setwritemode(int mode);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void rectangle(int left, int top, int right, int bottom);
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);
// polypoints holds numpoints (x, y) pairs; outline in the drawing colour,
// interior in the fill colour.
void fillpoly(int numpoints, const int* polypoints);
void settextstyle(int font, int direction, int charsize);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

void getpalette(palettetype* palette);
void setpalette(int colornum, int color);
// colornum is a hardware colour (a DAC index); components 0-255, of which
// the VGA keeps the upper six bits.
void setrgbpalette(int colornum, int red, int green, int blue);

}  // namespace pc
