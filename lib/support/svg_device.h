// The PLplot device every figure of the programs is drawn with.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class plstream;

namespace biflect::support {

// A figure PLplot could not draw; what() names the figure's file and PLplot's message.
struct FigureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One SVG figure, drawn by PLplot into memory so that the program writes the file itself,
// every write checked. While a figure exists, PLplot's error exit ("PLPLOT ERROR,
// IMMEDIATE EXIT") throws FigureError instead of ending the program, an operation PLplot
// aborts makes finish() throw, and what PLplot prints on standard error (its warnings)
// is kept from the terminal: finish() throws with its first line instead. Standard error
// is PLplot's only way to warn, so the figure holds it: nothing else may write there from
// another thread meanwhile. Figures are drawn one at a time, on one thread.
class SvgFigure {
  public:
    // The svg device with the programs' palette: 0 white, 1 black, then blue, red, green,
    // orange, grey, purple. `name` is the figure's file as diagnostics name it. The caller
    // may set more on stream() (a palette of its own) before open().
    explicit SvgFigure(std::string name);
    ~SvgFigure();
    SvgFigure(const SvgFigure&) = delete;
    SvgFigure& operator=(const SvgFigure&) = delete;

    // Starts the page of width x height pixels; it is open for drawing after this.
    void open(int width, int height);
    plstream& stream() { return *stream_; }
    // Ends the page and returns the whole SVG text. Throws FigureError when PLplot
    // aborted an operation of this figure or warned, when the text holds a coordinate that
    // is not a finite number, or when it could not be kept.
    std::string finish();

    // Throws FigureError naming the figure's file: `cannot draw "NAME": WHY`.
    [[noreturn]] void refuse(const std::string& why) const;

    // Called by the handlers installed for PLplot.
    [[noreturn]] void exitCalled(const char* message);
    void abortCalled(const char* message);

    struct Sink;     // the SVG text as PLplot writes it
    struct Capture;  // standard error held while the figure exists

  private:
    std::string name_;
    std::unique_ptr<Sink> sink_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<Capture> capture_;
    std::unique_ptr<plstream> stream_;
    std::string aborted_;  // PLplot's first abort message
    SvgFigure* outer_;     // the figure current before this one
};

// Whether this PLplot has its svg device; without it no figure can be drawn.
bool svgDeviceAvailable();

// Text as PLplot draws it literally: it reads '#' as the start of an escape sequence.
std::string plainText(std::string_view text);

// Whether every number of the SVG text's attributes (coordinates, sizes, transforms) is
// finite: PLplot writes "nan" or "inf" where its input was not.
bool finiteCoordinates(std::string_view svg);

// The size, in mm of the page, of the font the svg device sets text in at the stream's
// current character height: 4/3 of that height, as the device writes it.
double fontSizeMm(plstream& pls);

// The width in mm of `text` set at the stream's current character height, in the font a
// renderer takes for the device's "sans-serif" (textAdvance).
double textWidthMm(plstream& pls, std::string_view text);

}  // namespace biflect::support
