/*
 * Reads feed patterns exported as TICRA polar cuts, CST far-field tables and FEKO .ffe files into
 * the same FeedPatternTable that the program's own table format fills. Each parser walks its text
 * line by line, checks every header and row, and hands each sample as a direction (theta, phi)
 * with two complex field components to PrincipalPlanes::add. add keeps only directions on azimuths
 * 0, 90, 180 and 270, turns their components into x and y parts, and files them by half-plane and
 * theta. PrincipalPlanes::table then checks the axial polarisation and any repeated directions,
 * merges opposite half-planes into the E and H planes, and levels them in dB below the strongest
 * co-polar sample. recogniseFeedFormat picks the parser, parseFeedFile sets the frequency and the
 * phase convention on the result, and readFeedFile reads the file within its size bounds first.
 */
#include "illumination/feed_formats.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <vector>

#include "numeric/angles.h"
#include "numeric/decimal.h"

namespace biflect {
namespace {

using Complex = std::complex<double>;

// One degree in radians: degrees are multiplied by it to give radians, and radians divided by it
// to give degrees.
constexpr double degreeInRadians = piDouble / 180;
// Angles within a micro-degree of each other are one angle, as in the program's table.
constexpr double keysPerDegree = 1e6;
// Used both for the azimuth's distance from a multiple of 90 degrees in add and for the reach of
// theta beyond 180 in checkTheta.
constexpr double angleSlack = 1e-6;  // degrees: a theta of 180.0000001 is 180
// A zero field, or one further below the peak, is held this many dB below it.
constexpr double floorDb = -300;
// The weaker of the axial field's x and y parts must be this far below the stronger: a
// feed between the two is not one the table can hold.
constexpr double leastPolarisationDb = 15;
// Two fields of one direction agree within this part of the larger: a file's digits.
constexpr double sameFieldPart = 1e-4;
// Added to the relative tolerance at the check of repeated directions, so that two near-zero
// fields far below the peak still count as the same.
constexpr double sameFieldFloor = 1e-6;  // of the peak: 120 dB below it
// More points than any cut or table needs, fewer than an int counts.
constexpr double mostCutPoints = 1e6;

// Rounds to the nearest micro-degree, so 45.0000004 and 45 both give the key 45000000. Key 0 is
// the axis, which is any theta within half a micro-degree of 0.
long long keyOf(double theta) {
    return std::llround(theta * keysPerDegree);
}

// Indexed like PrincipalPlanes::half_: 0 for azimuth 0, 1 for 90, 2 for 180 and 3 for 270.
const char* const azimuthName[] = {"0", "90", "180", "270"};

// Only blanks and tabs are cut. A line of nothing else gives an empty view.
std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Unlike trimmed, this also counts CR and LF as blank, so a rest of text holding only line ends
// counts as the end of the file.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The byte-order mark is removed only once and only at the very start. It is the same three bytes
// that feed_file.h says are taken.
std::string_view withoutMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// Whether two names are the same but for case and blanks: CST pads its names
// ("Abs(Phi  )[dBi   ]").
std::string squeezed(std::string_view name) {
    // Lower-cases and drops blanks and tabs, so "Abs(Phi  )" and "abs(phi)" both become
    // "abs(phi)".
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '\t') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// `field` read as a number named `name` into `value`: "" or what is wrong. A number too
// close to 0 to be held is 0.
std::string readNumber(std::string_view field, const std::string& name, double& value) {
    // A number too small to hold is read as 0 and accepted. A number too large falls through to
    // the message after the switch, which shows the field without quotes.
    switch (readDecimal(field, value)) {
        case DecimalRead::Number:
            return "";
        case DecimalRead::TooSmall:
            value = 0;
            return "";
        case DecimalRead::NotNumber:
            return name + " '" + shownField(field) + "' is not a number";
        case DecimalRead::NotFinite:
            return name + " '" + shownField(field) + "' is not a finite number";
        case DecimalRead::TooLarge:
            break;
    }
    return name + " " + shownField(field) + " is beyond the largest number held";
}

// Hertz to a GHz label: 1.2e10 gives "12 GHz".
std::string gigahertz(double hertz) {
    return shownNumber(hertz / 1e9) + " GHz";
}

// The samples of the four principal half-planes (azimuth 0, 90, 180 and 270 degrees) by
// their angle off the axis, each the Ludwig-3 co-polar field of an x- and of a
// y-polarised feed.
class PrincipalPlanes {
  public:
    // One direction (degrees) and its components: E_theta and E_phi, or with `ludwig3`
    // the co- and cross-polar parts of Ludwig's third definition, x co-polar. A direction
    // outside the principal planes is skipped. Returns "" or what is wrong.
    std::string add(double theta, double phi, Complex first, Complex second, bool ludwig3,
                    int line);
    // The table, or why there is none.
    FeedFileResult table() const;

  private:
    // x and y hold the x and y parts of the field after add has converted it. With ICOMP 3 cuts
    // they are the two given components unchanged. line is kept for the messages that refuse a
    // repeat or name the last row.
    struct Sample {
        double theta = 0;  // degrees, 0 to 180
        double phi = 0;    // as the file gave it
        Complex x, y;
        int line = 0;
    };
    // One angle of one plane after its two half-planes are merged: value is the chosen co-polar
    // component.
    struct Row {
        double theta;
        Complex value;
        int line;
    };
    // Merges the half-planes `first` and `second`, which lie opposite each other, into `rows`,
    // taking the y part or the x part of each sample. It returns "" or what is wrong.
    std::string plane(int first, int second, bool y, const char* name,
                      std::vector<Row>& rows) const;
    // Each map holds one half-plane in ascending theta, with at most one sample per micro-degree
    // key.
    std::map<long long, Sample> half_[4];
    // Filled by add and checked only in table(), because the tolerance needs the peak of the whole
    // file.
    std::vector<std::pair<int, Sample>> repeats_;  // half and sample of a direction again
};

std::string PrincipalPlanes::add(double theta, double phi, Complex first, Complex second,
                                 bool ludwig3, int line) {
    // fmod keeps the sign of phi, so the correction brings it into 0 to 360: -90 becomes 270
    // (quarter 3), and 359.9999995 rounds to quarter 4, which the % 4 below makes index 0.
    double reduced = std::fmod(phi, 360);
    if (reduced < 0) reduced += 360;
    const long quarter = std::lround(reduced / 90);
    // A phi more than a micro-degree from a principal azimuth is dropped without any error.
    if (std::fabs(reduced - 90.0 * double(quarter)) > angleSlack) return "";
    // Example of the conversion below: at index 1 (azimuth 90), x = -E_phi and y = E_theta. At
    // index 0, x = E_theta and y = E_phi.
    int index = int(quarter % 4);
    // the co-polar directions of Ludwig's third definition are those of the direction
    // alone: in the formal coordinates of a negative theta they take the azimuth as given
    static constexpr double cosines[] = {1, 0, -1, 0}, sines[] = {0, 1, 0, -1};
    // With ludwig3 set, the file's components are taken as the x and y parts unchanged.
    Sample s{theta, phi, first, second, line};
    if (!ludwig3) {
        s.x = first * cosines[index] - second * sines[index];
        s.y = first * sines[index] + second * cosines[index];
    }
    // The direction (-t, phi) is (t, phi + 180), so the half-plane moves by two. The components
    // were already rotated with the azimuth as given.
    if (theta < 0) {
        s.theta = -theta;
        index = (index + 2) % 4;
    }
    // emplace keeps the first sample of a key. A later sample at the same key is only recorded as
    // a repeat, and the first one's field stays in the table.
    const auto [at, fresh] = half_[index].emplace(keyOf(s.theta), s);
    if (fresh) return "";
    // the same direction again (azimuths 0 and 360, or a cut at 180 beside one from -180
    // at 0): compared with the first when the peak is known
    repeats_.push_back({index, s});
    return "";
}

std::string PrincipalPlanes::plane(int first, int second, bool y, const char* name,
                                   std::vector<Row>& rows) const {
    // The base half sets the name in messages and must hold the axis. The other half may be empty,
    // and then the plane is the base half alone.
    const std::map<long long, Sample>& base = half_[first];
    const std::map<long long, Sample>& other = half_[second];
    // y chooses which part of each sample is the co-polar one for this plane.
    const auto value = [y](const Sample& s) { return y ? s.y : s.x; };
    const std::string where = std::string(name) + " (azimuth " + azimuthName[first] + ")";
    // Both checks refer to the base half only. The axis of the other half is not required, because
    // the axis is one direction shared by all halves.
    if (base.empty()) return "no samples in the " + where;
    if (base.count(0) == 0) return "no sample on the axis (theta 0) in the " + where;
    // both halves as far as both reach, each angle in both
    long long end = base.rbegin()->first;
    if (!other.empty()) end = std::min(end, other.rbegin()->first);
    for (const auto& [key, s] : base) {
        if (key > end) break;
        Complex v = value(s);
        // Where both halves hold an angle, the two values are averaged as complex numbers.
        // Example: 1 and 0.8 give 0.9.
        if (const auto o = other.find(key); o != other.end()) {
            v = 0.5 * (v + value(o->second));
        } else if (!other.empty() && key != 0) {
            return "theta " + shownNumber(s.theta) + " of the " + where +
                   " has no sample at azimuth " + azimuthName[second] + ", its other half";
        }
        rows.push_back({s.theta, v, s.line});
    }
    // The first loop catches angles only in the base half. This one catches those only in the
    // other half, up to the same end.
    for (const auto& [key, s] : other) {
        if (key > end) break;
        if (base.count(key) == 0)
            return "theta " + shownNumber(s.theta) + " at azimuth " + azimuthName[second] +
                   " has no sample in the " + where + ", the other half";
    }
    return "";
}

FeedFileResult PrincipalPlanes::table() const {
    FeedFileResult result;
    auto refuse = [&](std::string what) {
        result.error = std::move(what);
        return result;
    };
    // the polarisation of the field on the axis
    const Sample* axis = nullptr;
    // The first half in index order that holds theta 0 gives the axis. Every half's axis sample is
    // the same direction.
    for (const auto& half : half_)
        if (const auto at = half.find(0); at != half.end() && !axis) axis = &at->second;
    if (!axis) return refuse("no sample on the axis (theta 0) in the principal planes");
    const double x = std::abs(axis->x), y = std::abs(axis->y);
    // Written as a negation so that a NaN magnitude is refused too.
    if (!(std::max(x, y) > 0)) return refuse("the field on the axis is zero");
    // Example: x 1 and y 0.1 are 20 dB apart and pass. x 1 and y 0.2 are about 14 dB apart and are
    // refused. A zero weaker part gives infinity, which passes.
    const double apart = 20 * std::log10(std::max(x, y) / std::min(x, y));
    if (apart < leastPolarisationDb) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", apart);
        return refuse(std::string("the field on the axis is polarised neither along x nor "
                                  "along y: its weaker part only ") +
                      text + " dB below the stronger");
    }
    // This peak takes both parts of every kept sample. It serves only the repeat check, and the dB
    // levels use a second peak below.
    double peak = 0;
    for (const auto& half : half_)
        for (const auto& [key, s] : half) peak = std::max({peak, std::abs(s.x), std::abs(s.y)});
    // a direction given twice must have one field, as far as the file's digits tell
    for (const auto& [index, s] : repeats_) {
        // at() finds its sample, because add records a repeat only when the key is already in that
        // half.
        const Sample& was = half_[index].at(keyOf(s.theta));
        const double difference = std::hypot(std::abs(s.x - was.x), std::abs(s.y - was.y));
        const double larger = std::max(std::hypot(std::abs(s.x), std::abs(s.y)),
                                       std::hypot(std::abs(was.x), std::abs(was.y)));
        // Example: peak 1 and larger field 0.5 allow a difference of 0.5e-4 + 1e-6 = 5.1e-5 before
        // the file is refused.
        if (difference > sameFieldPart * larger + sameFieldFloor * peak) {
            result.line = s.line;
            return refuse("theta " + shownNumber(s.theta) + " at azimuth " + azimuthName[index] +
                          " given twice with different fields, first on line " +
                          std::to_string(was.line));
        }
    }
    // With the axis polarised along y, the E-plane lies on azimuths 90 and 270, the H-plane on 0
    // and 180, and both planes take the y part. Otherwise both planes take the x part, on the
    // opposite azimuths.
    const bool alongY = y > x;
    std::vector<Row> e, h;
    // The H-plane is built only when the E-plane succeeds. On a fault, rows already pushed are
    // abandoned with the refusal.
    std::string fault = alongY ? plane(1, 3, true, "E-plane", e) : plane(0, 2, false, "E-plane", e);
    if (fault.empty())
        fault = alongY ? plane(0, 2, true, "H-plane", h) : plane(1, 3, false, "H-plane", h);
    if (!fault.empty()) return refuse(fault);
    const std::string ePlane = std::string("E-plane (azimuth ") + (alongY ? "90)" : "0)");
    const std::string hPlane = std::string("H-plane (azimuth ") + (alongY ? "0)" : "90)");
    // Both row lists are in ascending key, so they are walked in step, and LLONG_MAX stands for
    // past the end. Example: E at 0, 5 and 10 and H at 0 and 10 differ at i = 1, where 5 is
    // smaller, so theta 5 is in the E-plane but not the H-plane.
    for (std::size_t i = 0; i < std::max(e.size(), h.size()); ++i) {
        const long long ke = i < e.size() ? keyOf(e[i].theta) : LLONG_MAX;
        const long long kh = i < h.size() ? keyOf(h[i].theta) : LLONG_MAX;
        if (ke == kh) continue;
        const bool inE = ke < kh;
        return refuse("theta " + shownNumber(inE ? e[i].theta : h[i].theta) + " is in the " +
                      (inE ? ePlane : hPlane) + " but not in the " + (inE ? hPlane : ePlane));
    }
    // When the walk finishes, e and h have the same length, so e's size counts both planes.
    if (int(e.size()) > feedPatternCapacity)
        return refuse(std::to_string(e.size()) + " angles in each plane, more than " +
                      std::to_string(feedPatternCapacity));
    // Both planes hold the axis, so a size under 2 can only be 1.
    if (e.size() < 2) return refuse("one angle in each plane: a pattern needs two at least");
    // The level peak is taken again from the merged co-polar rows only, so the strongest of them
    // lies at 0 dB.
    peak = 0;
    for (const auto* rows : {&e, &h})
        for (const Row& r : *rows) peak = std::max(peak, std::abs(r.value));
    // Example: half the peak gives about -6.02 dB, and a zero value or one more than 300 dB down
    // gives floorDb.
    auto level = [peak](Complex v) {
        const double ratio = std::abs(v) / peak;
        return ratio > 0 ? std::max(floorDb, 20 * std::log10(ratio)) : floorDb;
    };
    auto table = std::make_shared<FeedPatternTable>();
    table->rows = int(e.size());
    for (std::size_t i = 0; i < e.size(); ++i) {
        // Table angles are in radians. Phases come from std::arg, in radians within -pi to pi.
        table->angle[i] = e[i].theta * degreeInRadians;
        table->eDb[i] = level(e[i].value);
        table->hDb[i] = level(h[i].value);
        table->ePhase[i] = std::arg(e[i].value);
        table->hPhase[i] = std::arg(h[i].value);
    }
    // The line of the E-plane's largest angle.
    table->lastLine = e.back().line;
    completeFeedPattern(*table);
    result.table = table;
    return result;
}

// A theta read from a file: within -180 to 180, a micro-degree beyond taken as the end.
std::string checkTheta(double& theta) {
    // Example: 180.0000005 is clamped to 180, and -180.1 is refused.
    if (std::fabs(theta) > 180 + angleSlack)
        return "theta " + shownNumber(theta) + " is beyond 180 in size";
    theta = std::clamp(theta, -180.0, 180.0);
    return "";
}

}  // namespace

// Each cut is a text line, a header line of seven numbers, and V_NUM rows. Cuts follow one another
// until only blank lines remain.
FeedFileResult parseTicraCut(std::string_view text) {
    FeedFileResult result;
    // result.table is reset, so ok() is false on every refusal. The format is set here because the
    // result of table() replaces result on success.
    auto refuse = [&](int line, std::string what) {
        result.table.reset();
        result.line = line;
        result.error = std::move(what);
        result.format = FeedFormat::TicraCut;
        return result;
    };
    text = withoutMark(text);
    PrincipalPlanes planes;
    std::vector<std::string_view> fields;
    int lineNumber = 0;
    int cuts = 0;
    static const char* const names[] = {"V_INI", "V_INC", "V_NUM", "C", "ICOMP", "ICUT", "NCOMP"};
    // Trailing blank lines end the loop, so they are accepted after the last cut.
    while (!blank(text)) {
        // takeLine consumes one line from the front of text: here the text line, which is not
        // checked.
        takeLine(text);  // the cut's text
        ++lineNumber;
        // Nothing after the text line means the cut has no header.
        if (text.empty())
            return refuse(lineNumber,
                          "the file ends after a cut's text line, before its line "
                          "V_INI V_INC V_NUM C ICOMP ICUT NCOMP");
        const std::string_view header = takeLine(text);
        ++lineNumber;
        // The header must hold exactly seven fields.
        if (!splitFields(header, fields) || fields.size() != 7)
            return refuse(lineNumber, "'" + shownField(trimmed(header)) +
                                          "' is not the line V_INI V_INC V_NUM C ICOMP ICUT NCOMP");
        double v[7];
        for (int i = 0; i < 7; ++i) {
            const std::string fault = readNumber(fields[i], names[i], v[i]);
            if (!fault.empty()) return refuse(lineNumber, fault);
            // V_NUM, ICOMP, ICUT and NCOMP (indexes 2, 4, 5 and 6) must be whole numbers. V_INI,
            // V_INC and C may be fractional.
            if ((i == 2 || i >= 4) && v[i] != std::floor(v[i]))
                return refuse(lineNumber, std::string(names[i]) + " " + shownNumber(v[i]) +
                                              " is not a whole number");
        }
        const std::string icomp = shownNumber(v[4]), icut = shownNumber(v[5]);
        // The bound lets the int conversion below never overflow.
        if (!(v[2] >= 1 && v[2] <= mostCutPoints))
            return refuse(lineNumber, "V_NUM " + shownNumber(v[2]) + " is not from 1 to 1000000");
        if (v[5] != 1)
            return refuse(lineNumber, "ICUT " + icut + (v[5] == 2 ? " (a conical cut)" : "") +
                                          ": only polar cuts (ICUT 1) are read");
        if (v[4] != 1 && v[4] != 3)
            return refuse(lineNumber, "ICOMP " + icomp +
                                          (v[4] == 2 ? " (circular components)" : "") +
                                          ": only 1 (E_theta, E_phi) and 3 (Ludwig's third co- and "
                                          "cross-polar) are read");
        if (v[6] != 2 && v[6] != 3)
            return refuse(lineNumber, "NCOMP " + shownNumber(v[6]) + " is not 2 or 3");
        // V_INC matters only with more than one point.
        if (v[2] > 1 && !(v[1] > 0))
            return refuse(lineNumber, "V_INC " + shownNumber(v[1]) + " is not above 0");
        const int count = int(v[2]);
        // Each component is given as a real and an imaginary part. Only the first two components
        // (four numbers) are read, so NCOMP 3's third component is checked for count but ignored.
        const std::size_t numbers = 2 * std::size_t(v[6]);
        for (int i = 0; i < count; ++i) {
            if (blank(text))
                return refuse(lineNumber, "the file ends after " + std::to_string(i) +
                                              " of the cut's " + std::to_string(count) + " rows");
            const std::string_view row = takeLine(text);
            ++lineNumber;
            if (!splitFields(row, fields) || fields.size() != numbers)
                return refuse(lineNumber, std::to_string(fields.size()) + " numbers where NCOMP " +
                                              shownNumber(v[6]) + " needs " +
                                              std::to_string(numbers));
            double c[4];
            for (int j = 0; j < 4; ++j) {
                const std::string fault = readNumber(fields[std::size_t(j)], "component", c[j]);
                if (!fault.empty()) return refuse(lineNumber, fault);
            }
            // Example: V_INI -180 and V_INC 1 give -180 at row 0 and 180 at row 360. C is the
            // cut's phi.
            double theta = v[0] + i * v[1];
            std::string fault = checkTheta(theta);
            if (fault.empty())
                fault = planes.add(theta, v[3], {c[0], c[1]}, {c[2], c[3]}, v[4] == 3, lineNumber);
            if (!fault.empty()) return refuse(lineNumber, fault);
        }
        ++cuts;
    }
    // Reached only when the text is blank after its byte-order mark.
    if (cuts == 0) return refuse(0, "no cuts");
    // result is replaced whole, so the format is set again afterwards.
    result = planes.table();
    result.format = FeedFormat::TicraCut;
    return result;
}

namespace {

// The units a CST column may be in.
enum class Unit { Degrees, Radians, Decibels, Field, Other };

// Compared after squeezing, so "Deg." and " deg " both match. Any unit beginning "db", such as
// dBi, counts as a level.
Unit unitOf(std::string_view unit) {
    const std::string u = squeezed(unit);
    if (u == "deg." || u == "deg") return Unit::Degrees;
    if (u == "rad" || u == "rad.") return Unit::Radians;
    if (u.substr(0, 2) == "db") return Unit::Decibels;
    if (u == "v/m" || u == "v") return Unit::Field;
    return Unit::Other;
}

}  // namespace

FeedFileResult parseCstFarField(std::string_view text) {
    FeedFileResult result;
    auto refuse = [&](int line, std::string what) {
        result.table.reset();
        result.line = line;
        result.error = std::move(what);
        result.format = FeedFormat::CstFarField;
        return result;
    };
    text = withoutMark(text);
    int lineNumber = 0;
    std::string_view header;
    // Blank lines before the header are skipped but counted, so the header's line number stays
    // right.
    while (!text.empty() && blank(header)) {
        header = takeLine(text);
        ++lineNumber;
    }
    // Only reached when every line is blank or there are none.
    if (blank(header)) return refuse(0, "no header");
    const int headerLine = lineNumber;
    // the columns: each a name and its unit in brackets
    struct Column {
        std::string name;
        std::string_view unit;
    };
    std::vector<Column> columns;
    // Each column is its text up to the next ']', which must have a '[' before it. Example: "Theta
    // [deg.]  Phi [deg.]" gives the columns ("theta", "deg.") and ("phi", "deg.").
    for (std::string_view rest = trimmed(header); !rest.empty(); rest = trimmed(rest)) {
        const std::size_t close = rest.find(']');
        const std::size_t open = rest.find('[');
        if (close == std::string_view::npos || open == std::string_view::npos || open > close)
            return refuse(headerLine,
                          "the header's column '" + shownField(rest) + "' has no unit in brackets");
        columns.push_back(
            {squeezed(rest.substr(0, open)), rest.substr(open + 1, close - open - 1)});
        rest.remove_prefix(close + 1);
    }
    static const char* const wanted[] = {"Theta",        "Phi",      "Abs(Theta)",
                                         "Phase(Theta)", "Abs(Phi)", "Phase(Phi)"};
    std::size_t at[6];
    Unit units[6];
    for (int i = 0; i < 6; ++i) {
        // The first column whose squeezed name matches is taken. Names are compared without case
        // or blanks.
        const auto found = std::find_if(columns.begin(), columns.end(), [&](const Column& c) {
            return c.name == squeezed(wanted[i]);
        });
        if (found == columns.end())
            return refuse(headerLine, std::string("no column ") + wanted[i] + " in the header");
        at[i] = std::size_t(found - columns.begin());
        units[i] = unitOf(found->unit);
        // Indexes 0, 1, 3 and 5 are theta, phi and the two phases. Indexes 2 and 4 are amplitudes.
        const bool angle = i == 0 || i == 1 || i == 3 || i == 5;
        if (angle && units[i] != Unit::Degrees && units[i] != Unit::Radians)
            return refuse(headerLine, "the unit [" + shownField(found->unit) + "] of " + wanted[i] +
                                          " is not deg. or rad");
        if (!angle && units[i] != Unit::Decibels && units[i] != Unit::Field)
            return refuse(headerLine, "the unit [" + shownField(found->unit) + "] of " + wanted[i] +
                                          " is neither a level in dB nor a field (V/m, V)");
    }
    // The line right after the header must be at least three dashes and nothing else. A blank line
    // between them is refused.
    const std::string_view rule = trimmed(takeLine(text));
    ++lineNumber;
    if (rule.size() < 3 || rule.find_first_not_of('-') != std::string_view::npos)
        return refuse(lineNumber, "no rule of dashes under the header");
    PrincipalPlanes planes;
    std::vector<std::string_view> fields;
    int rows = 0;
    while (!text.empty()) {
        const std::string_view line = takeLine(text);
        ++lineNumber;
        // Blank lines among the rows are skipped. Every other row needs as many values as the
        // header has columns, even though only six are read.
        if (blank(line)) continue;
        if (!splitFields(line, fields) || fields.size() != columns.size())
            return refuse(lineNumber, std::to_string(fields.size()) +
                                          " values where the header names " +
                                          std::to_string(columns.size()) + " columns");
        double v[6];
        for (int i = 0; i < 6; ++i) {
            std::string fault = readNumber(fields[at[i]], wanted[i], v[i]);
            if (!fault.empty()) return refuse(lineNumber, fault);
            // Radian values, phases included, are turned into degrees here. field() turns the
            // phases back into radians.
            if (units[i] == Unit::Radians) v[i] /= degreeInRadians;
            // The cap keeps the levels finite before pow turns them into amplitudes.
            if (units[i] == Unit::Decibels && v[i] > 1000)
                return refuse(lineNumber, std::string(wanted[i]) + " " + shownNumber(v[i]) +
                                              " dB is beyond 1000");
            if (units[i] == Unit::Field && v[i] < 0)
                return refuse(lineNumber,
                              std::string(wanted[i]) + " " + shownNumber(v[i]) + " is below 0");
        }
        // The phase is read from the column after the amplitude (2 with 3, 4 with 5). Example: 20
        // dB gives an amplitude of 10. The scale does not matter, because table() levels every row
        // against its peak.
        auto field = [&](int amplitude) {
            const double a =
                units[amplitude] == Unit::Decibels ? std::pow(10, v[amplitude] / 20) : v[amplitude];
            return std::polar(a, v[amplitude + 1] * degreeInRadians);
        };
        std::string fault = checkTheta(v[0]);
        // CST components are E_theta and E_phi, so add rotates them.
        if (fault.empty()) fault = planes.add(v[0], v[1], field(2), field(4), false, lineNumber);
        if (!fault.empty()) return refuse(lineNumber, fault);
        ++rows;
    }
    // The file had a header and a rule but no rows after them.
    if (rows == 0) return refuse(0, "no rows");
    result = planes.table();
    result.format = FeedFormat::CstFarField;
    return result;
}

namespace {

// One frequency of an .ffe file: its '#' lines and its rows.
struct FekoBlock {
    // A block's hertz stays 0 only in a block whose rows come before any frequency line.
    double hertz = 0;  // 0 when the file does not say
    int frequencyLine = 0;
    // Both counts stay 0 unless '#' lines give them. The row count is checked only when both are
    // given.
    double thetaSamples = 0, phiSamples = 0;
    // Squeezed, lower-case names, inherited by the next block when a new frequency starts one.
    std::vector<std::string> names;  // the quoted column header in force
    int namesLine = 0;
    std::vector<std::pair<std::string_view, int>> rows;  // text and line
};

// The quoted names of a column header: "Theta" "Phi" "Re(Etheta)" ...
std::vector<std::string> quotedNames(std::string_view line) {
    // Names are taken from each pair of quotes, and a last quote without a partner is ignored.
    std::vector<std::string> names;
    for (std::size_t open = line.find('"'); open != std::string_view::npos;
         open = line.find('"', open)) {
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) break;
        names.push_back(squeezed(line.substr(open + 1, close - open - 1)));
        open = close + 1;
    }
    return names;
}

// The value after `label` ("Frequency:") in a '#' line's content, or an empty view.
std::string_view after(std::string_view content, std::string_view label) {
    // The label is matched without case or blanks over its own length. Example: "Frequency:
    // 1e10" gives "1e10".
    if (squeezed(content.substr(0, label.size())) != squeezed(label)) return {};
    return trimmed(content.substr(label.size()));
}

}  // namespace

FeedFileResult parseFekoFarField(std::string_view text, const FeedReading& reading) {
    FeedFileResult result;
    auto refuse = [&](int line, std::string what) {
        result.table.reset();
        result.line = line;
        result.error = std::move(what);
        result.format = FeedFormat::FekoFarField;
        return result;
    };
    text = withoutMark(text);
    // The first block collects anything that comes before a frequency line.
    std::vector<FekoBlock> blocks(1);
    int lineNumber = 0;
    while (!text.empty()) {
        const std::string_view line = trimmed(takeLine(text));
        ++lineNumber;
        if (line.empty()) continue;
        // Lines starting with neither '#' nor a quote are rows. They are kept as text with their
        // line number and parsed only when their block is chosen.
        if (line[0] != '#' && line[0] != '"') {
            blocks.back().rows.push_back({line, lineNumber});
            continue;
        }
        const std::string_view content = trimmed(line.substr(line.find_first_not_of('#')));
        // A '#' or quoted line naming "theta" is the column header in force from here on.
        if (std::vector<std::string> names = quotedNames(content);
            std::find(names.begin(), names.end(), "theta") != names.end()) {
            blocks.back().names = std::move(names);
            blocks.back().namesLine = lineNumber;
            continue;
        }
        double value = 0;
        if (const std::string_view f = after(content, "Frequency:"); !f.empty()) {
            const std::string fault = readNumber(f, "frequency", value);
            if (!fault.empty()) return refuse(lineNumber, fault);
            if (!(value > 0))
                return refuse(lineNumber, "frequency " + shownNumber(value) + " is not above 0");
            // a frequency starts a block unless it is the first said, before any row
            if (blocks.back().hertz > 0 || !blocks.back().rows.empty()) {
                FekoBlock next;
                next.names = blocks.back().names;
                next.namesLine = blocks.back().namesLine;
                blocks.push_back(next);
            }
            blocks.back().hertz = value;
            blocks.back().frequencyLine = lineNumber;
            continue;
        }
        for (const auto& [label, count] :
             {std::pair{"No. of Theta Samples:", 0}, std::pair{"No. of Phi Samples:", 1}}) {
            const std::string_view n = after(content, label);
            if (n.empty()) continue;
            const std::string fault = readNumber(n, "the number of samples", value);
            if (!fault.empty()) return refuse(lineNumber, fault);
            if (!(value >= 1 && value <= mostCutPoints && value == std::floor(value)))
                return refuse(lineNumber, "the number of samples " + shownNumber(value) +
                                              " is not a whole number from 1 to 1000000");
            (count == 0 ? blocks.back().thetaSamples : blocks.back().phiSamples) = value;
        }
    }
    // the frequency asked for, or the file's only one
    std::vector<const FekoBlock*> given;
    // Blocks without rows, such as the empty first block, are left out of the choice.
    for (const FekoBlock& b : blocks)
        if (!b.rows.empty()) given.push_back(&b);
    if (given.empty()) return refuse(0, "no rows");
    std::string frequencies;
    // Makes the list "1, 2 and 3" in GHz, with "?" for a block that gives no frequency.
    for (std::size_t i = 0; i < given.size(); ++i)
        frequencies += (i == 0                  ? ""
                        : i + 1 == given.size() ? " and "
                                                : ", ") +
                       (given[i]->hertz > 0 ? shownNumber(given[i]->hertz / 1e9) : "?");
    const FekoBlock* chosen = nullptr;
    // The tolerance is a millionth of the asked frequency: 10 kHz at 10 GHz. When several blocks
    // match, the last one wins.
    const double asked = reading.frequencyGhz * 1e9;
    if (asked > 0) {
        for (const FekoBlock* b : given)
            if (std::fabs(b->hertz - asked) <= 1e-6 * asked) chosen = b;
        // A file with one block and no stated frequency is taken as being at the asked frequency.
        if (!chosen && given.size() == 1 && given[0]->hertz == 0) chosen = given[0];
        if (!chosen)
            return refuse(0, "no pattern at " + gigahertz(asked) + ": the file's " +
                                 (given.size() == 1 ? "is at " : "are at ") + frequencies + " GHz");
    } else if (given.size() > 1) {
        // More than one frequency and none asked is refused, naming reading.frequencyName as the
        // way to choose.
        return refuse(0, "patterns at " + std::to_string(given.size()) + " frequencies, " +
                             frequencies + " GHz: " + reading.frequencyName + " chooses one");
    } else {
        chosen = given[0];
    }
    const FekoBlock& b = *chosen;
    static const char* const wanted[] = {"Theta",      "Phi",      "Re(Etheta)",
                                         "Im(Etheta)", "Re(Ephi)", "Im(Ephi)"};
    // The chosen block has rows but no header: its rows came before any column header.
    if (b.names.empty()) return refuse(b.rows.front().second, "a row before any column header");
    std::size_t at[6];
    for (int i = 0; i < 6; ++i) {
        const auto found = std::find(b.names.begin(), b.names.end(), squeezed(wanted[i]));
        if (found == b.names.end())
            return refuse(b.namesLine,
                          std::string("no column \"") + wanted[i] + "\" in the column header");
        at[i] = std::size_t(found - b.names.begin());
    }
    // The refusal is placed on the frequency line, which is 0 when the block gives none.
    if (b.thetaSamples > 0 && b.phiSamples > 0 &&
        double(b.rows.size()) != b.thetaSamples * b.phiSamples)
        return refuse(b.frequencyLine, std::to_string(b.rows.size()) + " rows where " +
                                           shownNumber(b.thetaSamples) + " theta by " +
                                           shownNumber(b.phiSamples) + " phi samples make " +
                                           shownNumber(b.thetaSamples * b.phiSamples));
    PrincipalPlanes planes;
    std::vector<std::string_view> fields;
    // Every row must have as many values as the header has names. The six wanted columns may lie
    // anywhere among them.
    for (const auto& [row, line] : b.rows) {
        if (!splitFields(row, fields) || fields.size() != b.names.size())
            return refuse(line, std::to_string(fields.size()) +
                                    " values where the column header names " +
                                    std::to_string(b.names.size()));
        double v[6];
        for (int i = 0; i < 6; ++i) {
            const std::string fault = readNumber(fields[at[i]], wanted[i], v[i]);
            if (!fault.empty()) return refuse(line, fault);
        }
        std::string fault = checkTheta(v[0]);
        // Each Re and Im pair makes one complex component: E_theta from columns 2 and 3, E_phi
        // from columns 4 and 5.
        if (fault.empty()) fault = planes.add(v[0], v[1], {v[2], v[3]}, {v[4], v[5]}, false, line);
        if (!fault.empty()) return refuse(line, fault);
    }
    result = planes.table();
    result.format = FeedFormat::FekoFarField;
    // The file's own frequency is used first. Without it, the caller's frequency is used.
    result.frequencyGhz = b.hertz > 0 ? b.hertz / 1e9 : reading.frequencyGhz;
    return result;
}

// The formats are tried in order FEKO, CST, TICRA. Anything else is read as the program's own
// table.
FeedFormat recogniseFeedFormat(std::string_view text) {
    text = withoutMark(text);
    // FEKO: a quoted "Theta" among the '#' lines before the first row, or opening it
    std::string_view scan = text;
    while (!scan.empty()) {
        const std::string_view line = trimmed(takeLine(scan));
        if (line.empty()) continue;
        // The test is case-sensitive here, unlike the parser's. The first line that is not a '#'
        // line is still looked at, so a header opening with quotes is found, and then the scan
        // stops.
        if (line.find("\"Theta\"") != std::string_view::npos) return FeedFormat::FekoFarField;
        if (line[0] != '#') break;
    }
    // CST: a header naming Theta with a unit, then a rule of dashes
    scan = text;
    std::string_view first;
    while (!scan.empty() && blank(first)) first = takeLine(scan);
    const std::string_view rule = trimmed(takeLine(scan));
    if (first.find("Theta") != std::string_view::npos &&
        first.find('[') != std::string_view::npos && rule.size() >= 3 &&
        rule.find_first_not_of('-') == std::string_view::npos)
        return FeedFormat::CstFarField;
    // TICRA: a text line, then seven numbers
    scan = text;
    // The first line is skipped as a cut's text. The second must be seven fields, each in decimal
    // form.
    takeLine(scan);
    std::vector<std::string_view> fields;
    if (!scan.empty() && splitFields(takeLine(scan), fields) && fields.size() == 7 &&
        std::all_of(fields.begin(), fields.end(),
                    [](std::string_view f) { return decimalForm(f); }))
        return FeedFormat::TicraCut;
    return FeedFormat::Table;
}

// A name for each format, as shown in messages.
const char* feedFormatName(FeedFormat format) {
    switch (format) {
        case FeedFormat::TicraCut:
            return "TICRA .cut";
        case FeedFormat::CstFarField:
            return "CST far field";
        case FeedFormat::FekoFarField:
            return "FEKO .ffe";
        case FeedFormat::Table:
            break;
    }
    return "table";
}

FeedFileResult parseFeedFile(std::string_view text, const FeedReading& reading) {
    FeedFileResult result;
    const FeedFormat format = recogniseFeedFormat(text);
    switch (format) {
        case FeedFormat::FekoFarField:
            result = parseFekoFarField(text, reading);
            break;
        case FeedFormat::CstFarField:
            result = parseCstFarField(text);
            break;
        case FeedFormat::TicraCut:
            result = parseTicraCut(text);
            break;
        case FeedFormat::Table:
            result = parseFeedPattern(text);
            break;
    }
    // Only FEKO may take its frequency from the file. Every other format takes the caller's, even
    // when it is 0.
    if (format != FeedFormat::FekoFarField) result.frequencyGhz = reading.frequencyGhz;
    if (!result.ok()) return result;
    FeedPatternTable& table = *result.table;
    table.frequencyGhz = result.frequencyGhz;
    // Set for each of the three other programs' formats, and unset for the program's own table.
    table.namesConvention = format != FeedFormat::Table;
    // Turning the sign of each phase conjugates each complex sample.
    if (reading.physicsConvention) {
        // the conjugate field: each phase's sign turned, still unwrapped
        table.conjugated = true;
        for (int i = 0; i < table.rows; ++i) {
            table.ePhase[i] = -table.ePhase[i];
            table.hPhase[i] = -table.hPhase[i];
        }
    }
    return result;
}

FeedFileResult readFeedFile(const std::string& path, const FeedReading& reading,
                            std::size_t mostBytes, std::size_t tableMostBytes) {
    std::string text;
    FeedFileResult result;
    // whole is false when the file cannot be read or is larger than mostBytes. text may then hold
    // what was read up to that point.
    const bool whole = readBoundedFile(path, mostBytes, text, result.error);
    // the program's own table keeps its bound
    if (text.size() > tableMostBytes && recogniseFeedFormat(text) == FeedFormat::Table) {
        result.error = "larger than " + shownSize(tableMostBytes);
        return result;
    }
    if (!whole) return result;
    return parseFeedFile(text, reading);
}

}  // namespace biflect
