// Feed patterns in the formats of horn software and measurement ranges, beside the
// program's own table (feed_file.h): TICRA's .cut, CST's far-field text export and FEKO's
// .ffe, each recognised by its content whatever the file's name, and read into the
// FeedPatternTable the programs use. No printing: a refusal is returned with its line.
//
// What is taken from each: the field's co-polar part in Ludwig's third definition along
// the E-plane and the H-plane, amplitude and phase. The polarisation is the field's on the
// axis, x (the E-plane is then azimuth 0) or y (azimuth 90): the table holds it as the
// x-polarised feed of feed_pattern.h. A cut or a set of rows at azimuth phi + 180 (or at
// negative theta, which is the same half-plane) is the other half of the plane at phi:
// where a file has both halves, the table holds their mean, a complex one. Phases are
// read as exp(+j omega t), the engineers' convention, unless the caller says the file's
// is exp(-i omega t): no format's content tells; an amplitude in dB (CST's dBi) is a level
// of the field, one given as a field (V/m) is made one.
//
// The readers read theta and phi in degrees (CST's header may say radians); theta from
// -180 to 180, spherical components at negative theta being those of the formal
// coordinates (theta, phi), so that a field smooth through the axis continues through
// theta = 0. Numbers are decimal (numeric/decimal.h); lines end in LF, CR LF or CR.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "illumination/feed_file.h"

namespace biflect {

// The largest file of another program's format read: a CST export over the whole sphere
// in steps of half a degree takes about 25 MiB. The program's own table keeps its 4 MiB.
inline constexpr std::size_t feedFormatsMostBytes = std::size_t(64) << 20;

// What a caller knows beside the file.
struct FeedReading {
    // The pattern's frequency in GHz, 0 when not given: it chooses one of the frequencies
    // of an .ffe file, and is the frequency of a file that does not give one.
    double frequencyGhz = 0;
    // How a refusal names the way to give it: "--feed-frequency".
    std::string frequencyName = "--feed-frequency";
    // The file's phases are exp(-i omega t)'s, physicists' convention: they are conjugated.
    // No format says which it uses; the three are read as exp(+j omega t) by default.
    bool physicsConvention = false;
};

// The names of the two conventions of time, as the options take them: "engineering",
// exp(+j omega t), and "physics", exp(-i omega t).
inline constexpr const char* engineeringConvention = "engineering";
inline constexpr const char* physicsConvention = "physics";

// The format of a text, by its content: FEKO's when a header line before its rows names
// the quoted column "Theta"; CST's when its first line names columns with units in
// brackets, one of them Theta, and the next is a rule of dashes; TICRA's when its second
// line is seven numbers (V_INI V_INC V_NUM C ICOMP ICUT NCOMP); else the program's table.
FeedFormat recogniseFeedFormat(std::string_view text);

// "TICRA .cut", "CST far field", "FEKO .ffe", "table".
const char* feedFormatName(FeedFormat format);

// The text read in the format it is recognised as; the result says which.
FeedFileResult parseFeedFile(std::string_view text, const FeedReading& reading = {});

// The file at `path`, at most `mostBytes` (`tableMostBytes` for the program's table),
// read as parseFeedFile reads it.
FeedFileResult readFeedFile(const std::string& path, const FeedReading& reading = {},
                            std::size_t mostBytes = feedFormatsMostBytes,
                            std::size_t tableMostBytes = feedFileMostBytes);

// Each format alone.
// TICRA: blocks of a text line, the line V_INI V_INC V_NUM C ICOMP ICUT NCOMP, and V_NUM
// lines of NCOMP complex components (real and imaginary part each). Polar cuts (ICUT 1)
// of ICOMP 1 (E_theta, E_phi) or 3 (Ludwig's third co- and cross-polar, x co-polar);
// cuts at azimuths other than the principal planes are skipped.
FeedFileResult parseTicraCut(std::string_view text);
// CST: a header of named columns, each with its unit in brackets, a rule of dashes, rows;
// Theta, Phi, Abs(Theta), Phase(Theta), Abs(Phi) and Phase(Phi) are read by name.
FeedFileResult parseCstFarField(std::string_view text);
// FEKO: '#' lines (the frequency, the numbers of theta and phi samples), a quoted column
// header, rows; Theta, Phi, Re(Etheta), Im(Etheta), Re(Ephi) and Im(Ephi) read by name.
FeedFileResult parseFekoFarField(std::string_view text, const FeedReading& reading = {});

}  // namespace biflect
